// The payment dialog on the real engine, on an X server of the test's own: Escape closes it as its
// close button does (not paid), also with the keyboard in the payment page, which there keeps Escape
// even when nothing in it uses the key (the offscreen platform hands it back to the dialog); and while
// its page shows, the window it was opened over takes no input, and the window manager reads it as a
// dialog waiting for an answer above that window (there the page's view makes the dialog's window
// anew as the page opens, which the offscreen platform never does).
#include "messaging/payment/uPaymentWeb.h"

#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace kwo {
namespace {

using test::HtmlPage;

// Before the application: the dialog's windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

// The built engine, the payment site's card page at card.vt, and nothing else of the program.
class PaymentDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ENGINE();
        ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
        test::EngineTestApp();
        SetWebEngineModuleFile(test::BuiltEngineModule());
        SetPaymentBrowserFactory({});
        fake.Reply("favicon.ico", HtmlPage("no icon", ""));
    }
    void TearDown() override { SetWebEngineModuleFile({}); }

    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
};

TEST_F(PaymentDesktop, EscapeInThePageClosesTheDialogAsNotPaid) {
    fake.Reply("card.vt", HtmlPage("card", "<button id='pay'>결제하기</button>"));
    {
        TfPayMain pay;
        pay.PageURL = fake.Url("card.vt");
        pay.PostData = "reqdata={}";
        EXPECT_EQ(test::EscapeInPage(
                      pay, [&] { return pay.eWeb(); }, QStringLiteral("card")),
                  2);
    }
}

TEST_F(PaymentDesktop, TheOpenerTakesNoInputWhileThePageShows) {
    fake.Reply("card.vt", HtmlPage("card", "<p>카드 결제</p>"));
    {
        QWidget opener;
        opener.resize(800, 600);
        opener.show();
        bool shown = false, openerTakes = true;
        std::optional<test::FocusingWindowManager::THints> hints;
        QTimer::singleShot(0, &opener, [&] {
            TfPayMain* pay = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = dynamic_cast<TfPayMain*>(w); p && p->isVisible())
                    pay = p;
            if (!pay)
                return;
            shown = test::WaitUntil([&] { return test::TitleOf(pay->eWeb()) == QStringLiteral("card"); },
                                    std::chrono::seconds(20));
            openerTakes = test::TakesInput(&opener);
            hints = test::FocusingWindowManager::Hints(gScreen->Server->DisplayName(),
                                                       std::uint32_t(pay->winId()));
            pay->close();
        });
        EXPECT_EQ(ShowPayment(&opener, fake.Url("card.vt"), "reqdata={}"), 2);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(openerTakes);
        ASSERT_TRUE(hints);
        EXPECT_TRUE(hints->Modal);
        EXPECT_EQ(hints->BelongsTo, std::uint32_t(opener.winId()));
    }
}

} // namespace
} // namespace kwo
