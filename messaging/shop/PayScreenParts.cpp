#include "messaging/shop/PayScreenParts.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"

#include <QFontMetrics>
#include <QLabel>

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

void PlacePriceLine(QLabel* title, QLabel* listPrice, QLabel* discount, QLabel* price, int titleGap) {
    // A label as tall as its font draws its text from its top: its baseline is its top plus the
    // ascent, whatever its size.
    const auto putOn = [](QLabel* label, int baseline) {
        const QFontMetrics fm(label->font());
        label->setGeometry(label->x(), baseline - fm.ascent(), label->width(), fm.height());
    };
    const QRect box = title->geometry();
    title->adjustSize();
    const QFontMetrics fm(title->font());
    const int baseline = box.y() + (box.height() - fm.height()) / 2 + fm.ascent();
    putOn(title, baseline);
    listPrice->adjustSize();
    listPrice->move(title->x() + title->width() + titleGap, listPrice->y());
    putOn(listPrice, baseline);
    discount->adjustSize();
    discount->move(listPrice->x() + listPrice->width(), discount->y());
    putOn(discount, baseline);
    putOn(price, baseline);
}

} // namespace kwo
