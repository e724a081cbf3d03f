#pragma once
// The screens the shell opens itself (the main window, the login page, the start-up steps), with
// their arguments and results. Every field has an initializer, so an opener may brace-initialise
// the leading ones only ({"1", id}) without a warning. Their classes live in the shell or in a layer above
// it; whichever builds one registers it under this id (RegisterScreen<TfClass>(kId)) from its
// Register...Screens().
#include "shell/core/ScreenRegistry.h"

#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kwo {

class TShellState;

// My info, asked to open the password change when the flag is set. `Shell` takes the member data
// back after an edit and is logged out by a withdrawal (none in tests that need neither).
struct TMyInfoArgs {
    std::string MemberData{}; // the merchant data (TfMain::PosData)
    bool AskPasswordChange = false;
    TShellState* Shell = nullptr;
};
inline constexpr TScreenId<TMyInfoArgs> kMyInfoScreen{"TFMyInfo"};

struct TPaymentMenuArgs {
    std::string PosData{};
};
inline constexpr TScreenId<TPaymentMenuArgs> kPaymentMenuScreen{"TfPaymentMenu"};

// The password change of the login page, placed under the login button when `At` is set.
struct TPasswordChangeArgs {
    std::string UserId{};
    std::optional<QPoint> At{};
};
inline constexpr TScreenId<TPasswordChangeArgs> kPasswordChangeScreen{"TfPwChang"};

// The affiliated service's sign-up: Mode "2" is the terms re-agreement of the login; "" the offer
// with the merchant's data.
struct TJoinVelboBizArgs {
    std::string Mode{};
    std::string UserId{}, Password{}, CompNo{}, CompIdx{}, PhoneNo{}, UserName{};
};
inline constexpr TScreenId<TJoinVelboBizArgs> kJoinVelboBizScreen{"TfJoinVelboBiz"};

// A screen's window message for the main window (WM_SHOW_NOTICE_LIST from a notice's list button);
// the screen hands it over once it is freed, so what it asks for opens after it.
using TPostToMain = std::function<void(std::uint32_t msg)>;

// The urgent notice pop-up; Kind "1" and FromMain "1" for the pop-ups at start.
struct TNoticeDetailArgs {
    std::string Kind{};
    std::string NoticeId{};
    std::string FromMain{};
    TPostToMain PostToMain{};
};
inline constexpr TScreenId<TNoticeDetailArgs> kNoticeDetailScreen{"TfNoticeDetail"};
// The notice board with the advice posts of `UserId` (the merchant data's USER_ID).
struct TNoticeListArgs {
    std::string UserId{};
};
inline constexpr TScreenId<TNoticeListArgs> kNoticeListScreen{"TfNoticeList"};
// A notice (Kind "1") or an advice post, as the main window's notice rows open it (FromMain "1").
struct TCommonDetailArgs {
    std::string Kind{};
    std::string ItemId{};
    std::string FromMain{};
    TPostToMain PostToMain{};
};
inline constexpr TScreenId<TCommonDetailArgs> kCommonDetailScreen{"TfCommonDetail"};

inline constexpr TScreenId<> kNewsListScreen{"TfNewsList"};
inline constexpr TScreenId<> kMemoScreen{"TfMemo"};
// A memo, or the weather comment (Mode "1").
struct TMemoDetailArgs {
    std::string Text{};
    std::string Mode{};
};
inline constexpr TScreenId<TMemoDetailArgs> kMemoDetailScreen{"TfMemoDetail"};

// A sub-menu chooser: the Tag of the entry chosen.
struct TSubMenuResult {
    int SelectedTag = 0;
};
inline constexpr TScreenId<TNoArgs, TSubMenuResult> kTaskSv4Screen{"TfTaskSv4"};

} // namespace kwo
