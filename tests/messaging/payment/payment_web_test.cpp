// The payment dialog on the real engine against pages on a loopback server: the site's result
// address closes it with the code's result, from the page or from its pop-up; a pop-up that closes
// itself gives 2; the body and its header arrive exactly; an empty body is a GET; neither the result
// scheme nor another unknown scheme ever reaches the desktop.
#include "messaging/payment/uPaymentBody.h"
#include "messaging/payment/uPaymentWeb.h"

#include "library/Lib.WebProtocol.h"
#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/ScriptedPaymentSite.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace kwo {
namespace {

using test::HtmlPage;
using test::TitleOf;

// A page whose script sends the browser to `target`, then to the "not paid" address. Addresses reach
// the dialog in the order the page went to them, and the first result decides, so a 2 means that
// `target` was no result address.
test::FakeService::Response GoTo(const std::string& target) {
    return HtmlPage("pay",
                    "<script>location.href = '" + target +
                        "'; setTimeout(function(){ location.href = 'pgreturn://1002'; }, 300);</script>");
}

constexpr int kPageTimeoutMs = 20000;

class PaymentWebTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::EngineTestApp();
        SetWebEngineModuleFile(test::BuiltEngineModule());
        SetPaymentBrowserFactory({});
        fake.Reply("favicon.ico", HtmlPage("no icon", ""));
    }
    void TearDown() override {
        EXPECT_TRUE(desktop.Opened.empty()) << desktop.Opened.front().toStdString();
        SetWebEngineModuleFile({});
    }

    // Shows the dialog on `page` (not modally) and waits until it has a result.
    int Run(const std::string& page, const std::string& postData = "reqdata={}") {
        TfPayMain pay;
        pay.PageURL = fake.Url(page);
        pay.PostData = postData;
        pay.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return pay.ModalResult() != 0; }, kPageTimeoutMs))
            << page << " title " << TitleOf(pay.eWeb()).toStdString();
        return pay.ModalResult();
    }

    test::TDesktopHandler desktop{{"pgreturn", "kwotest"}};
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(PaymentWebTest, TheResultAddressClosesTheDialogWithItsCode) {
    REQUIRE_ENGINE();
    // The last three do nothing: the page's next address, "not paid", ends the dialog.
    const std::vector<std::pair<std::string, int>> cases = {
        {"pgreturn://1001", 1}, {"pgreturn://1003/", 1}, {"pgreturn:///1001", 1}, {"pgreturn://1002", 2},
        {"pgreturn://1004", 2}, {"pgreturn://10011", 2}, {"kwotest://1001", 2},
    };
    int n = 0;
    for (const auto& [target, result] : cases) {
        SCOPED_TRACE(target);
        const std::string page = "pay" + std::to_string(++n) + ".vt";
        fake.Reply(page, GoTo(target));
        EXPECT_EQ(Run(page), result);
    }
}

TEST_F(PaymentWebTest, ThePageIsPostedExactlyAndAnEmptyBodyIsAGet) {
    REQUIRE_ENGINE();
    fake.Reply("TULK_COMM_013.vt", HtmlPage("pay", "결제"));
    const std::string body = R"(reqdata={"OS_TYPE":"POS","GOODS_NAME":"월 자동 & 결제=1"})";
    TfPayMain pay;
    pay.PageURL = fake.Url("TULK_COMM_013.vt");
    pay.PostData = body;
    pay.show();
    // The engine works from the event loop: wait while it runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake.Count("TULK_COMM_013.vt") > 0; }, kPageTimeoutMs));
    const auto sent = fake.Last("TULK_COMM_013.vt");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, TWebProtocol::URLEncode(body));
    EXPECT_EQ(sent.body.rfind("reqdata=", 0), 0u);
    EXPECT_EQ(sent.ReqData(), R"({"OS_TYPE":"POS","GOODS_NAME":"월 자동 & 결제=1"})");
    EXPECT_EQ(sent.Header("Content-Type"), "application/x-www-form-urlencoded");
    ASSERT_NE(pay.eWeb2(), nullptr);
    EXPECT_FALSE(pay.eWeb2()->isVisible());
    EXPECT_EQ(pay.eWeb()->geometry(), QRect(0, 0, 575, 590));
    EXPECT_EQ(pay.size(), QSize(576, 629));

    fake.Reply("get.vt", GoTo("pgreturn://1001"));
    EXPECT_EQ(Run("get.vt", ""), 1);
    EXPECT_EQ(fake.Last("get.vt").method, "GET");
    EXPECT_EQ(fake.Last("get.vt").body, "");
}

