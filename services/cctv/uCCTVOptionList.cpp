#include "services/cctv/uCCTVOptionList.h"

#include "services/cctv/uLinkSv4.Model.h"

#include "messaging/lms/LMSParts.h"

#include <QPainter>
#include <QTableWidget>

namespace kwo {

TCCTVOptionList::TCCTVOptionList(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "CCTVOptionList", {641, 555}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("CCTV 옵션상품 상세"));
    MakeGridHeading(
        this, QStringLiteral("palHeading"), QRect(5, 70, 631, 40),
        {{QStringLiteral("상품명"), 429}, {QStringLiteral("수량"), 79}, {QStringLiteral("결제금액"), 123}});
    sgSearchItem =
        MakeListGrid(this, QStringLiteral("sgSearchItem"), QRect(5, 110, 631, 420), {429, 79, 123}, 45);
    sgSearchItem->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Black on white: the name 20 pixels from the cell's left, the count and amount centred; all
    // three on one line in the middle of the row, so a name reads level with its count and amount.
    sgSearchItem.Painter->CustomCell = [](QPainter& p, const QRect& cell, const QModelIndex& index) {
        p.fillRect(cell, Qt::white);
        p.setPen(Qt::black);
        const QString text = index.data().toString();
        if (index.column() == 0)
            p.drawText(cell.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
        else
            p.drawText(cell, Qt::AlignCenter, text);
        return true;
    };
}

void TCCTVOptionList::DoShow() {
    TvkScreen::DoShow();
    FillListGrid(sgSearchItem, OptionDetailRows(Options));
}

} // namespace kwo
