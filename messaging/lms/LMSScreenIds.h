#pragma once
// The messaging screen and the dialogs it opens, with their arguments and results. The dialogs are
// registered by RegisterMessagingScreens() and opened with OpenScreen over the backdrop; results
// are read only when a dialog answers 1.
#include "library/Lib.Picture.h"
#include "shell/core/ScreenRegistry.h"

#include <string>
#include <vector>

namespace kwo {

// The messaging screen; it reads the merchant data from the main window that opens it.
inline constexpr TScreenId<> kLMSServiceScreen{"TfLMSService"};

// "그룹 관리": EditMode 1 renames GroupNo, anything else adds a group.
struct TLMSGroupModArgs {
    std::string UserID, GroupNo, GroupName, CustomerCount;
    int EditMode = 0;
};
inline constexpr TScreenId<TLMSGroupModArgs> kLMSGroupModScreen{"TfLMSGroupMod"};

// "고객 관리": EditMode 1 changes the customer SeqNo of GroupNo, anything else registers one.
struct TLMSCustomModArgs {
    std::string UserID, GroupNo, GroupName, Memo, PhoneNo, SeqNo;
    int EditMode = 0;
};
inline constexpr TScreenId<TLMSCustomModArgs> kLMSCustomModScreen{"TfLMSCustomMod"};

// The workbook import.
struct TLMSExcelAddArgs {
    std::string UserID;
};
inline constexpr TScreenId<TLMSExcelAddArgs> kLMSExcelAddScreen{"TfLMSExcelAdd"};

// What a recipient picker hands over: the numbers, and for the group picker the GROUP_NO of each
// group chosen (what a later "수정" starts from).
struct TLMSRecipients {
    std::vector<std::string> Numbers;
    std::vector<std::string> GroupNos;
};

// The group picker; in EditMode 1 it starts from PreviousRows (GROUP_NOs).
struct TLMSGroupListArgs {
    std::string UserID;
    int EditMode = 0;
    std::vector<std::string> PreviousRows;
};
inline constexpr TScreenId<TLMSGroupListArgs, TLMSRecipients> kLMSGroupListScreen{"TfLMSGroupList"};

// The customer picker; in EditMode 1 its send list starts with PreviousNumbers.
struct TLMSSelectSendArgs {
    std::string UserID;
    int EditMode = 0;
    std::vector<std::string> PreviousNumbers;
};
inline constexpr TScreenId<TLMSSelectSendArgs, TLMSRecipients> kLMSSelectSendScreen{"TfLMSSelectSend"};

// The typed numbers; in EditMode 1 the list starts with PreviousNumbers.
struct TLMSOneSendArgs {
    int EditMode = 0;
    std::vector<std::string> PreviousNumbers;
};
inline constexpr TScreenId<TLMSOneSendArgs, TLMSRecipients> kLMSOneSendScreen{"TfLMSOneSend"};

// The notice shown before every editing; its result is not looked at.
inline constexpr TScreenId<> kLMSConfirmScreen{"TfLMSConfirm"};

// The three texts of a message: the title, the body (line breaks CR LF) and the footer.
struct TLMSContent {
    std::string Subject, Body, Tail;
};

// The message editor; EditMode 1 shows the Body passed in. It answers the edited texts.
struct TLMSContentMakeArgs {
    std::string UserID, ShopName;
    TLMSContent Content;
    int EditMode = 0;
};
inline constexpr TScreenId<TLMSContentMakeArgs, TLMSContent> kLMSContentMakeScreen{"TfLMSContentMake"};

// The past-message list; it answers the message picked.
struct TLMSPastSendListArgs {
    std::string UserID;
};
struct TLMSPickedMessage {
    std::string Message;
};
inline constexpr TScreenId<TLMSPastSendListArgs, TLMSPickedMessage> kLMSPastSendListScreen{
    "TfLMSPastSendList"};

// The preview; ViewOnly 1 hides "수정". Picture: the attached picture as the picture reader drew it
// when it was checked (neither the file nor the picture is read again), empty for none. It answers
// whether "수정" was pressed.
struct TLMSPreviewArgs {
    TLMSContent Content;
    std::string PhoneNo{};
    TShownPicture Picture{};
    int ViewOnly = 0;
};
struct TLMSPreviewResult {
    bool EditRequested = false;
};
inline constexpr TScreenId<TLMSPreviewArgs, TLMSPreviewResult> kLMSPreviewScreen{"TfLMSPreview"};

} // namespace kwo
