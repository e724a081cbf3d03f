#pragma once
// The screens the shell opens itself (the main window, the login page, the start-up steps), with
// their arguments and results. Their classes live in the shell or in a layer above it; whichever
// builds one registers it under this id (RegisterScreen<TfClass>(kId)) from its Register...Screens().
#include "shell/ScreenRegistry.h"

#include <QPoint>
#include <optional>
#include <string>

namespace kwo {

// My info, asked to open the password change when the flag is set.
struct TMyInfoArgs {
    std::string MemberData; // the merchant data (TfMain::PosData)
    bool AskPasswordChange = false;
};
inline constexpr TScreenId<TMyInfoArgs> kMyInfoScreen{"TFMyInfo"};

struct TPaymentMenuArgs {
    std::string PosData;
};
inline constexpr TScreenId<TPaymentMenuArgs> kPaymentMenuScreen{"TfPaymentMenu"};

// The password change of the login page, placed under the login button when `At` is set.
struct TPasswordChangeArgs {
    std::string UserId;
    std::optional<QPoint> At;
};
inline constexpr TScreenId<TPasswordChangeArgs> kPasswordChangeScreen{"TfPwChang"};

// The affiliated service's sign-up: Mode "2" is the terms re-agreement of the login; "" the offer
// with the merchant's data.
struct TJoinVelboBizArgs {
    std::string Mode;
    std::string UserId, Password, CompNo, CompIdx, PhoneNo, UserName;
};
inline constexpr TScreenId<TJoinVelboBizArgs> kJoinVelboBizScreen{"TfJoinVelboBiz"};

// A notice; Kind "1" and FromMain "1" for the pop-ups at start.
struct TNoticeDetailArgs {
    std::string Kind;
    std::string NoticeId;
    std::string FromMain;
};
inline constexpr TScreenId<TNoticeDetailArgs> kNoticeDetailScreen{"TfNoticeDetail"};
inline constexpr TScreenId<> kNoticeListScreen{"TfNoticeList"};

inline constexpr TScreenId<> kNewsListScreen{"TfNewsList"};
inline constexpr TScreenId<> kMemoScreen{"TfMemo"};
struct TMemoDetailArgs {
    std::string Text;
};
inline constexpr TScreenId<TMemoDetailArgs> kMemoDetailScreen{"TfMemoDetail"};

// A sub-menu chooser: the Tag of the entry chosen.
struct TSubMenuResult {
    int SelectedTag = 0;
};
inline constexpr TScreenId<TNoArgs, TSubMenuResult> kTaskSv4Screen{"TfTaskSv4"};

} // namespace kwo
