#pragma once
// The application object for widget tests of forms and dialogs: the kit's own, so an exception a
// handler raises stops at the catch point as in the program. Created on first use.
#include "controls/vkForm.h"

#include <QPoint>
#include <QTest>
#include <QWidget>

namespace kwo::test {

inline QApplication& FormApp() {
    static int argc = 1;
    static char name[] = "form_test";
    static char* argv[] = {name, nullptr};
    static TvkApplication* app = new TvkApplication(argc, argv);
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
