/*
 * Shows a message as it would look on a phone: the number, an optional attached picture, and the
 * composed text, read-only. DoShow puts the text below the picture when one is shown and lets it
 * fill the whole area otherwise. The edit button sets EditRequested and closes with result 1, and
 * the close button gives result 2. In view-only mode the edit button is hidden and the close
 * button moves toward the middle.
 */
#include "messaging/lms/uLMSPreview.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSSend.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"

#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

namespace kwo {

TfLMSPreview::TfLMSPreview(TComponent* AOwner, QWidget* AParent, const TLMSPreviewArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSPreview", {400, 741}), Subject(args.Content.Subject),
      Body(args.Content.Body), Tail(args.Content.Tail), PhoneNo(args.PhoneNo), Picture(args.Picture),
      ViewOnly(args.ViewOnly) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("문자 보기"));
    imgPhone = new TvkImage(this, this);
    imgPhone->SetName("imgPhone");
    imgPhone->Picture()->SetImageCode("lms_img02");
    imgPhone->SetBounds(40, 70, 320, 580);
    lblPhoneNum = MakeLmsLabel(this, QStringLiteral("lblPhoneNum"), QRect(60, 190, 280, 26), {}, 14, true);
    lblPhoneNum->setAlignment(Qt::AlignCenter);
    imgAttach = new QLabel(this);
    imgAttach->setObjectName(QStringLiteral("imgAttach"));
    imgAttach->setGeometry(70, 226, 260, 80);
    imgAttach->setAlignment(Qt::AlignCenter);
    imgAttach->hide();
    // The message reads in the editor's size, as large as the number over it.
    memDetail = MakeMemo(this, QStringLiteral("memDetail"), QRect(70, 234, 260, 260));
    memDetail->setReadOnly(true);
    memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDetail->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #fffbe6; border: none; color: #333333; }"));
    btnMsgMod = MakeFixedPictureButton(this, this, "btnMsgMod", QRect(70, 676, 120, 35), "bt_m_n_120", "수정",
                                       -14, TColor(0x333333));
    btnMsgMod->OnClick = [this](TObject*) { btnMsgModClick(); };
    btnViewClose = MakeFixedPictureButton(this, this, "btnViewClose", QRect(210, 676, 120, 35), "BT_M_P_120",
                                          "닫기", -14, clWhite);
    btnViewClose->OnClick = [this](TObject*) { SetModalResult(2); };
}

void TfLMSPreview::DoShow() {
    TvkScreen::DoShow();
    // Reset on each show so an edit request from an earlier showing does not carry over.
    EditRequested = false;
    memDetail->setPlainText(QString::fromStdString(MessageShown(Subject, Body, Tail)));
    // A null pixmap from AttachedPicture means there is no picture to show, so the label is
    // hidden.
    if (const QPixmap picture = AttachedPicture(Picture, imgAttach->size()); !picture.isNull()) {
        imgAttach->setPixmap(picture);
        imgAttach->show();
    } else {
        imgAttach->hide();
    }
    // isVisibleTo reads the label's own shown state relative to this screen, whether or not the
    // screen is visible yet. With a picture, the 80-high image starts at 226, so the text starts
    // at 312, below it.
    if (imgAttach->isVisibleTo(this))
        memDetail->setGeometry(70, 312, 260, 181);
    else
        memDetail->setGeometry(70, 234, 260, 260);
    if (ViewOnly == 1) {
        btnMsgMod->hide();
        // With the edit button gone, the close button moves to x 135 and keeps its height
        // position.
        btnViewClose->move(135, btnViewClose->y());
    }
    lblPhoneNum->setText(QString::fromStdString(PhoneNo));
}

void TfLMSPreview::btnMsgModClick() {
    EditRequested = true;
    SetModalResult(1);
}

} // namespace kwo
