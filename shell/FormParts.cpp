/*
 * Builds labels and captioned picture buttons for the hand-laid screens. MakePictureButton sets
 * the name, bounds and skin picture, then adds a centred caption through SetCenteredCaption, which
 * sets the text and alignment before SetCaptionFont styles it.
 */
#include "shell/FormParts.h"

#include "controls/vkGraphics.h"
#include "controls/vkImgButton.h"
#include "controls/vkProperty.h"

#include <QLabel>

namespace kwo {

QLabel* MakeFormLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold,
                      const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setFont(FormFont(pixels, bold));
    return label;
}

void SetCaptionFont(TvkImgButton* button, int height, TColor colour) {
    // Only the enabled-state font is changed, so any other caption state keeps the kit's font.
    TFont* font = button->Captions()->GetEnableFont();
    font->SetName("맑은 고딕");
    font->SetHeight(height);
    font->SetColor(colour);
}

void SetCenteredCaption(TvkImgButton* button, const std::string& caption, int height, TColor colour) {
    button->Captions()->SetCaption(caption);
    button->Captions()->SetHorizon(THorizon::thCenter);
    button->Captions()->SetVertical(TVertical::tvCenter);
    SetCaptionFont(button, height, colour);
}

TvkImgButton* MakePictureButton(TComponent* owner, QWidget* parent, const std::string& name,
                                const QRect& place, const std::string& picture, const std::string& caption,
                                int captionHeight, TColor colour) {
    auto* button = new TvkImgButton(owner, parent);
    button->SetName(name);
    button->SetBounds(place.x(), place.y(), place.width(), place.height());
    button->ButtonImg()->SetImgEnabledCode(picture);
    // With an empty caption, the caption and its font are left untouched, so `captionHeight` and
    // `colour` have no effect.
    if (!caption.empty())
        SetCenteredCaption(button, caption, captionHeight, colour);
    return button;
}

} // namespace kwo
