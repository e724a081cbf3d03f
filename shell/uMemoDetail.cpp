/*
 * A fixed-size frameless dialog that shows a string read-only under a caption, with a close
 * button. The caller sets Text and Mode, and DoShow copies Text into the editor on each show. Mode
 * "1" swaps the caption, raises the editor font to 15 points and turns on the vertical scroll bar
 * that the constructor turns off.
 */
#include "shell/uMemoDetail.h"

#include "controls/vkGraphics.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kwo {

TfMemoDetail::TfMemoDetail(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(646, 591);
    FillBackground(this, Qt::white);

    labCaption = new QLabel(QString::fromUtf8("메모내용"), this);
    labCaption->setObjectName("labCaption");
    labCaption->setGeometry(24, 18, 500, 30);
    QFont caption = labCaption->font();
    caption.setPointSize(14);
    caption.setBold(true);
    labCaption->setFont(caption);

    memMemo = new QPlainTextEdit(this);
    memMemo->setObjectName("memMemo");
    memMemo->setReadOnly(true);
    memMemo->setGeometry(24, 64, 598, 460);
    memMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    btnClose = new QPushButton(QString::fromUtf8("닫기"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(273, 540, 100, 32);
    QObject::connect(btnClose, &QPushButton::clicked, this, [this] { Close(); });
}

void TfMemoDetail::DoShow() {
    TvkForm::DoShow();
    // Text is read here and not in the constructor, so it has to be set between construction and
    // showing.
    memMemo->setPlainText(QString::fromStdString(Text));
    if (Mode == "1") {
        labCaption->setText(QString::fromUtf8("오늘의 날씨"));
        QFont f = memMemo->font();
        f.setPointSize(15);
        memMemo->setFont(f);
        memMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

} // namespace kwo
