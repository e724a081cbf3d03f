/*
 * Edits an advice post: a subject, a contents memo, one JPEG attachment that is checked as soon as
 * it is chosen, and register and list buttons. EditMode picks the request. With 0, a TAdvicePost
 * is built for the register service. With 1, DoShow fills the fields from OldSubject and
 * OldContents, and a TAdviceChange carrying SeqNo and the old file's url, name and extension goes
 * to the modify service. Both paths share AttachmentBody for the picture and Send, which sets mrOk
 * only on a successful reply. The opener sets EditMode and the Old fields before showing the form.
 */
#include "shell/board/uAdviceRegistor.h"

#include "shell/board/uCommonDetail.Model.h"

#include "controls/vkFormBuilders.h"
#include "library/IFileChooser.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <filesystem>

namespace kwo {

namespace {

// Shared maker for the form's picture buttons, all using the fixed -14 caption font.
TvkImgButton* MakeButton(TvkForm* form, const std::string& name, const QRect& place,
                         const std::string& picture, const std::string& caption, TColor colour) {
    TvkImgButton* button = MakeFixedPictureButton(form, form, name, place, picture, caption, -14, colour);
    return button;
}

} // namespace

TfAdviceRegistor::TfAdviceRegistor(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fAdviceRegistor", {1011, 731}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("1:1고객상담 등록"), {.LineTop = 58, .Margin = 32});
    // The header's close button is given the "pop_close" image.
    btnClose->ButtonImg()->SetImgEnabledCode("pop_close");

    MakeFormLabel(this, QStringLiteral("lblSubject"), QRect(40, 84, 90, 34), 15, true,
                  QStringLiteral("제목"));
    edtSubject = MakeLineEdit(this, QStringLiteral("edtSubject"), QRect(140, 84, 839, 34));

    MakeFormLabel(this, QStringLiteral("lblContents"), QRect(40, 134, 90, 34), 15, true,
                  QStringLiteral("내용"));
    momContents = MakeMemo(this, QStringLiteral("momContents"), QRect(140, 134, 839, 430));
    momContents->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #c9ced6; background: #ffffff; padding: 4px; }"));

    MakeFormLabel(this, QStringLiteral("lblAttach"), QRect(40, 582, 90, 27), 15, true,
                  QStringLiteral("첨부파일"));
    btnFileAdd =
        MakeButton(this, "btnFileAdd", QRect(140, 582, 85, 27), "bt_s_n_85", "파일선택", TColor(0x333333));
    btnFileAdd->OnClick = [this](TObject*) { btnFileAddClick(); };
    lblFileName = MakeFormLabel(this, QStringLiteral("lblFileName"), QRect(237, 582, 742, 27), 13, false);
    lblFileName->setStyleSheet(QStringLiteral("color: #5b6270;"));
    auto* note = MakeFormLabel(this, QStringLiteral("lblFileNote"), QRect(140, 614, 839, 22), 12, false,
                               QStringLiteral("JPEG 사진 1장을 첨부할 수 있습니다. (5MB 이하)"));
    note->setStyleSheet(QStringLiteral("color: #8a8f98;"));

    btnRegistor = MakeButton(this, "btnRegistor", QRect(375, 664, 120, 35), "BT_M_P_120", "등록", clWhite);
    btnRegistor->OnClick = [this](TObject*) { btnRegistorClick(); };
    btnList = MakeButton(this, "btnList", QRect(515, 664, 120, 35), "BT_M_P_120", "목록", clWhite);
    // The list button closes with mrCancel and sends nothing.
    btnList->SetModalResult(mrCancel);
}

void TfAdviceRegistor::DoShow() {
    TvkScreen::DoShow();
    // The caption and fields are filled only for a change, and only at show time; setting EditMode
    // after the form shows has no effect until it shows again.
    if (EditMode == 1) {
        btnRegistor->Captions()->SetCaption("수정");
        edtSubject->setText(QString::fromStdString(OldSubject));
        momContents->setPlainText(QString::fromStdString(OldContents));
    }
    // Any picture from an earlier showing is dropped, so a change carries a new picture only when
    // one is chosen again; the old file's details travel separately in the Old fields.
    AttachName.clear();
    AttachBytes.clear();
}

void TfAdviceRegistor::btnFileAddClick() {
    const std::string path = ChooseFileToOpen("사진 선택", "JPEG 사진 (*.jpg *.jpeg)");
    // An empty path means the chooser was cancelled.
    if (path.empty())
        return;
    // Said at once rather than after the whole post is written.
    TCheckedPicture picture;
    // On a failed check the earlier choice, if any, stays as it was.
    if (const TPictureRead check = ReadAdvicePicture(path, picture); check != TPictureRead::Ok) {
        // A check result with an empty text shows no box.
        if (const std::string refusal = PictureCheckText(check, path); !refusal.empty())
            ShowMessageBox(refusal);
        return;
    }
    lblFileName->setText(QString::fromStdString(path));
    // Only the file's name goes to the server; the label keeps the full path.
    AttachName = std::filesystem::path(path).filename().string();
    AttachBytes = std::move(picture.Bytes);
}

void TfAdviceRegistor::btnRegistorClick() {
    // Only a zero-length subject or text is refused; text made of spaces passes.
    if (edtSubject->text().isEmpty()) {
        ShowMessageBox(kNoSubjectText);
        return;
    }
    if (momContents->toPlainText().isEmpty()) {
        ShowMessageBox(kNoContentsText);
        return;
    }
    if (EditMode == 1)
        ModifyAdvice();
    else
        RegisterAdvice();
}

void TfAdviceRegistor::AttachmentBody(std::string& fileName, std::string& base64) const {
    // The bytes checked when the picture was chosen, whatever became of the file since: they are
    // neither read nor decoded again.
    fileName = AttachName;
    // An empty name yields an empty Base64 string, so no picture is sent. Each 3 bytes become 4
    // characters.
    base64 = AttachName.empty() ? std::string() : Base64Encode(AttachBytes);
}

void TfAdviceRegistor::Send(const char* service, const std::string& request) {
    // Without a web protocol nothing is sent and the form stays open.
    if (!gSession.WebProtocol)
        return;
    TServiceReply reply =
        ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE), service, request);
    // A failed reply leaves the form open with its contents, so it can be sent again.
    if (reply.Success())
        SetModalResult(mrOk);
}

void TfAdviceRegistor::RegisterAdvice() {
    TAdvicePost post;
    AttachmentBody(post.FileName, post.FileBase64);
    // The author comes from the session, not from the form.
    post.UserId = gSession.LoginId;
    post.UserName = gSession.UserName;
    post.Subject = edtSubject->text().toStdString();
    post.Contents = momContents->toPlainText().toStdString();
    Send(kAdviceRegisterService, AdviceRegisterRequest(post));
}

void TfAdviceRegistor::ModifyAdvice() {
    TAdviceChange change;
    AttachmentBody(change.FileName, change.FileBase64);
    change.UserId = gSession.LoginId;
    change.SeqNo = SeqNo;
    change.Subject = edtSubject->text().toStdString();
    change.Contents = momContents->toPlainText().toStdString();
    change.OldFileUrl = OldFileUrl;
    change.OldFileName = OldFileName;
    change.OldFileExt = OldFileExt;
    Send(kAdviceModifyService, AdviceModifyRequest(change));
}

} // namespace kwo
