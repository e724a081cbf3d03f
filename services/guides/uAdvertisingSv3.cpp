#include "services/guides/uAdvertisingSv3.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "services/guides/GuidePopups.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

namespace kwo {

TFAdvertisingSv3::TFAdvertisingSv3(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "FAdvertisingSv3", {976, 714}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("전자상품권"));
    TPopupHeader header = MakePopupHeader(this);
    imgHead = header.Head;
    btnClose = header.Close;
    lblCaption = MakeColorLabel(this, QStringLiteral("lblCaption"), QRect(36, 22, 300, 24), 16, true,
                                Qt::white, QStringLiteral("전자상품권"));

    sbGuide = new QScrollArea(this);
    sbGuide->setObjectName(QStringLiteral("sbGuide"));
    sbGuide->setGeometry(12, 70, 953, 616);
    // The box has an edge of its own: the guide's frame runs on below the box until it is scrolled
    // there, and the box's edge is what closes the view at its foot.
    sbGuide->setStyleSheet(
        QStringLiteral("QScrollArea#sbGuide { background: white; border: 1px solid #c9ced6; }"));
    // The thumb is the darker part of the bar, as on the kit's lists: the style's own light thumb
    // on a darker groove read as a thumb at the bottom while the guide showed its top.
    sbGuide->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: #eef1f5; width: 14px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: #aab3c0; border-radius: 5px; min-height: "
                       "30px; margin: 2px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    imgGuide = new TvkImage(this, this);
    imgGuide->SetName("imgGuide");
    imgGuide->Picture()->SetImageCode("POP_EGIFT_GUIDE");
    imgGuide->SetBounds(0, 0, 908, 743);
}

void TFAdvertisingSv3::DoShow() {
    TvkScreen::DoShow();
    // The picture is laid out with the form and moved into the box once skinned, so it scrolls
    // there from its top left corner.
    if (sbGuide->widget() != imgGuide) {
        imgGuide->move(0, 0);
        sbGuide->setWidget(imgGuide);
    }
}

} // namespace kwo
