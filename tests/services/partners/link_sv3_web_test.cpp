// The music partner's sign-up page on the real engine against a loopback server: the screen posts
// the form with its exact body and header lines as they arrive on the wire, and the partner's
// completion page marks the merchant as a member.
#include "services/partners/uLinkSv3.h"

#include "library/Session.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace kwo {
namespace {

constexpr int kPageTimeoutMs = 20000;

TEST(LinkSv3WebTest, TheSignUpFormArrivesExactlyAndItsCompletionMarksTheMember) {
    REQUIRE_ENGINE();
    test::EngineTestApp();
    SetWebEngineModuleFile(test::BuiltEngineModule());
    SetPaymentBrowserFactory({});
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n65049=" +
                                 fake.Url("partnership/kelvane/agreement") + "\n65051=dXNlcjpwYXNz+/\n"}};
    test::RecordingDialogs dialogs;
    fake.Reply("favicon.ico", test::HtmlPage("no icon", ""));
    fake.Reply("partnership/kelvane/agreement",
               test::HtmlPage("join", "<script>location.href = '/partnership/kelvane/complete';</script>"));
    fake.Reply("partnership/kelvane/complete", test::HtmlPage("done", "가입 완료"));
    gSession.MusicYN = "N";

    TFLinkSv3 screen;
    screen.PosData =
        R"({"USER_ID":"shop01","ID_DESC":"길동&상회","COMPNO":"1234567890","ID_OWNER":"홍길동"})";
    screen.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fake.Count("partnership/kelvane/agreement") > 0; }, kPageTimeoutMs));
    const auto sent = fake.Last("partnership/kelvane/agreement");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body,
              "allianceCode=KELVANE&allianceId=shop01&shopName=%EA%B8%B8%EB%8F%99%26%EC%83%81%ED%9A%8C"
              "&brn=1234567890&president=%ED%99%8D%EA%B8%B8%EB%8F%99");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    // The credential goes percent-encoded ("%2B%2F", pinned by the model's test); the test server
    // hands header values over decoded.
    EXPECT_EQ(sent.Header("Authorization"), "Basic dXNlcjpwYXNz+/");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fake.Count("partnership/kelvane/complete") > 0; }, kPageTimeoutMs));
    EXPECT_EQ(gSession.MusicYN, "Y");
    SetWebEngineModuleFile({});
}

// The partner's credential goes to the partner's own site only: a redirect of its sign-up page to
// another site loses it, whatever kind of redirect; one within the partner's site keeps it.
TEST(LinkSv3WebTest, TheCredentialNeverFollowsARedirectToAnotherSite) {
    REQUIRE_ENGINE();
    test::EngineTestApp();
    SetWebEngineModuleFile(test::BuiltEngineModule());
    SetPaymentBrowserFactory({});
    test::FakeService partner;
    test::FakeService elsewhere; // another port: another site
    test::ScopedSession session{{"[Resources]\n65053=" + partner.BaseUrl() + "\n65049=" +
                                 partner.Url("partnership/kelvane/agreement") + "\n65051=dXNlcjpwYXNz+/\n"}};
    test::RecordingDialogs dialogs;
    for (test::FakeService* site : {&partner, &elsewhere}) {
        site->Reply("favicon.ico", test::HtmlPage("no icon", ""));
        site->Reply("landing", test::HtmlPage("landing", "어서 오세요"));
    }
    gSession.MusicYN = "N";

    const struct {
        int status;
        test::FakeService* target;
        bool keepsCredential;
    } cases[] = {
        {302, &elsewhere, false}, {307, &elsewhere, false}, {303, &elsewhere, false}, {307, &partner, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + (c.keepsCredential ? " within the site" : " elsewhere"));
        test::FakeService::Response redirect = test::HtmlPage("moved", "");
        redirect.status = c.status;
        redirect.headers.emplace("Location", c.target->Url("landing"));
        partner.Reply("partnership/kelvane/agreement", redirect);
        partner.ClearRequests();
        elsewhere.ClearRequests();

        TFLinkSv3 screen;
        screen.PosData = R"({"USER_ID":"shop01","ID_DESC":"길동상회","COMPNO":"1234567890"})";
        screen.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.target->Count("landing") > 0; }, kPageTimeoutMs));
        EXPECT_EQ(partner.Last("partnership/kelvane/agreement").Header("Authorization"),
                  "Basic dXNlcjpwYXNz+/");
        const auto landed = c.target->Last("landing");
        EXPECT_EQ(landed.HasHeader("Authorization"), c.keepsCredential) << landed.Header("Authorization");
    }
    SetWebEngineModuleFile({});
}

} // namespace
} // namespace kwo
