#include "messaging/shop/PayScreenParts.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace kwo {

TvkTabSheet* MakeWhitePage(TComponent* owner, TvkPageControl* pages, const std::string& name) {
    auto* sheet = new TvkTabSheet(owner, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    return sheet;
}

TvkImgButton* MakeTabPictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                   const QRect& at, const std::string& caption, int group, int tag) {
    TvkImgButton* button = MakePictureButton(owner, parent, name, at, "tab_off", caption, -14, clBlack);
    // The tab keeps the size it is placed with and stretches its picture, which is smaller than
    // most tabs: sized to the picture, a longer caption was cut and the tabs drew apart.
    button->SetAutoSize(false);
    button->ButtonImg()->SetImgDownedCode("tab_on");
    button->SetGroupIndex(group);
    button->SetTag(tag);
    return button;
}

void SetCaptionColour(TvkImgButton* button, TColor colour, int height) {
    SetCaptionFont(button, height, colour);
    button->update();
}

void PlaceSentence(const std::array<QLabel*, 3>& labels, int width, int top) {
    int total = 0;
    for (QLabel* l : labels) {
        l->adjustSize();
        total += l->width();
    }
    int x = (width - (total + 8)) / 2;
    for (QLabel* l : labels) {
        l->move(x, top);
        x += l->width() + 4;
    }
}

void PlaceOnOneLine(const std::vector<std::pair<QLabel*, int>>& pieces, QPoint start) {
    // A label as tall as its font draws its text from its top: its baseline is its top plus the
    // ascent, whatever its size.
    const int baseline = start.y() + QFontMetrics(pieces.front().first->font()).ascent();
    int x = start.x();
    bool first = true;
    for (const auto& [piece, gap] : pieces) {
        if (piece->isHidden())
            continue;
        x += first ? 0 : gap;
        first = false;
        piece->adjustSize();
        const QFontMetrics fm(piece->font());
        piece->setGeometry(x, baseline - fm.ascent(), piece->width(), fm.height());
        x += piece->width();
    }
}

void PlacePriceLine(QLabel* title, QLabel* listPrice, QLabel* discount, QLabel* price, int titleGap) {
    const QRect box = title->geometry();
    const QFontMetrics titleFont(title->font());
    const int top = box.y() + (box.height() - titleFont.height()) / 2;
    PlaceOnOneLine({{title, 0}, {listPrice, titleGap}, {discount, 0}}, QPoint(box.x(), top));
    // The price keeps its horizontal place.
    const QFontMetrics priceFont(price->font());
    price->setGeometry(price->x(), top + titleFont.ascent() - priceFont.ascent(), price->width(),
                       priceFont.height());
}

void TListPriceLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    const QString shown = text();
    qsizetype opening = 0;
    while (opening < shown.size() && (shown[opening] == u'(' || shown[opening].isSpace()))
        ++opening;
    if (opening == shown.size())
        return;
    // Where the label put its one line of text, and on it the line of a struck-out font.
    const QFontMetrics fm(font());
    const QRect box =
        QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()),
                            QSize(fm.horizontalAdvance(shown), fm.height()),
                            contentsRect().adjusted(margin(), margin(), -margin(), -margin()));
    const int y = box.top() + fm.ascent() - fm.strikeOutPos();
    QPainter painter(this);
    painter.setPen(QPen(palette().color(foregroundRole()), std::max(1, fm.lineWidth())));
    painter.drawLine(box.left() + fm.horizontalAdvance(shown.left(opening)), y,
                     box.left() + fm.horizontalAdvance(shown) - 1, y);
}

TListPriceLabel* MakeListPriceLabel(QWidget* parent, const QString& name, const QRect& at, int pixels,
                                    const QColor& colour) {
    auto* label = new TListPriceLabel(parent);
    SetUpColorLabel(label, name, at, pixels, false, colour);
    return label;
}

} // namespace kwo
