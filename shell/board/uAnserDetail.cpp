/*
 * Shows an answer read-only: a title label, a contents memo, an attachment icon and link with a
 * download bar, and a confirm button that closes with mrOk. The opener fills the string fields.
 * DoShow copies them into the controls and shows the attachment row only when FileName is not
 * empty. The link downloads the file through SaveAttachment.
 */
#include "shell/board/uAnserDetail.h"

#include "shell/board/uBoardParts.h"
#include "shell/board/uCommonDetail.Model.h"

#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace kwo {

TfAnserDetail::TfAnserDetail(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fAnserDetail", {760, 540}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("답변내용"), {.Margin = 28});

    lblTitle = MakeFormLabel(this, QStringLiteral("lblTitle"), QRect(28, 70, 704, 30), 16, true);
    memContents = MakeMemo(this, QStringLiteral("memContents"), QRect(28, 108, 704, 300));
    memContents->setReadOnly(true);
    memContents->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: 1px solid #dfe3e8; background: #ffffff; }"));

    imgAttech = new TvkImage(this, this);
    imgAttech->SetName("imgAttech");
    imgAttech->Picture()->SetImageCode("ic_file");
    imgAttech->SetBounds(28, 425, 16, 16);
    btnAttech = MakeAttachmentLink(this, QRect(49, 420, 400, 26));
    QObject::connect(btnAttech, &QPushButton::clicked, this,
                     [this] { CatchToMessageBox([this] { btnAttechClick(); }); });
    prgDownload = MakeDownloadBar(this, QRect(460, 424, 272, 18));

    btnConfirm = MakeFixedPictureButton(this, this, "btnConfirm", QRect(320, 475, 120, 35), "bt_m_p_120",
                                        "확인", -14, clWhite);
    btnConfirm->SetModalResult(mrOk);
}

void TfAnserDetail::DoShow() {
    TvkScreen::DoShow();
    const bool file = !FileName.empty();
    imgAttech->setVisible(file);
    btnAttech->setVisible(file);
    // The link reads "name.ext"; an empty FileExt leaves a trailing dot.
    if (file)
        btnAttech->setText(QString::fromStdString(FileName + "." + FileExt));
    lblTitle->setText(QString::fromStdString(ReplyName));
    memContents->setPlainText(QString::fromStdString(ReplyContents));
}

void TfAnserDetail::btnAttechClick() {
    // Answer files are fetched through the notice attachment page; FileUrl, FileName and FileExt
    // name the file.
    SaveAttachment(ResourceString(IDS_URL_NOTICE_ATTACHMENT), TAttachment{FileUrl, FileName, FileExt},
                   prgDownload);
}

} // namespace kwo
