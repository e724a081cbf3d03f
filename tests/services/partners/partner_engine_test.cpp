// The partner pages on the real web engine against loopback pages: the mall's log-on post arrives
// with exactly the body and type the mall reads, inside the screen.
#include "services/partners/uTaskSv4_PM.h"

#include "library/Session.h"
#include "services/partners/PartnerPages.h"
#include "shell/web/IWebView.h"
#include "shell/web/PartnerMall.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QPointer>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace kwo {
namespace {

// Each wait on the real engine gives up after 20 seconds.
constexpr int kPageTimeoutMs = 20000;

class PartnerEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EngineTestApp();
        SetWebEngineModuleFile(test::BuiltEngineModule());
    }
    void TearDown() override { SetWebEngineModuleFile({}); }

    test::FakeService fake;
    // Resource 65053 points at the fake's base address and 65052 at the fake's log-on page, so the
    // screen posts to the loopback fake.
    test::ScopedSession session{
        {"[Resources]\n65053=" + fake.BaseUrl() + "\n65052=" + fake.Url("tulkLogin.do") + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(PartnerEngineTest, MallLogOnIsPostedInsideTheScreenByteForByte) {
    REQUIRE_ENGINE();
    // The mall data holds '+', '/', '=', '&', a space and '%', so every encoding rule is
    // exercised.
    fake.Reply(kPosMallService, test::SuccessReply(test::Json::parse(R"({"enc_reqdata":"aB+/c==&x=1 %"})")));
    fake.Reply("tulkLogin.do", test::HtmlPage("mall", "welcome"));
    TfTaskSv4_PM screen(nullptr, nullptr);
    screen.PosData = R"({"USER_ID":"shop01"})";
    screen.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Count("tulkLogin.do") > 0; }, kPageTimeoutMs));
    const auto request = fake.Last("tulkLogin.do");
    EXPECT_EQ(request.method, "POST");
    // Traced: "aB+/c==&x=1 %" becomes "aB%2B%2Fc==&x=1%20%25".
    EXPECT_EQ(request.body, "reqdata=aB%2B%2Fc==&x=1%20%25");
    EXPECT_EQ(request.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The engine's view is found by its object name under the screen's page.
    QWidget* view = screen.eWeb->findChild<QWidget*>(QStringLiteral("webView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test::TitleOf(view) == QStringLiteral("mall"); }, kPageTimeoutMs));
    // The page shows inside the screen's own window, not in a separate one.
    EXPECT_TRUE(screen.windowHandle() && screen.windowHandle()->isVisible());
    EXPECT_TRUE(view->isVisible());
}

// A partner page kept in a window of its own (a savings bank's consent text) names the window.
TEST_F(PartnerEngineTest, AKeptPartnerWindowIsNamedAfterItsPage) {
    REQUIRE_ENGINE();
    fake.Reply("consent.html", test::HtmlPage("개인정보 수집 동의", "동의서"));
    // The favicon request gets an answer from the fake.
    fake.Reply("favicon.ico", test::HtmlPage("no icon", ""));
    QPointer<QWidget> window;
    ASSERT_TRUE(ShowKeptPartnerWindow(window, fake.Url("consent.html"), QRect(0, 0, 640, 480)));
    ASSERT_TRUE(window);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->windowTitle() == QStringLiteral("개인정보 수집 동의 - TULK"); }, kPageTimeoutMs))
        << window->windowTitle().toStdString();
    // The QPointer does not own the window, so it is deleted through data().
    delete window.data();
}

} // namespace
} // namespace kwo
