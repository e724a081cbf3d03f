// Pages on the real engine in a window waiting for an answer, on an X server of the test's own: the
// payment dialog, and screens whose page opens only once they show (as a partner's page or a viewer's
// page does). While the page shows, the window the dialog or screen was opened over takes no input,
// and the window manager reads the dialog or screen as waiting for an answer above it. On a desktop
// the engine's view needs a window made for it (the offscreen platform never remakes one, so only
// here can it show).
#include "services/partners/PartnerPages.h"

#include "controls/vkForm.h"
#include "messaging/payment/uPaymentWeb.h"
#include "shell/web/IWebView.h"
#include "tests/support/gui/EngineDesktopTest.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kwo {
namespace {

// Before the application: the windows on the private X server.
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

class PagesDesktop : public test::EngineDesktopTest {
protected:
    void SetUp() override {
        EngineDesktopTest::SetUp();
        TPartnerPage::SetLoader({});
        fake.Reply("page.vt", test::HtmlPage("page", "<p>상품 안내</p>"));
    }
};

TEST_F(PagesDesktop, TheWindowUnderAPageTakesNoInputWhileThePageShows) {
    const std::string url = fake.Url("page.vt");
    std::unique_ptr<IWebView> view;
    const struct {
        const char* what;
        // Shows the window over `opener` and waits for its answer.
        std::function<int(QWidget* opener)> show;
        // The title of the page the shown window holds.
        std::function<QString(TvkForm& shown)> title;
    } cases[] = {
        {"the payment dialog", [&](QWidget* opener) { return ShowPayment(opener, url, "reqdata={}"); },
         [](TvkForm& shown) { return test::TitleOf(static_cast<TfPayMain&>(shown).eWeb()); }},
        {"a viewer's page",
         [&](QWidget* opener) {
             TPageScreen screen(
                 opener,
                 [&](TPageScreen& s) {
                     view = MakeWebView(&s);
                     return view->Widget();
                 },
                 [&](QWidget*) { view->Navigate(url); });
             const int result = screen.ShowModal();
             view.reset();
             return result;
         },
         [](TvkForm& shown) { return static_cast<TPageScreen&>(shown).Area->windowTitle(); }},
        {"a partner's page",
         [&](QWidget* opener) {
             TPageScreen screen(
                 opener, [](TPageScreen& s) -> QWidget* { return new TPartnerPage(&s); },
                 [&](QWidget* area) { static_cast<TPartnerPage*>(area)->Open(url); });
             return screen.ShowModal();
         },
         // The area carries its page's title once the page shows.
         [](TvkForm& shown) { return static_cast<TPageScreen&>(shown).Area->windowTitle(); }},
    };
    QWidget opener;
    opener.resize(800, 600);
    opener.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool shown = false, openerTakes = true;
        std::optional<test::FocusingWindowManager::THints> hints;
        QTimer::singleShot(0, &opener, [&] {
            TvkForm* form = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = dynamic_cast<TvkForm*>(w); f && f->isVisible() && f->IsModal())
                    form = f;
            if (!form)
                return;
            shown =
                test::WaitUntil([&] { return c.title(*form) == QStringLiteral("page"); }, test::kPatience);
            openerTakes = test::TakesInput(&opener);
            hints = test::FocusingWindowManager::Hints(gScreen->Server->DisplayName(),
                                                       std::uint32_t(form->winId()));
            form->close();
        });
        EXPECT_EQ(c.show(&opener), 2);
        EXPECT_TRUE(shown);
        EXPECT_FALSE(openerTakes);
        ASSERT_TRUE(hints);
        EXPECT_TRUE(hints->Modal);
        EXPECT_EQ(hints->BelongsTo, std::uint32_t(opener.winId()));
    }
}

} // namespace
} // namespace kwo
