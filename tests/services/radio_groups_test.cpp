// Every radio group of the screens, through its real buttons: a click, by the mouse or in code,
// chooses an option, a second click on it keeps it chosen, and choosing another moves the choice there. With
// the shipped skin, every radio's circle stands level with its name, chosen or not, and keeps the same room
// from it.
#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Session.h"
#include "messaging/MessagingScreens.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "services/cctv/uCCTVSetting.h"
#include "services/cctv/uLinkSv4.h"
#include "services/finance/uLoanFund.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uJoinMember.h"
#include "shell/account/uPWSearch.h"
#include "shell/core/ScreenRegistry.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/Legibility.h"
#include "tests/support/gui/ScreenTestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

using test::ClickOn;
using Radios = std::vector<TvkImgButton*>;

// Merchant record in JSON that the payment menu and the SMS alert screen read through PosData and
// that TLinkSv4Args is built from, so these screens open with a filled record before any group is
// read.
const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010 123 4567",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// A screen shown, and the buttons of one of its radio groups.
struct TOpened {
    // Owns the shown screen as a QWidget; the pointers in Group are not owning and stay valid only
    // while this is held.
    std::unique_ptr<QWidget> Screen;
    // The group's buttons, in the order the tests index them by; the tests pick the first, the
    // second and the last.
    Radios Group;
};

// Shows the screen first, so that whatever `group` does to reach its buttons (clicks, showing a
// panel) acts on a shown screen; then ownership passes to the TOpened as a unique_ptr<QWidget>.
template <class TScreen>
TOpened Show(std::unique_ptr<TScreen> screen, const std::function<Radios(TScreen&)>& group) {
    screen->show();
    // The group is read before the return moves `screen`, because the moved-from pointer is null
    // afterwards.
    Radios radios = group(*screen);
    return {std::move(screen), radios};
}

// The payment menu with the merchant record set before Show calls show on it.
std::unique_ptr<TfPaymentMenu> Shop() {
    auto shop = std::make_unique<TfPaymentMenu>();
    shop->PosData = kMerchant;
    return shop;
}

// The SMS alert screen, given the merchant record the same way as Shop.
std::unique_ptr<TfTaskSv3> SmsAlerts() {
    auto screen = std::make_unique<TfTaskSv3>();
    screen->PosData = kMerchant;
    return screen;
}

// One test parameter; Name is also the suffix of each test's name, so gtest needs it unique across
// kGroups and made of letters, digits and underscores.
struct TRadioGroup {
    const char* Name;
    // Builds a new screen on every call, so each test of each group starts from a fresh screen.
    std::function<TOpened()> Open;
};
// Lets gtest print a parameter as its Name in failure output instead of as raw bytes.
void PrintTo(const TRadioGroup& group, std::ostream* out) {
    *out << group.Name;
}

