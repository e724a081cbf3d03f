#include "uMainButton.h"

#include "controls/ResourceLib.h"
#include "controls/vkGraphics.h"

#include <QPainter>

namespace kwo {

TMainButton::TMainButton(QWidget* parent, const QString& name, const std::string& pictureCode, int tag,
                         const QString& caption)
    : QAbstractButton(parent), Code(pictureCode), PressedCode(pictureCode + "_on"), TagValue(tag) {
    setObjectName(name);
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void TMainButton::SetPictureCode(const std::string& code, const std::string& pressedCode) {
    Code = code;
    PressedCode = pressedCode.empty() ? code + "_on" : pressedCode;
    SkinnedFrom = nullptr;
}

void TMainButton::ApplySkin(HMODULE module) {
    // The window re-applies its skin several times while it starts; decoding the same pictures
    // from the same module again only costs start-up time.
    if (!module || module == SkinnedFrom)
        return;
    SkinnedFrom = module;
    TPicture picture;
    if (LoadSkinPicture(module, Code, &picture)) {
        Released = picture.DrawImage();
        if (size().isEmpty() || size() == QSize(100, 30))
            resize(Released.size());
    }
    TPicture pressed;
    if (LoadSkinPicture(module, PressedCode, &pressed))
        Pressed = pressed.DrawImage();
    update();
}

void TMainButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& shown = ((isDown() || isChecked() || Hovered) && !Pressed.isNull()) ? Pressed : Released;
    if (!shown.isNull()) {
        p.drawImage(rect(), shown);
        return;
    }
    // No skin picture: a flat face with the caption (or the picture code) keeps the button usable.
    p.fillRect(rect(), isDown() || Hovered ? QColor(0xE0, 0xE8, 0xF0) : QColor(0xF4, 0xF4, 0xF4));
    p.setPen(QColor(0xB0, 0xB0, 0xB0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, text().isEmpty() ? QString::fromStdString(Code) : text());
}

void TMainButton::enterEvent(QEnterEvent* event) {
    Hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TMainButton::leaveEvent(QEvent* event) {
    Hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace kwo
