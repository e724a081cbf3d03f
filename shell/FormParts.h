#pragma once
// Builders the hand-laid screens share, so that they all make their labels and captioned picture
// buttons the same way, in the kit's FormFont.
#include "controls/vkColor.h"
#include "controls/vkGraphics.h"

#include <QRect>
#include <QString>
#include <string>

class QLabel;
class QWidget;

namespace kwo {

class TComponent;
class TvkImgButton;

// A label at `place` in the screens' face.
QLabel* MakeFormLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold = false,
                      const QString& text = {});

// The caption font of a picture button in the screens' face; `height` as the kit's fonts take it
// (negative: pixels).
void SetCaptionFont(TvkImgButton* button, int height, TColor colour);
// A caption centred on the button in that font.
void SetCenteredCaption(TvkImgButton* button, const std::string& caption, int height, TColor colour);

// A picture button at `place` showing the skin picture `picture`, with a centred caption unless
// `caption` is empty.
TvkImgButton* MakePictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                const QRect& place, const std::string& picture,
                                const std::string& caption = {}, int captionHeight = -12,
                                TColor colour = clBlack);

} // namespace kwo
