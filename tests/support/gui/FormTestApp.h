#pragma once
// The application object for widget tests of forms and dialogs: the kit's own, so an exception a
// handler raises stops at the catch point as in the program. Created on first use and ended once
// the tests are over, before the program exits: its end waits for the kit's workers (skin pictures
// decoding ahead on the global thread pool), which would otherwise still run while the program's
// static objects are torn down.
#include "controls/vkForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace kwo::test {

namespace detail {

inline TvkApplication*& FormAppObject() {
    static TvkApplication* app = nullptr;
    return app;
}

// Ends the application after the last test of each run (gtest tears its environments down inside
// RUN_ALL_TESTS); a repeated run makes a new one on first use.
class TFormAppEnd : public ::testing::Environment {
public:
    void TearDown() override {
        TvkApplication*& app = FormAppObject();
        if (!app)
            return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete app;
        app = nullptr;
    }
};

} // namespace detail

inline QApplication& FormApp() {
    TvkApplication*& app = detail::FormAppObject();
    if (!app) {
        static int argc = 1;
        static char name[] = "form_test";
        static char* argv[] = {name, nullptr};
        app = new TvkApplication(argc, argv);
        static const bool ended = (::testing::AddGlobalTestEnvironment(new detail::TFormAppEnd), true);
        (void)ended;
    }
    return *app;
}

// A first base (or member) of a fixture that holds widgets: the application exists before them.
struct WithFormApp {
    WithFormApp() { FormApp(); }
};

// A left click in the middle of `w` (or at `at`), as the user makes it.
inline void ClickOn(QWidget* w, QPoint at = QPoint(-1, -1)) {
    if (at.x() < 0)
        at = w->rect().center();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace kwo::test