// Every entry runs through all three tests below; an entry's Open returns the screen together with
// the buttons of one of its groups.
const TRadioGroup kGroups[] = {
    // The shell's account pages.
    {"PasswordSearchDestination",
     [] {
         return Show<TFPWSearch>(std::make_unique<TFPWSearch>([](int) {}), [](TFPWSearch& s) {
             return Radios{s.btnSMS, s.btnEmail};
         });
     }},
    {"IdentityCheckCarrier",
     [] {
         return Show<TfAuthInfo>(std::make_unique<TfAuthInfo>(nullptr, nullptr), [](TfAuthInfo& s) {
             // Copies the whole btnTalGbn container, in its own order, into the group.
             return Radios(s.btnTalGbn.begin(), s.btnTalGbn.end());
         });
     }},
    {"IdentityCheckSex",
     [] {
         return Show<TfAuthInfo>(std::make_unique<TfAuthInfo>(nullptr, nullptr), [](TfAuthInfo& s) {
             return Radios{s.btnSxGbn1, s.btnSxGbn2};
         });
     }},
    {"SignUpAgreement",
     [] {
         return Show<TFJoinMember>(std::make_unique<TFJoinMember>([](std::uint32_t) {}), [](TFJoinMember& s) {
             // As for a merchant whose record asks for it.
             s.panAgreeInfo->show();
             // The panel is shown before the buttons are handed back, because
             // AClickChoosesOneOptionAndASecondKeepsIt asserts that every button of the group is
             // visible.
             return Radios{s.btnGbn1, s.btnGbn2};
         });
     }},
    // The shop.
    {"ShopPackageMeans",
     [] { return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) { return s.Pack.Means; }); }},
    {"ShopMusicProducts",
     [] {
         return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) {
             ClickOn(s.btnMenu[1]); // the single products, music first: four rows filled
             // Only the first four radios are taken, matching the four filled rows; any further
             // entries of btnItemRadio are left out.
             return Radios(s.btnItemRadio.begin(), s.btnItemRadio.begin() + 4);
         });
     }},
    {"ShopMusicMeans",
     [] { return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) { return s.Music.Means; }); }},
    {"ShopAlertKinds",
     [] {
         return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) {
             ClickOn(s.btnMenu[1]);
             // A second click, on item 1 of the menu just opened, must come before btnItem is
             // read, so that the group holds the buttons that click leaves in it.
             ClickOn(s.btnMenuItem[1]);
             return Radios(s.btnItem.begin(), s.btnItem.end());
         });
     }},
    {"ShopAlertMeans",
     [] { return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) { return s.Sms.Means; }); }},
    {"ShopChargeMeans",
     [] { return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) { return s.Lms.Means; }); }},
    {"ShopCctvMeans",
     [] { return Show<TfPaymentMenu>(Shop(), [](TfPaymentMenu& s) { return s.CctvPayer.Means; }); }},
    // The messaging screen.
    {"MessageSendTime",
     [] {
         return Show<TfLMSService>(std::make_unique<TfLMSService>(nullptr, nullptr), [](TfLMSService& s) {
             return Radios{s.btnItem1, s.btnItem2};
         });
     }},
    {"MessageChargeMeans",
     [] {
         return Show<TfLMSService>(std::make_unique<TfLMSService>(nullptr, nullptr), [](TfLMSService& s) {
             return Radios{s.btnPayGbn1, s.btnPayGbn2};
         });
     }},
    // The service screens.
    {"SmsAlertKinds",
     [] {
         return Show<TfTaskSv3>(SmsAlerts(),
                                [](TfTaskSv3& s) { return Radios(s.btnItem.begin(), s.btnItem.end()); });
     }},
    {"SmsAlertMeans",
     [] {
         return Show<TfTaskSv3>(SmsAlerts(),
                                [](TfTaskSv3& s) { return Radios(s.btnPayGbn.begin(), s.btnPayGbn.end()); });
     }},
    {"HairSalonMeans",
     [] {
         return Show<TfTaskSv4_HJ>(std::make_unique<TfTaskSv4_HJ>(), [](TfTaskSv4_HJ& s) {
             return Radios(s.btnPayGbn.begin(), s.btnPayGbn.end());
         });
     }},
    {"InStoreMusicMeans",
     [] {
         return Show<TFLinkSv3>(std::make_unique<TFLinkSv3>(),
                                [](TFLinkSv3& s) { return Radios(s.btnPayGbn.begin(), s.btnPayGbn.end()); });
     }},
    {"CctvPurchaseMeans",
     [] {
         return Show<TFLinkSv4>(std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{kMerchant}),
                                [](TFLinkSv4& s) {
                                    return Radios{s.btnPayGbn1, s.btnPayGbn2, s.btnPayGbn3};
                                });
     }},
    {"CctvSplit",
     [] {
         return Show<TfCCTVSetting>(std::make_unique<TfCCTVSetting>(nullptr, nullptr), [](TfCCTVSetting& s) {
             return Radios(s.btnCCTVGbn.begin(), s.btnCCTVGbn.end());
         });
     }},
    {"PolicyFundConsulting",
     [] {
         return Show<TfLoanFund>(std::make_unique<TfLoanFund>(nullptr, nullptr), [](TfLoanFund& s) {
             return Radios{s.btnItem1, s.btnItem2};
         });
     }},
};

// Brings the pages that hold `w` to the front, as the screen's own steps would.
void Reveal(QWidget* w) {
    // Starts at the parent and climbs to the top, so every enclosing tab sheet, nested ones too,
    // becomes the active page of its page control; a sheet with no page control is passed over.
    // The tests reveal only the first button, so they rely on all buttons of a group sitting on
    // the same pages.
    for (QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* sheet = dynamic_cast<TvkTabSheet*>(p); sheet != nullptr && sheet->PageControl() != nullptr)
            sheet->PageControl()->SetActivePage(sheet);
}

// Which of `group` are down, as a text ("0100").
std::string DownOnes(const Radios& group) {
    // One character per button in group order: with three buttons and only the second down, the
    // result is "010".
    std::string down;
    for (const TvkImgButton* b : group)
        down += b->Downed() ? '1' : '0';
    return down;
}

// The expected DownOnes text when only `chosen` is down; `chosen` must be below `count`. For
// example Only(2, 4) gives "0010".
std::string Only(size_t chosen, size_t count) {
    std::string down(count, '0');
    down[chosen] = '1';
    return down;
}

class RadioGroupsTest : public ::testing::TestWithParam<TRadioGroup>, public test::TScreensOverFake {
protected:
    // Runs before each test calls Open, so the shipped skin and the product-list answers are in
    // place before any screen is built.
    void SetUp() override {
        UseShippedSkin();
        AnswerProductLists();
    }
};

