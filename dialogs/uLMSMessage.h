#pragma once
// The sender-number certification: takes the 4-digit code the server sent to the sender's
// telephone, counts the time left down once a second and checks the code with the server.
#include "controls/vkForm.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"

#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QTimer;

namespace kwo {

class TWebProtocol;

inline constexpr const char* kCertificationService = "TULK_COMM_033.jt";

class TfLMSMessage : public TvkForm {
public:
    // The check goes to `BaseUrl` + "TULK_COMM_033.jt" on `Web` (not owned).
    TfLMSMessage(TWebProtocol* Web, std::string BaseUrl);

    // Shows the dialog modally; 1 when the server accepted the code, else 0.
    int Execute(const std::string& Caption, const std::string& Text, const std::string& CompanyNo,
                const std::string& SenderPhone, const std::string& RequestId, int Seconds);
    // Sets the form up as Execute does and starts the timer, without showing it.
    void Prepare(const std::string& Caption, const std::string& Text, const std::string& CompanyNo,
                 const std::string& SenderPhone, const std::string& RequestId, int Seconds);

    int Result() const { return FResult; }
    int SecondsLeft() const { return FSecondsLeft; }
    // One timer tick: shows the time left and counts it down; below 0 the dialog closes.
    void Timer1Timer();
    // The confirm button's click: checks the code typed in with the server.
    void btnconfirmClick();

    QFrame* Panel1;
    TvkImage* Image2;
    QLabel* labCaption;
    QLabel* labContent;
    TvkImgButton* btnClose;
    TvkImgButton* btnconfirm;
    QFrame* pnAgree;
    TvkImage* vkImage29;
    QLineEdit* edtAgree;
    QLabel* lblConfmChkTm;
    QTimer* Timer1;

protected:
    void DoShow() override;
    TvkCustomButton* DefaultButton() override;

private:
    TWebProtocol* FWeb;
    std::string FBaseUrl;
    int FResult = 0;
    int FSecondsLeft = 0;
    std::string FCompNo, FSendPhoneNo, FReqId;
};

} // namespace kwo
