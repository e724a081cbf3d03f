// The payment dialog on the real engine, on an X server of the test's own: Escape closes it as its
// close button does (not paid), also with the keyboard in the payment page, which there keeps Escape
// even when nothing in it uses the key (the offscreen platform hands it back to the dialog).
#include "messaging/payment/uPaymentWeb.h"

#include "shell/web/IWebEngineModule.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kwo {
namespace {

using test::HtmlPage;

// Before the application: the dialog's windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

TEST(PaymentEscape, EscapeInThePageClosesTheDialogAsNotPaid) {
    REQUIRE_ENGINE();
    ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
    test::EngineTestApp();
    SetWebEngineModuleFile(test::BuiltEngineModule());
    SetPaymentBrowserFactory({});
    test::FakeService fake;
    test::ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    test::RecordingDialogs dialogs;
    fake.Reply("favicon.ico", HtmlPage("no icon", ""));
    fake.Reply("card.vt", HtmlPage("card", "<button id='pay'>결제하기</button>"));
    {
        TfPayMain pay;
        pay.PageURL = fake.Url("card.vt");
        pay.PostData = "reqdata={}";
        EXPECT_EQ(test::EscapeInPage(
                      pay, [&] { return pay.eWeb(); }, QStringLiteral("card")),
                  2);
    }
    SetWebEngineModuleFile({});
}

} // namespace
} // namespace kwo
