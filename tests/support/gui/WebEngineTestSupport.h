#pragma once
// The few tests that run the real web engine (offscreen, against pages on a loopback FakeService)
// share their application, pages and checks here. The engine's module comes from the build: such a
// test program is given KWO_WEBENGINE_MODULE (its path) by its CMake file, and skips with the reason
// where the build has no module.
//
//     TEST_F(MyEngineTest, ...) {
//         REQUIRE_ENGINE();
//         fake.Reply("page.vt", test::HtmlPage("pay", "<script>...</script>"));
//         ...
//     }
#include "tests/support/FakeService.h"

#include <QApplication>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <string>
#include <vector>

namespace kwo {
class TvkForm;
}

namespace kwo::test {

// The application as main makes it for the engine (contexts shared with the module loaded later),
// the kit's own so a handler's exception stops at the catch point. Created on first use; the
// engine's size-mismatched deletes inside its own libraries are not reported under ASan (the
// program's CMake file names it to kwo_use_built_webengine).
QApplication& EngineTestApp();

// An HTML page titled `title`, closing its connection (the engine would otherwise keep it and hold
// up the server's end for its keep-alive time).
FakeService::Response HtmlPage(const std::string& title, const std::string& body);

// The title of the page a browser widget shows.
QString TitleOf(QWidget* view);

// Shows `form` modally and, once the page `page()` shows is titled `title`, presses Escape where the
// window system sends a key: the window's focus, in the page. Answers the form's modal result, or 3
// when Escape left it open (it is then closed five seconds later).
int EscapeInPage(TvkForm& form, const std::function<QWidget*()>& page, const QString& title);

// Stands in for the desktop's handlers of `schemes` while it lives, recording what a page would
// have handed to another program; tests expect it to stay empty.
class TDesktopHandler : public QObject {
    Q_OBJECT
public:
    explicit TDesktopHandler(std::vector<std::string> schemes);
    ~TDesktopHandler() override;
    std::vector<QString> Opened;
    Q_INVOKABLE void open(const QUrl& url);

private:
    std::vector<std::string> Schemes;
};

// Why the engine cannot run in this test program ("" when it can).
inline std::string EngineUnavailable() {
#ifndef KWO_WEBENGINE_MODULE
    return "this build has no web engine module (Qt WebEngine development files were not found)";
#else
    return {};
#endif
}

// The module file this test program was built with ("" without one).
inline std::string BuiltEngineModule() {
#ifdef KWO_WEBENGINE_MODULE
    return KWO_WEBENGINE_MODULE;
#else
    return {};
#endif
}

} // namespace kwo::test

// Skips the test, with the reason, where the engine cannot run.
#define REQUIRE_ENGINE()                                                                                     \
    do {                                                                                                     \
        if (std::string why = ::kwo::test::EngineUnavailable(); !why.empty())                                \
            GTEST_SKIP() << why;                                                                             \
    } while (0)
