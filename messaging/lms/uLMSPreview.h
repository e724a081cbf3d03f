#pragma once
// "문자 보기": the message as it will look on a telephone (or, from the send history, as it was
// sent), with the attached picture.
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <string>

class QLabel;
class QPlainTextEdit;

namespace kwo {

class TvkImage;

class TfLMSPreview : public TvkScreen {
public:
    TfLMSPreview(TComponent* AOwner, QWidget* AParent, const TLMSPreviewArgs& args = {});

    std::string Subject, Body, Tail, PhoneNo;
    TShownPicture Picture;
    int ViewOnly = 0;
    bool EditRequested = false;

    TvkImage* imgPhone = nullptr;
    QLabel* lblPhoneNum = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QLabel* imgAttach = nullptr;
    TvkImgButton* btnMsgMod = nullptr;
    TvkImgButton* btnViewClose = nullptr;

    void btnMsgModClick();
    TLMSPreviewResult Result() const { return {EditRequested}; }

protected:
    void DoShow() override;
};

} // namespace kwo
