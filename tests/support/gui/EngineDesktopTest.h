#pragma once
// The fixture of the tests that show the built engine's pages on the test program's own X server
// (InstallPrivateScreen), against pages on a loopback service: the engine loaded as the program
// loads it, the view factories back to the engine's, and the service's addresses in the session.
// A test program without the engine skips its tests, with the reason.
//
//     test::PrivateScreen* const gScreen = test::InstallPrivateScreen();
//     class PaymentDesktop : public test::EngineDesktopTest {};
//     TEST_F(PaymentDesktop, ...) { fake.Reply("card.vt", test::HtmlPage("card", "...")); ... }
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <gtest/gtest.h>

namespace kwo::test {

class EngineDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ENGINE();
        PrivateScreen* screen = InstalledScreen();
        ASSERT_TRUE(screen && screen->Server && screen->Server->Ok()) << "Xvfb did not start";
        EngineTestApp();
        SetWebEngineModuleFile(BuiltEngineModule());
        SetWebViewFactory({});
        SetPaymentBrowserFactory({});
        ASSERT_NE(WebEngineModule(), nullptr);
        fake.Reply("favicon.ico", HtmlPage("no icon", ""));
    }
    void TearDown() override { SetWebEngineModuleFile({}); }

    FakeService fake;
    ScopedSession session{{"[Resources]\n65053=" + fake.BaseUrl() + "\n"}};
    RecordingDialogs dialogs;
};

} // namespace kwo::test
