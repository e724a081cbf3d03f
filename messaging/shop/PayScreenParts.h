#pragma once
// Pieces the selling screens (the shop, the CCTV screen) lay out the same way: their white pages,
// their tab buttons with the chosen caption in white, and the result sentence in three labels.
#include "controls/vkColor.h"

#include <QLabel>
#include <array>
#include <string>
#include <utility>
#include <vector>

class QColor;
class QPoint;
class QRect;
class QWidget;

namespace kwo {

class TComponent;
class TvkImgButton;
class TvkPageControl;
class TvkTabSheet;

// A white page of `pages`.
TvkTabSheet* MakeWhitePage(TComponent* owner, TvkPageControl* pages, const std::string& name);
// A tab button on the "tab_off" / "tab_on" pictures, in radio group `group`.
TvkImgButton* MakeTabPictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                   const QRect& at, const std::string& caption, int group, int tag);
// The caption's colour (white on the chosen tab, black on the others).
void SetCaptionColour(TvkImgButton* button, TColor colour, int height = -14);
// "결제가" "완료" "되었습니다.": each label 4 pixels after the one before, the whole centred in
// `width` at `top`.
void PlaceSentence(const std::array<QLabel*, 3>& labels, int width, int top);
// A sentence told in pieces of their own sizes and colours, read as one line: each shown piece
// follows the one before its gap after it (a word space, or none inside a word), all on the first
// piece's baseline, from `start`.
void PlaceOnOneLine(const std::vector<std::pair<QLabel*, int>>& pieces, QPoint start);
// A product row's "<title>  (<list price>, <discount>)" and its price, read as one line: the list
// price follows the title `titleGap` pixels after it, the discount goes on the list price's
// parenthesis without a gap, and every piece sits on the baseline of the title centred in the box
// it was placed in (the price keeps its horizontal place).
void PlacePriceLine(QLabel* title, QLabel* listPrice, QLabel* discount, QLabel* price, int titleGap);

// The list price of a product row, "(54,000원": struck through from its first figure on. The
// bracket opens the "(list price, discount)" aside around it and is no part of what no longer holds.
class TListPriceLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override;
};
// A list price label in the kit's form font of `pixels`, in `colour`.
TListPriceLabel* MakeListPriceLabel(QWidget* parent, const QString& name, const QRect& at, int pixels,
                                    const QColor& colour);

} // namespace kwo