TEST_P(RadioGroupsTest, AClickChoosesOneOptionAndASecondKeepsIt) {
    TOpened opened = GetParam().Open();
    const Radios& group = opened.Group;
    // At least two buttons are needed, because the picks below index the second button and assume
    // the last one differs from the first.
    ASSERT_GE(group.size(), 2u);
    Reveal(group[0]);
    for (TvkImgButton* b : group)
        ASSERT_TRUE(b->isVisible()) << b->Name();
    // The picks go first, last, then second, so the choice moves both forward and back; with
    // exactly two buttons they are 0, 1 and 1 again.
    for (size_t pick : {size_t(0), group.size() - 1, size_t(1)}) {
        SCOPED_TRACE(group[pick]->Name());
        ClickOn(group[pick]);
        EXPECT_EQ(DownOnes(group), Only(pick, group.size()));
        // Clicking the chosen button again must leave exactly the same button down and not clear
        // it.
        ClickOn(group[pick]);
        EXPECT_EQ(DownOnes(group), Only(pick, group.size())) << "a second click";
    }
}

// A click made in code (the button's Click, which puts it down before its handler runs) chooses as
// the mouse does, with no mouse button coming up over the button afterwards.
TEST_P(RadioGroupsTest, AChoiceMadeInCodeHolds) {
    TOpened opened = GetParam().Open();
    const Radios& group = opened.Group;
    Reveal(group[0]);
    // The order here is the reverse of the mouse test's, last before first, so the in-code path is
    // tested moving the choice the other way.
    for (size_t pick : {group.size() - 1, size_t(0), size_t(1)}) {
        SCOPED_TRACE(group[pick]->Name());
        // Click is called straight on the button rather than through ClickOn, which is the in-code
        // path the comment above describes.
        group[pick]->Click();
        EXPECT_EQ(DownOnes(group), Only(pick, group.size()));
        group[pick]->Click();
        EXPECT_EQ(DownOnes(group), Only(pick, group.size())) << "a second click";
    }
}

TEST_P(RadioGroupsTest, EachCircleStandsLevelWithItsNameAndApart) {
    // The layout checks are only meaningful with the shipped skin, so the test stops here when no
    // skin module is loaded.
    ASSERT_TRUE(gSession.SkinModule);
    TOpened opened = GetParam().Open();
    const Radios& group = opened.Group;
    Reveal(group[0]);
    // Each button is chosen in turn and then every captioned radio is checked, so every radio is
    // measured in both its chosen and its unchosen look.
    for (TvkImgButton* chosen : group) {
        ClickOn(chosen);
        for (TvkImgButton* radio : group) {
            if (radio->Captions()->GetCaption().empty())
                continue; // a row's circle, its name a label of the row
            SCOPED_TRACE(radio->Captions()->GetCaption() + (radio == chosen ? " (chosen)" : ""));
            // grab renders the button as it is drawn now, in its current state.
            const QImage shot = radio->grab().toImage();
            TPicture* picture = radio->StatePicture();
            ASSERT_NE(picture, nullptr);
            // The state picture's width splits the shot: columns before it hold the circle, the
            // rest hold the name.
            const int circleWidth = picture->Width();
            const QRect circle = test::InkBounds(shot, QRect(0, 0, circleWidth, shot.height()));
            const QRect name =
                test::InkBounds(shot, QRect(circleWidth, 0, shot.width() - circleWidth, shot.height()));
            ASSERT_FALSE(circle.isNull());
            ASSERT_FALSE(name.isNull());
            // Middles are the average of the top and bottom ink rows: a circle on rows 3 to 15 and
            // a name on rows 4 to 14 both give 9.0, well within the one-pixel tolerance.
            const double circleMiddle = (circle.top() + circle.bottom()) / 2.0;
            const double nameMiddle = (name.top() + name.bottom()) / 2.0;
            EXPECT_LE(std::abs(circleMiddle - nameMiddle), 1.0)
                << "circle " << circle.top() << "-" << circle.bottom() << ", name " << name.top() << "-"
                << name.bottom();
            // QRect::right() is the last ink column, so this counts the blank columns between
            // circle and name: a circle ending at 12 and a name starting at 19 give 19 - 12 - 1 =
            // 6, inside the allowed 5 to 8.
            const int room = name.left() - circle.right() - 1;
            EXPECT_GE(room, 5);
            EXPECT_LE(room, 8);
        }
    }
}

// One test instance per kGroups entry, each named after its group's Name.
INSTANTIATE_TEST_SUITE_P(EveryScreen, RadioGroupsTest, ::testing::ValuesIn(kGroups),
                         [](const ::testing::TestParamInfo<TRadioGroup>& info) { return info.param.Name; });

} // namespace
} // namespace kwo
