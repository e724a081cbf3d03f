/*
 * A read-only text viewer that shows its Text when it appears. Mode "1" retitles it, enlarges the
 * font to 15 points and keeps the scroll bar on.
 */
#include "shell/mainwindow/uMemoDetail.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkGraphics.h"
#include "shell/core/ScreenIds.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>

namespace kwo {

TfMemoDetail::TfMemoDetail(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fMemoDetail", {646, 591}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("메모내용"));

    memMemo = MakeMemo(this, QStringLiteral("memMemo"), QRect(24, 70, 598, 497));
    memMemo->setReadOnly(true);
    // The scroll bar stays off unless DoShow switches it on for mode "1".
    memMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TfMemoDetail::TfMemoDetail(TComponent* AOwner, QWidget* AParent, const TMemoDetailArgs& args)
    : TfMemoDetail(AOwner, AParent) {
    // Text and Mode are read only in DoShow, so they may also be set after construction, up to
    // showing.
    Text = args.Text;
    Mode = args.Mode;
}

void TfMemoDetail::DoShow() {
    TvkScreen::DoShow();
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
