#pragma once
// Skin application: ApplySkin walks the components a form owns and has each skinnable control
// replace every value whose resource code is set from the module given for that kind of value.
// A module of 0 (nullptr) leaves that kind of value as the form set it.
#include "controls/vkClasses.h"
#include "platform/ResourceModule.h"

#include <string>

class QPainter;
class QWidget;

namespace kwo {

class ISkinControl : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{962B7EDF-B0AE-44A2-857C-E9264C1C7744}");
    virtual void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                           HMODULE ColorModule) = 0;

protected:
    ~ISkinControl() = default;
};

// Every component owned directly by `Owner`, in ownership order, that answers ISkinControl.
void ApplySkin(TComponent* Owner, HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
               HMODULE ColorModule);
// Every published object property of `Control` handed to the handler its type name selects.
void ApplySkinToObject(TComponent* Control, HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                       HMODULE ColorModule);

void ApplyCaptionProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                          HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);
void ApplyImgBtnProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                         HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);
void ApplyImageProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                        HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);
void ApplyColorsProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                         HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);
void ApplyColorProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                        HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);
void ApplyTabColorsProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                            HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);

// Paints the part of the parent's own background (not its other children) that lies under
// `Control` into `Canvas`, so a see-through control shows what it sits on. With
// `InvalidateParent` the parent is also asked to repaint.
void DrawParentBackground(QWidget* Control, QPainter& Canvas, bool InvalidateParent);

} // namespace kwo
