#pragma once
// The screens whose menu pages stand in one framed page control (`pgcMain`), shown for a merchant as
// the menu opens them, by name; the tests of their frames and of what stands inside them share them.
#include "controls/vkTabs.PageControl.h"
#include "messaging/lms/uLMSService.h"
#include "messaging/shop/uPaymentMenu.h"
#include "services/cctv/uLinkSv4.h"
#include "services/finance/uLoanFund.h"
#include "services/finance/uTaskSv5.h"
#include "services/partners/uLinkSv3.h"
#include "services/partners/uTaskSv3.h"
#include "services/partners/uTaskSv4_HJ.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace kwo::test {

inline constexpr char kFramedScreenMerchant[] =
    R"({"USER_ID":"shop01","ID_OWNER":"홍길동","ID_MOBILE":"010 123 4567","ID_EMAIL":"a@b.kr","ID_DESC":"길동상회"})";

// A screen shown, and the page control whose frame bounds its pages.
struct TFramedScreen {
    std::unique_ptr<QWidget> Screen;
    TvkPageControl* Pages = nullptr;
};

struct TFramedScreenCase {
    const char* Name;
    std::function<TFramedScreen()> Open;
};
inline void PrintTo(const TFramedScreenCase& screen, std::ostream* out) {
    *out << screen.Name;
}

template <class TScreen> TFramedScreen ShowFramed(std::unique_ptr<TScreen> screen) {
    screen->show();
    TvkPageControl* pages = screen->pgcMain;
    return {std::move(screen), pages};
}

// Those with step captions over their application or payment pages first.
inline const TFramedScreenCase kFramedScreens[] = {
    {"SmsAlerts",
     [] {
         auto screen = std::make_unique<TfTaskSv3>();
         screen->PosData = kFramedScreenMerchant;
         return ShowFramed(std::move(screen));
     }},
    {"HairSalon", [] { return ShowFramed(std::make_unique<TfTaskSv4_HJ>()); }},
    {"InStoreMusic", [] { return ShowFramed(std::make_unique<TFLinkSv3>()); }},
    {"Shop",
     [] {
         auto shop = std::make_unique<TfPaymentMenu>();
         shop->PosData = kFramedScreenMerchant;
         return ShowFramed(std::move(shop));
     }},
    {"PolicyFund", [] { return ShowFramed(std::make_unique<TfLoanFund>(nullptr, nullptr)); }},
    {"Messaging", [] { return ShowFramed(std::make_unique<TfLMSService>(nullptr, nullptr)); }},
    {"Cctv",
     [] {
         return ShowFramed(
             std::make_unique<TFLinkSv4>(nullptr, nullptr, TLinkSv4Args{kFramedScreenMerchant}));
     }},
    {"WorkingCapitalLoan", [] { return ShowFramed(std::make_unique<TfTaskSv5>(nullptr, nullptr)); }},
};
inline constexpr int kScreensWithSteps = 5;

} // namespace kwo::test
