// Pages on the real engine in a screen waiting for an answer, on an X server of the test's own: the
// page opens only once the screen shows (as a partner's page or a viewer's page does), and the window
// the screen was opened over still takes no input while the page shows, and the window manager still
// reads the screen as a dialog waiting for an answer above it. On a desktop the engine's view needs
// a window made for it (the offscreen platform never remakes one, so only here can it show).
#include "services/partners/PartnerPages.h"

#include "controls/vkForm.h"
#include "shell/web/IWebView.h"
#include "tests/support/FakeService.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/PrivateScreen.h"
#include "tests/support/gui/ScreenTestSupport.h"
#include "tests/support/gui/WebEngineTestSupport.h"

#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kwo {
namespace {

// Before the application: the screens' windows on the private X server.
test::PrivateScreen* const gScreen = test::InstallPrivateScreen();

// A screen built as the screens build their pages: the page area made with the screen, its page
// opened once it shows.
struct TPageScreen : TvkForm {
    TPageScreen(QWidget* owner, const std::function<QWidget*(TPageScreen&)>& makeArea,
                std::function<void(QWidget* area)> open)
        : TvkForm(nullptr, owner), Open(std::move(open)) {
        setWindowFlags(Qt::Dialog);
        resize(640, 480);
        Area = makeArea(*this);
        Area->setGeometry(rect());
    }
    void DoShow() override {
        TvkForm::DoShow();
        Open(Area);
    }
    std::function<void(QWidget* area)> Open;
    QWidget* Area = nullptr;
};

class PagesDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_ENGINE();
        ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
        test::EngineTestApp();
        SetWebEngineModuleFile(test::BuiltEngineModule());
        SetWebViewFactory({});
        TPartnerPage::SetLoader({});
        fake.Reply("favicon.ico", test::HtmlPage("no icon", ""));
        fake.Reply("page.vt", test::HtmlPage("partner", "<p>상품 안내</p>"));
    }
    void TearDown() override { SetWebEngineModuleFile({}); }

    test::FakeService fake;
    test::ScopedSession session;
};

TEST_F(PagesDesktop, TheWindowUnderAScreenTakesNoInputWhileItsPageShows) {
    const std::string url = fake.Url("page.vt");
    std::unique_ptr<IWebView> view;
    const struct {
        const char* what;
        std::function<QWidget*(TPageScreen&)> makeArea;
        std::function<void(QWidget* area)> open;
    } cases[] = {
        {"a viewer's page",
         [&](TPageScreen& s) {
             view = MakeWebView(&s);
             return view->Widget();
         },
         [&](QWidget*) { view->Navigate(url); }},
        {"a partner's page", [](TPageScreen& s) -> QWidget* { return new TPartnerPage(&s); },
         [&](QWidget* area) { static_cast<TPartnerPage*>(area)->Open(url); }},
    };
    QWidget opener;
    opener.resize(800, 600);
    opener.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false, openerTakes = true;
        std::optional<test::FocusingWindowManager::THints> hints;
        {
            TPageScreen made(&opener, c.makeArea, c.open);
            QTimer::singleShot(0, &made, [&] {
                // The area carries its page's title once the page shows.
                shown = test::WaitUntil([&] { return made.Area->windowTitle() == QStringLiteral("partner"); },
                                        std::chrono::seconds(20));
                openerTakes = test::TakesInput(&opener);
                hints = test::FocusingWindowManager::Hints(gScreen->Server->DisplayName(),
                                                           std::uint32_t(made.winId()));
                made.close();
            });
            EXPECT_EQ(made.ShowModal(), 2);
            view.reset();
        }
        EXPECT_TRUE(shown);
        EXPECT_FALSE(openerTakes);
        ASSERT_TRUE(hints);
        EXPECT_TRUE(hints->Modal);
        EXPECT_EQ(hints->BelongsTo, std::uint32_t(opener.winId()));
    }
}

} // namespace
} // namespace kwo
