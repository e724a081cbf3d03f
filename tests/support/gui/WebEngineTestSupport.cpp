/*
 * Implements the web engine test helpers: the shared application is built only after the engine is
 * prepared, pages for FakeService are plain HTML strings, and EscapeInPage drives a modal form
 * from a timer queued before it enters its loop. TDesktopHandler claims URL schemes while it lives
 * and records what was handed to them.
 */
#include "tests/support/gui/WebEngineTestSupport.h"

#include "tests/support/gui/FormTestApp.h"

#include "controls/vkForm.h"
#include "shell/web/IWebView.h"

#include <QDesktopServices>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>

namespace kwo::test {

QApplication& EngineTestApp() {
    // The one test application, made as the program makes its own: with what the engine needs set
    // up before it.
    PrepareWebEngineBeforeApplication();
    return FormApp();
}

FakeService::Response HtmlPage(const std::string& title, const std::string& body) {
    FakeService::Response page;
    page.body = "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
    page.contentType = "text/html; charset=utf-8";
    page.headers.emplace("Connection", "close");
    return page;
}

QString TitleOf(QWidget* view) {
    // A null view gives an empty title, so a wait on a title keeps polling instead of crashing.
    return view ? view->property("title").toString() : QString();
}

int EscapeInPage(TvkForm& form, const std::function<QWidget*()>& page, const QString& title) {
    constexpr int kPageTimeoutMs = 20000;
    bool pressed = false;
    // Queued before ShowModal, so this runs inside the form's modal loop, and its waits process
    // events there.
    QTimer::singleShot(0, &form, [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return TitleOf(page()) == title; }, kPageTimeoutMs));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        page()->setFocus();
        // Sent to the native window, so the key goes wherever focus stands, as the window system
        // sends it.
        QTest::keyClick(form.windowHandle(), Qt::Key_Escape);
        pressed = true;
        // A form Escape left open ends here.
        QTimer::singleShot(std::chrono::seconds(5), &form, [&form] { form.SetModalResult(3); });
    });
    const int result = form.ShowModal();
    EXPECT_TRUE(pressed);
    return result;
}

TDesktopHandler::TDesktopHandler(std::vector<std::string> schemes) : Schemes(std::move(schemes)) {
    // Each scheme goes to this object's open slot by name, which is why open is Q_INVOKABLE.
    for (const std::string& scheme : Schemes)
        QDesktopServices::setUrlHandler(QString::fromStdString(scheme), this, "open");
}

TDesktopHandler::~TDesktopHandler() {
    for (const std::string& scheme : Schemes)
        QDesktopServices::unsetUrlHandler(QString::fromStdString(scheme));
}

void TDesktopHandler::open(const QUrl& url) {
    // Every URL is kept in order, repeats included.
    Opened.push_back(url.toString());
}

} // namespace kwo::test