TEST_F(PaymentWebTest, ThePopUpCoversThePageAndEndsTheDialog) {
    REQUIRE_ENGINE();
    fake.Reply("opener.vt", HtmlPage("opener", "<script>window.open('popup.html', 'pay');</script>"));
    // The pop-up reaches the result address.
    fake.Reply("popup.html", GoTo("pgreturn://1001"));
    EXPECT_EQ(Run("opener.vt"), 1);

    // A pop-up that closes itself ends the dialog as not paid.
    fake.Reply("popup.html",
               HtmlPage("popup", "<script>setTimeout(function(){ window.close(); }, 200);</script>"));
    TfPayMain pay;
    pay.PageURL = fake.Url("opener.vt");
    pay.PostData = "reqdata={}";
    pay.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return TitleOf(pay.eWeb2()) == QStringLiteral("popup"); }, kPageTimeoutMs));
    EXPECT_TRUE(pay.eWeb2()->isVisible());
    EXPECT_EQ(pay.eWeb2()->geometry(), QRect(0, 0, 576, 590));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pay.ModalResult() != 0; }, kPageTimeoutMs));
    EXPECT_EQ(pay.ModalResult(), 2);
}

TEST_F(PaymentWebTest, TheModalLoopEndsWhileThePageIsStillLoading) {
    REQUIRE_ENGINE();
    // The page's picture never finishes; the result address ends the modal loop all the same.
    test::FakeService::Response stalled = HtmlPage("x", "");
    stalled.fault = test::FakeService::Fault::StallBody;
    stalled.contentType = "image/png";
    fake.Reply("slow.png", stalled);
    fake.Reply("loading.vt",
               HtmlPage("loading", "<img src='slow.png'><script>"
                                   "setTimeout(function(){ location.href = 'pgreturn://1003'; }, 200);"
                                   "</script>"));
    QWidget owner;
    bool watchdog = false;
    QTimer::singleShot(kPageTimeoutMs, &owner, [&] {
        watchdog = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pay = dynamic_cast<TfPayMain*>(w))
                pay->SetModalResult(99);
    });
    EXPECT_EQ(ShowPayment(&owner, fake.Url("loading.vt"), "reqdata={}"), 1);
    EXPECT_FALSE(watchdog);
}

TEST_F(PaymentWebTest, WithoutTheModuleThePageSaysWhyAndNothingIsSent) {
    SetWebEngineModuleFile(session.Root() + "/missing/" + WebEngineModuleFileName);
    QWidget owner;
    QTimer::singleShot(0, &owner, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pay = dynamic_cast<TfPayMain*>(w); pay && pay->isVisible()) {
                auto* message = pay->findChild<QLabel*>(QStringLiteral("lblWebEngineMissing"));
                EXPECT_TRUE(message && message->isVisible());
                pay->close(); // the user can only close it
            }
    });
    EXPECT_EQ(ShowPayment(&owner, fake.Url("TULK_COMM_013.vt"), "reqdata={}"), 2);
    EXPECT_EQ(fake.Count(), 0u);
}

// What an opener sees, without the engine: the scripted site answers the page it was sent.
TEST_F(PaymentWebTest, OpenersGetThePagesResultAndTheCloseButtonGivesTwo) {
    test::ScriptedPaymentSite site;
    QWidget owner;
    const std::string body = R"(reqdata={"OS_TYPE":"POS","GOODS_NAME":"음악 1개월"})";
    EXPECT_EQ(ShowPayment(&owner, "http://127.0.0.1:9/TULK_KTMU_001.vt", body), 1);
    ASSERT_EQ(site.Pages.size(), 1u);
    EXPECT_EQ(site.Pages[0].Url, "http://127.0.0.1:9/TULK_KTMU_001.vt");
    EXPECT_EQ(site.Pages[0].PostData, TWebProtocol::URLEncode(body));
    EXPECT_EQ(site.Pages[0].HeaderLines, kPaymentHeaderLines);
    site.Answer = "pgreturn://1002";
    EXPECT_EQ(ShowPayment(&owner, "http://127.0.0.1:9/x.vt", body), 2);

    // Nobody answers: the user closes the dialog with its close button.
    site.Answer.clear();
    QTimer::singleShot(0, &owner, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* pay = dynamic_cast<TfPayMain*>(w); pay && pay->isVisible())
                pay->close();
    });
    EXPECT_EQ(ShowPayment(&owner, "http://127.0.0.1:9/x.vt", body), 2);
    EXPECT_EQ(site.Pages.size(), 3u);
}

} // namespace
} // namespace kwo
