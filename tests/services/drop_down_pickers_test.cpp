// Every drop-down picker of the screens, on the real screens shown with the shipped skin: each reads in
// the type the kit's pickers read in (the year, month and day pickers beside them included), disabled
// too, and stands as tall as they do, whichever screen, page and row it is on.
#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkProperty.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "messaging/MessagingScreens.h"
#include "messaging/lms/uLMSCustomMod.h"
#include "messaging/lms/uLMSExcelAdd.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/shop/uPaymentMenu.h"
#include "messaging/shop/uProductList.h"
#include "services/ServiceScreens.h"
#include "services/cctv/uCCTVSaleList.h"
#include "services/cctv/uLinkSv4.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"
#include "shell/account/UBankCNum.h"
#include "shell/account/uAddressSearchNew.h"
#include "shell/account/uAuthInfo.h"
#include "shell/account/uIDSearch.h"
#include "shell/account/uJoinMember.h"
#include "shell/account/uMyInfo.h"
#include "shell/board/uNoticeList.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/mainwindow/uMemo.h"
#include "shell/mainwindow/uSetting.h"
#include "tests/services/ServiceScreenTest.h"
#include "tests/support/FakeService.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SessionFixture.h"
#include "tests/support/gui/FormTestApp.h"
#include "tests/support/gui/Legibility.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace kwo {
namespace {

const char* kMerchant = R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010 123 4567",)"
                        R"("ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

struct TScreenCase {
    const char* Name;
    std::function<std::unique_ptr<QWidget>()> Open;
};
void PrintTo(const TScreenCase& screen, std::ostream* out) {
    *out << screen.Name;
}

template <class TScreen, class... TArgs> std::function<std::unique_ptr<QWidget>()> Made(TArgs... args) {
    return [args...] { return std::unique_ptr<QWidget>(std::make_unique<TScreen>(args...)); };
}

TEncJSONObject& Settings() {
    static TEncJSONObject settings;
    return settings;
}

const TScreenCase kScreens[] = {
    // The shell: my info's histories, the bank accounts, the identity check, the address search, the
    // sign-up and find-ID phone numbers, the notice search, the memo book and the settings' order.
    {"MyInfo", Made<TFMyInfo>(nullptr, nullptr)},
    {"BankAccounts", Made<TFBankCNum>()},
    {"IdentityCheck", Made<TfAuthInfo>(nullptr, nullptr)},
    {"AddressSearch", Made<TfAddressSearchNew>(nullptr, nullptr)},
    {"SignUp", [] { return std::unique_ptr<QWidget>(std::make_unique<TFJoinMember>([](std::uint32_t) {})); }},
    {"FindId", [] { return std::unique_ptr<QWidget>(std::make_unique<TFIDSearch>([](int) {})); }},
    {"NoticeBoard", Made<TfNoticeList>()},
    {"MemoBook", Made<TfMemo>()},
    {"Settings", [] { return std::unique_ptr<QWidget>(std::make_unique<TfSetting>(Settings())); }},
    // Messaging: its tabs, the customer dialogs and the shop's payer rows.
    {"Messaging", Made<TfLMSService>(nullptr, nullptr)},
    {"CustomerEdit", Made<TfLMSCustomMod>(nullptr, nullptr)},
    {"ExcelImport", Made<TfLMSExcelAdd>(nullptr, nullptr)},
    {"Shop",
     [] {
         auto shop = std::make_unique<TfPaymentMenu>();
         shop->PosData = kMerchant;
         return std::unique_ptr<QWidget>(std::move(shop));
     }},
    // The services.
    {"Cctv",
     [] {
         return std::unique_ptr<QWidget>(
             std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{kMerchant}));
     }},
    {"CctvSaleList", Made<TfCCTVSaleList>()},
    {"WorkingCapitalLoan", Made<TfTaskSv5>(nullptr, nullptr)},
    {"PolicyFund", Made<TfLoanFund>(nullptr, nullptr)},
    {"InStoreMusic", Made<TFLinkSv3>()},
    {"SmsAlerts",
     [] {
         auto screen = std::make_unique<TfTaskSv3>();
         screen->PosData = kMerchant;
         return std::unique_ptr<QWidget>(std::move(screen));
     }},
    {"HairSalon", Made<TfTaskSv4_HJ>()},
};

