// The payment dialog on the real engine, on an X server of the test's own: Escape closes it as its
// close button does (not paid), also with the keyboard in the payment page, which there keeps Escape
// even when nothing in it uses the key (the offscreen platform hands it back to the dialog).
#include "messaging/payment/uPaymentWeb.h"

#include "tests/support/gui/EngineDesktopTest.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Before the application: the dialog's windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

class PaymentEscape : public test::EngineDesktopTest {};

TEST_F(PaymentEscape, EscapeInThePageClosesTheDialogAsNotPaid) {
    fake.Reply("card.vt", test::HtmlPage("card", "<button id='pay'>결제하기</button>"));
    TfPayMain pay;
    pay.PageURL = fake.Url("card.vt");
    pay.PostData = "reqdata={}";
    EXPECT_EQ(test::EscapeInPage(
                  pay, [&] { return pay.eWeb(); }, QStringLiteral("card")),
              2);
}

} // namespace
} // namespace kwo
