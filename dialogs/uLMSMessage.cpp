/*
 * Builds the sender-number certification dialog on the shared message frame, adding a
 * four-character code field and a countdown label below the text. Execute calls Prepare to fill
 * the fields and start the once-a-second timer, then shows the form modally. Timer1Timer counts
 * the time down and closes the form once it falls below zero. btnconfirmClick sends the company
 * number, sender phone, request id and typed code to the certification service, stores 1 or 0 in
 * FResult and ends the modal loop with mrOk. Execute then stops the timer and returns FResult, or
 * 0 when the form was destroyed while shown.
 */
#include "dialogs/uLMSMessage.h"

#include "library/Session.Requests.h"

#include "dialogs/uMessage.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace kwo {

using namespace MessageFrame;

TfLMSMessage::TfLMSMessage(TWebProtocol* Web, std::string BaseUrl) : FWeb(Web), FBaseUrl(std::move(BaseUrl)) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fLMSMessage"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    resize(976, 262);
    FillBackground(this, Qt::white);
    Panel1 = MakePanel(this);
    Image2 = MakeTitleBar(this, Panel1);
    labCaption = MakeCaption(Panel1);
    labContent = MakeContent(Panel1);
    btnClose = MakeCloseButton(this, Panel1);
    // The confirm button has no modal result, so a click runs btnconfirmClick instead of closing
    // the form; it stays hidden until Prepare shows it.
    btnconfirm = MakeButton(this, Panel1, "btnconfirm", 482, "", mrNone, "bt_b_p");
    btnconfirm->hide();
    btnconfirm->OnClick = [this](TObject*) { btnconfirmClick(); };

    pnAgree = new QFrame(Panel1);
    pnAgree->setObjectName(QStringLiteral("pnAgree"));
    pnAgree->setGeometry(289, 176, 180, 50);
    pnAgree->setFrameStyle(QFrame::NoFrame);
    FillBackground(pnAgree, Qt::white);
    pnAgree->hide();
    vkImage29 = new TvkImage(this, pnAgree);
    vkImage29->SetName("vkImage29");
    vkImage29->SetBounds(13, 9, 93, 32);
    vkImage29->Picture()->SetImageCode("input_2");
    edtAgree = new QLineEdit(pnAgree);
    edtAgree->setObjectName(QStringLiteral("edtAgree"));
    edtAgree->setGeometry(20, 14, 78, 23);
    edtAgree->setFrame(false);
    // Four characters is also the exact length btnconfirmClick demands after trimming, so the
    // field cannot hold a longer code.
    edtAgree->setMaxLength(4);
    edtAgree->setInputMethodHints(Qt::ImhDigitsOnly);
    lblConfmChkTm = new QLabel(QStringLiteral("00:00"), pnAgree);
    lblConfmChkTm->setObjectName(QStringLiteral("lblConfmChkTm"));
    lblConfmChkTm->setGeometry(111, 13, 67, 25);
    lblConfmChkTm->setAlignment(Qt::AlignCenter);

    Timer1 = new QTimer(this);
    // One tick per second, because each tick takes exactly one off FSecondsLeft.
    Timer1->setInterval(1000);
    QObject::connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TfLMSMessage::DoShow() {
    ApplySkinModule(this);
    CenterOn(OwnerWindow(this));
    TvkForm::DoShow();
}

TvkCustomButton* TfLMSMessage::DefaultButton() {
    // Enter, in the code field too, checks the code as the confirm button does.
    return btnconfirm->isVisible() ? btnconfirm : nullptr;
}

void TfLMSMessage::Prepare(const std::string& Caption, const std::string& Text, const std::string& CompanyNo,
                           const std::string& SenderPhone, const std::string& RequestId, int Seconds) {
    labCaption->setText(QString::fromStdString(Caption));
    // btnconfirm and pnAgree are passed so they move down by as much as the content label grows
    // for a long text.
    SetContent(this, Panel1, labContent, QString::fromStdString(Text), {btnconfirm, pnAgree});
    // Reset on every preparation so a reused form does not keep the answer of an earlier run.
    FResult = 0;
    FSecondsLeft = Seconds;
    FCompNo = CompanyNo;
    FSendPhoneNo = SenderPhone;
    FReqId = RequestId;
    btnconfirm->Captions()->SetCaption("확인");
    btnconfirm->show();
    // The close button ends the modal loop with mrNo and leaves FResult at 0.
    btnClose->SetModalResult(mrNo);
    pnAgree->show();
    Timer1->start();
}

int TfLMSMessage::Execute(const std::string& Caption, const std::string& Text, const std::string& CompanyNo,
                          const std::string& SenderPhone, const std::string& RequestId, int Seconds) {
    Prepare(Caption, Text, CompanyNo, SenderPhone, RequestId, Seconds);
    // The QPointer is cleared if the form is deleted during the modal loop; Execute then returns 0
    // without touching Timer1 or FResult.
    QPointer<TfLMSMessage> self(this);
    ShowModal();
    if (!self)
        return 0;
    Timer1->stop();
    return FResult;
}

void TfLMSMessage::Timer1Timer() {
    // The label keeps its previous text until the first tick. With Seconds 3 the ticks show 00:03,
    // 00:02, 00:01 and 00:00; on the fifth tick FSecondsLeft is -1 and the form closes.
    if (FSecondsLeft < 0) {
        Timer1->stop();
        Close();
        return;
    }
    char text[16];
    // For example, 185 seconds gives 185 / 60 = 3 and 185 % 60 = 5, which prints as "03:05".
    std::snprintf(text, sizeof text, "%02d:%02d", FSecondsLeft / 60, FSecondsLeft % 60);
    lblConfmChkTm->setText(QString::fromLatin1(text));
    --FSecondsLeft;
}

void TfLMSMessage::btnconfirmClick() {
    const std::string code = edtAgree->text().trimmed().toStdString();
    // Only the length of the trimmed text is checked here; the digits-only flag set in the
    // constructor is an input-method hint.
    if (edtAgree->text().trimmed().size() != 4) {
        ShowMessageBox("인증번호 4자리를 입력하십시오.!.");
        edtAgree->setFocus();
        return;
    }
    if (FWeb == nullptr) {
        ShowMessageBox(kTransferFailedText);
        return;
    }
    try {
        ServiceOptions options;
        options.msg = ServiceOptions::Msg::ShowUnlessE000;
        const TServiceReply reply =
            ServiceCall(*FWeb, FBaseUrl, kCertificationService,
                        CertificationRequest(FCompNo, FSendPhoneNo, FReqId, code), options);
        if (!reply.Transferred || !reply.Success() || !reply.HasObj())
            return; // the user was told; the dialog stays open for another try
        const TCertificationAnswer answer = ReadCertificationAnswer(reply.Json.GetJSONObject("OBJ"));
        // ShowMessageBox runs a nested modal box during which this form may be destroyed, so self
        // is checked before any member is touched.
        QPointer<TfLMSMessage> self(this);
        ShowMessageBox(answer.Message);
        if (!self)
            return;
        FResult = answer.Accepted ? 1 : 0;
        Timer1->stop();
        // A rejected code closes the dialog as well, with FResult 0; only an accepted one gives 1.
        SetModalResult(mrOk);
    } catch (const std::exception& e) {
        // An exception from the call or from reading the answer is shown to the user, and the
        // dialog stays open.
        ShowMessageBox(e.what());
    }
}

} // namespace kwo