class DropDownPickersTest : public ::testing::TestWithParam<TScreenCase>, public test::TScreensOverFake {
protected:
    void SetUp() override {
        UseShippedSkin();
        AnswerProductLists();
    }
};

TEST_P(DropDownPickersTest, EveryPickerReadsAndStandsAsTheKitsPickers) {
    ASSERT_TRUE(gSession.SkinModule);
    QWidget scratch;
    TvkPopupGrid* kit = MakeDropDown(nullptr, &scratch, "kit", QRect(0, 0, 90, 27));
    const TFont& kitType = *kit->Captions()->GetEnableFont();

    std::unique_ptr<QWidget> screen = GetParam().Open();
    screen->show();
    std::vector<TvkPopupGrid*> pickers;
    for (QWidget* w : screen->findChildren<QWidget*>())
        if (auto* picker = dynamic_cast<TvkPopupGrid*>(w))
            pickers.push_back(picker);
    ASSERT_FALSE(pickers.empty());
    for (TvkPopupGrid* picker : pickers) {
        SCOPED_TRACE(picker->Name());
        const TFont& type = *picker->Captions()->GetEnableFont();
        EXPECT_EQ(type, kitType) << type.Name() << " " << type.Height() << " against " << kitType.Name()
                                 << " " << kitType.Height();
        EXPECT_EQ(picker->height(), kDropDownHeight);
        EXPECT_EQ(picker->Captions()->GetHorizon(), THorizon::thCenter);
    }
}

// The caption's ink on a picker's grab, inside its picture's border: the pixels that stand out from
// the picture's fill, and how dark they are on the whole.
struct TCaptionInk {
    QRect Bounds;
    double MeanGrey = 255; // of the ink's pixels
};
TCaptionInk CaptionInk(const QImage& shot) {
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    const QRect inside = image.rect().adjusted(3, 3, -3, -3);
    const int fill = qGray(test::Background(image.copy(inside)));
    TCaptionInk ink;
    int count = 0, sum = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (const int grey = qGray(image.pixel(x, y)); grey < fill - 48) {
                ink.Bounds |= QRect(x, y, 1, 1);
                sum += grey;
                ++count;
            }
    if (count > 0)
        ink.MeanGrey = double(sum) / count;
    return ink;
}

// A picker disabled until its turn (a number the identity check gave, a bank before "신규") still
// shows its choice in the type its enabled caption has, greyed.
TEST_P(DropDownPickersTest, ADisabledPickerShowsItsChoiceAsLargeOnlyGreyed) {
    ASSERT_TRUE(gSession.SkinModule);
    std::unique_ptr<QWidget> screen = GetParam().Open();
    screen->show();
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        auto* picker = dynamic_cast<TvkPopupGrid*>(w);
        if (picker == nullptr || !picker->parentWidget()->isEnabled())
            continue;
        SCOPED_TRACE(picker->Name());
        const bool wasEnabled = picker->isEnabled();
        picker->Captions()->SetCaption("010");
        picker->setEnabled(true);
        const TCaptionInk enabled = CaptionInk(picker->grab().toImage());
        picker->setEnabled(false);
        const QImage disabledShot = picker->grab().toImage();
        const TCaptionInk disabled = CaptionInk(disabledShot);
        picker->setEnabled(wasEnabled);
        ASSERT_FALSE(enabled.Bounds.isNull());
        ASSERT_FALSE(disabled.Bounds.isNull());
        EXPECT_NEAR(disabled.Bounds.width(), enabled.Bounds.width(), 1);
        EXPECT_NEAR(disabled.Bounds.height(), enabled.Bounds.height(), 1);
        EXPECT_NEAR(disabled.Bounds.center().x(), enabled.Bounds.center().x(), 1);
        EXPECT_NEAR(disabled.Bounds.center().y(), enabled.Bounds.center().y(), 1);
        EXPECT_GT(disabled.MeanGrey, enabled.MeanGrey) << "greyed";
        EXPECT_GE(test::TextContrast(disabledShot.convertToFormat(QImage::Format_RGB32)
                                         .copy(disabledShot.rect().adjusted(3, 3, -3, -3))),
                  3.0)
            << "and still read";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, DropDownPickersTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<TScreenCase>& info) { return info.param.Name; });

} // namespace
} // namespace kwo
