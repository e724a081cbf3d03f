#pragma once
// "문자입력내용": the message editor. The title is always the advertising mark and the shop name,
// the footer always the free opt-out line; only the body is typed. Title, body and footer together
// stay below 1,000 bytes after every change of the body, whether typed, pasted, composed by an
// input method or taken from the past messages.
#include "controls/vkScreen.h"
#include "messaging/LMSScreenIds.h"

#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kwo {

class TfLMSContentMake : public TvkScreen {
public:
    TfLMSContentMake(TComponent* AOwner, QWidget* AParent, const TLMSContentMakeArgs& args = {});

    std::string UserID, ShopName;
    std::string Subject, Body, Tail; // Body with CR LF line breaks
    int EditMode = 0;

    QLineEdit* edtSMSTitle = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QLineEdit* edtSMSFooter = nullptr;
    QLabel* lblSmsByte = nullptr;
    TvkImgButton* btnPastList = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    // Shows the total of the three fields; false when it has reached the limit.
    bool UpdateByteCount();
    void btnPastListClick();
    void btnConfirmClick();
    TLMSContent Result() const { return {Subject, Body, Tail}; }

protected:
    void DoShow() override;

private:
    // Cuts the body back under the limit after any change, then counts.
    void HoldBodyToLimit();
    bool FHolding = false;
};

} // namespace kwo
