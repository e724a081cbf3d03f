/*
 * Shows one reply of the notice board in a fixed frameless dialog. The constructor lays out the
 * caption, title, read-only text, attachment row and two buttons. DoShow then copies ReplyName,
 * ReplyContents and FileName/FileExt into those widgets, so the fields must be set before the form
 * is shown. The attachment link passes FileUrl, FileName and FileExt to SaveAttachment, together
 * with the form's own progress bar.
 */
#include "shell/uAnserDetail.h"

#include "shell/FormParts.h"
#include "shell/uAttachment.h"
#include "shell/uCommonDetail.Model.h"

#include "controls/ResourceLib.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Session.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace kwo {

// The loading scope is held for the whole layout. The close button gives mrCancel as the modal
// result and the confirm button gives mrOk.
TfAnserDetail::TfAnserDetail(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fAnserDetail"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(760, 540);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfAnserDetail { border: 1px solid #c9ced6; }"));

    labCaption = MakeFormLabel(this, QStringLiteral("labCaption"), QRect(28, 14, 400, 36), 20, true,
                               QStringLiteral("답변내용"));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineCaption"));
    line->setGeometry(28, 56, 704, 2);
    line->setStyleSheet(QStringLiteral("background: #2b3a55;"));
    btnClose = MakePictureButton(this, this, "btnClose", QRect(702, 16, 30, 30), "pop_close");
    btnClose->SetModalResult(mrCancel);

    lblTitle = MakeFormLabel(this, QStringLiteral("lblTitle"), QRect(28, 70, 704, 30), 16, true);
    memContents = new QPlainTextEdit(this);
    memContents->setObjectName(QStringLiteral("memContents"));
    memContents->setGeometry(28, 108, 704, 300);
    memContents->setReadOnly(true);
    memContents->setFont(FormFont(14, false));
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

    btnConfirm = MakePictureButton(this, this, "btnConfirm", QRect(320, 475, 120, 35), "bt_m_p_120", "확인",
                                   -14, clWhite);
    btnConfirm->SetAutoSize(false);
    btnConfirm->SetBounds(320, 475, 120, 35);
    btnConfirm->SetModalResult(mrOk);

    // The dialog is centred on the owner's top-level window when there is an owner, and on the
    // screen otherwise.
    if (AParent) {
        QWidget* top = AParent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        CenterOnScreen();
    }
}

// The skin is applied before the base show. An empty FileName hides both the icon and the link;
// otherwise the link reads name and extension, so "report" and "pdf" give "report.pdf".
void TfAnserDetail::DoShow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, nullptr, skin, nullptr);
    FillBackground(this, Qt::white);
    TvkForm::DoShow();
    const bool file = !FileName.empty();
    imgAttech->setVisible(file);
    btnAttech->setVisible(file);
    if (file)
        btnAttech->setText(QString::fromStdString(FileName + "." + FileExt));
    lblTitle->setText(QString::fromStdString(ReplyName));
    memContents->setPlainText(QString::fromStdString(ReplyContents));
}

// The file is fetched from the notice file page. The click handler runs this method inside
// CatchToMessageBox.
void TfAnserDetail::btnAttechClick() {
    SaveAttachment(this, kNoticeFilePage, TAttachment{FileUrl, FileName, FileExt}, prgDownload);
}

} // namespace kwo
