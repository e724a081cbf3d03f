#pragma once
// The picture buttons of the shell's own forms: a skin picture code for the released state and
// code + "_on" for the hovered and pressed states, the form's Tag, and a caption drawn when the
// skin holds no picture (so a missing skin still leaves usable buttons).
#include "platform/ResourceModule.h"

#include <QAbstractButton>
#include <QImage>
#include <string>

namespace kwo {

class TMainButton : public QAbstractButton {
    Q_OBJECT
public:
    TMainButton(QWidget* parent, const QString& name, const std::string& pictureCode, int tag = 0,
                const QString& caption = {});

    int Tag() const { return TagValue; }
    void SetTag(int tag) { TagValue = tag; }
    const std::string& PictureCode() const { return Code; }
    // Sets the released picture code (pressed: code + "_on") and reloads the pictures.
    void SetPictureCode(const std::string& code, const std::string& pressedCode = {});
    // Loads both pictures from `module`; without a picture the button keeps its size and caption.
    void ApplySkin(HMODULE module);
    bool HasPicture() const { return !Released.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::string Code;
    std::string PressedCode;
    int TagValue = 0;
    QImage Released;
    QImage Pressed;
    // The module the pictures of the current codes were last loaded from.
    HMODULE SkinnedFrom = nullptr;
    bool Hovered = false;
};

} // namespace kwo
