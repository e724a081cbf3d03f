/*
 * Carries skin resources into controls. ApplySkin walks the components an owner holds and lets
 * each one that supports ISkinControl skin itself. ApplySkinToObject reads a control's published
 * object properties and sends each one, by its type name, to one of six handlers. Each handler
 * fetches the named property through the interface it expects, loads every value whose code is
 * non-empty from the matching module, and then blanks the property's resource file name.
 * DrawParentBackground stands apart: it paints the parent's background under a widget into that
 * widget's painter.
 */
#include "controls/vkVCLUtils.h"

#include "controls/ResourceLib.h"
#include "controls/vkProperty.h"

#include <QPainter>
#include <QWidget>

namespace kwo {

void ApplySkin(TComponent* Owner, HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
               HMODULE ColorModule) {
    // A null owner skins nothing.
    if (Owner == nullptr)
        return;
    // By index: skinning a control must not be thrown by the list changing under it.
    for (int i = 0; i < Owner->ComponentCount(); ++i)
        if (auto* skin = Supports<ISkinControl>(Owner->Components(i)))
            skin->ApplySkin(FontModule, TextModule, ImageModule, ColorModule);
}

void ApplySkinToObject(TComponent* Control, HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                       HMODULE ColorModule) {
    if (Control == nullptr)
        return;
    using Handler = void (*)(TComponent*, const std::string&, HMODULE, HMODULE, HMODULE, HMODULE);
    // Built once; each entry pairs a published type name with the handler for that kind of
    // property, and a type name not listed here is skipped.
    static const std::pair<const char*, Handler> handlers[] = {
        {"TCaptionProperty", &ApplyCaptionProperty}, {"TImgBtnProperty", &ApplyImgBtnProperty},
        {"TImageProperty", &ApplyImageProperty},     {"TColorsProperty", &ApplyColorsProperty},
        {"TColorProperty", &ApplyColorProperty},     {"TTabColorsProperty", &ApplyTabColorsProperty},
    };
    for (const TPublishedObject& p : Control->PublishedObjects())
        for (const auto& [type, handler] : handlers)
            if (p.TypeName == type) {
                // The handler gets the property's name, not the object, and fetches the object
                // again through the component.
                handler(Control, p.Name, FontModule, TextModule, ImageModule, ColorModule);
                break;
            }
}

namespace {
// Yields null for a null control, and otherwise whatever Supports<I> gives for the object stored
// under PropName; every handler returns early on null, so that property is left untouched.
template <class I> I* PropertyOf(TComponent* Control, const std::string& PropName) {
    return Control ? Supports<I>(Control->GetObjectProp(PropName)) : nullptr;
}

// Needs both a code and a module; with either missing, Target stays as it was. Assign writes into
// the font the property already holds instead of swapping the pointer.
void ApplyFont(HMODULE FontModule, const std::string& Code, TFont* Target) {
    if (!Code.empty() && FontModule != nullptr)
        Target->Assign(*LoadSkinFont(FontModule, Code));
}
} // namespace

void ApplyCaptionProperty(TComponent* Control, const std::string& PropName, HMODULE FontModule,
                          HMODULE TextModule, HMODULE, HMODULE) {
    auto* p = PropertyOf<ICaptionProperty>(Control, PropName);
    if (p == nullptr)
        return;
    // A code without its resource still sets the caption: it becomes empty.
    const std::string code = p->GetCaptionCode();
    if (!code.empty() && TextModule != nullptr)
        p->SetCaption(LoadSkinText(TextModule, code, "MSG"));
    // The three fonts are loaded independently, so a property with only its enabled font code set
    // changes only that font.
    ApplyFont(FontModule, p->GetDisableFontCode(), p->GetDisableFont());
    ApplyFont(FontModule, p->GetEnableFontCode(), p->GetEnableFont());
    ApplyFont(FontModule, p->GetHighLightFontCode(), p->GetHighLightFont());
    // Both resource file names are cleared even when no module was given and nothing was loaded.
    p->SetFontResFileName("");
    p->SetCaptionResFileName("");
}

void ApplyImgBtnProperty(TComponent* Control, const std::string& PropName, HMODULE, HMODULE,
                         HMODULE ImageModule, HMODULE) {
    auto* p = PropertyOf<IImgBtnProperty>(Control, PropName);
    if (p == nullptr)
        return;
    // Without an image module none of the five pictures change, but the file name below is still
    // cleared.
    if (ImageModule != nullptr) {
        const std::pair<std::string, TPicture*> states[] = {
            {p->GetImgEnabledCode(), p->GetImgEnabled()}, {p->GetImgDisabledCode(), p->GetImgDisabled()},
            {p->GetImgFocusedCode(), p->GetImgFocused()}, {p->GetImgDownedCode(), p->GetImgDowned()},
            {p->GetImgOveredCode(), p->GetImgOvered()},
        };
        // A state with an empty code keeps its current picture; LoadSkinPicture writes into the
        // TPicture the getter returned.
        for (const auto& [code, picture] : states)
            if (!code.empty())
                LoadSkinPicture(ImageModule, code, picture);
    }
    p->SetImgResFileName("");
}

void ApplyImageProperty(TComponent* Control, const std::string& PropName, HMODULE, HMODULE,
                        HMODULE ImageModule, HMODULE) {
    auto* p = PropertyOf<IImageProperty>(Control, PropName);
    if (p == nullptr)
        return;
    const std::string code = p->GetImageCode();
    if (!code.empty() && ImageModule != nullptr) {
        // Decoded on a worker beside the window's other pictures, not here one after another; the
        // first drawing takes the result.
        const bool deferredByCaller = TDeferSkinDecoding::Active();
        {
            // Active() is read before this guard exists, so deferredByCaller reflects only the
            // caller. The guard lives only for this one load.
            TDeferSkinDecoding defer;
            LoadSkinPicture(ImageModule, code, p->GetImage());
        }
        // When a caller already defers decoding, starting it is left to that caller; otherwise
        // DecodeAhead is asked for here, for this one picture.
        if (!deferredByCaller)
            p->GetImage()->DecodeAhead();
    }
    p->SetImgResFileName("");
}

void ApplyColorsProperty(TComponent* Control, const std::string& PropName, HMODULE, HMODULE, HMODULE,
                         HMODULE ColorModule) {
    auto* p = PropertyOf<IColorsProperty>(Control, PropName);
    if (p == nullptr)
        return;
    // The check shared by the five colours: a setter is called through its member pointer only
    // when its code is non-empty and a colour module is given.
    auto load = [&](const std::string& code, void (IColorsProperty::*set)(TColor)) {
        if (!code.empty() && ColorModule != nullptr)
            (p->*set)(LoadSkinColor(ColorModule, code));
    };
    load(p->GetOutLineCode(), &IColorsProperty::SetOutLineColor);
    load(p->GetInLineCode(), &IColorsProperty::SetInLineColor);
    load(p->GetOddColorCode(), &IColorsProperty::SetOddColor);
    load(p->GetEvenColorCode(), &IColorsProperty::SetEvenColor);
    load(p->GetFixedColorCode(), &IColorsProperty::SetFixedColor);
    p->SetColResFileName("");
}

void ApplyColorProperty(TComponent* Control, const std::string& PropName, HMODULE, HMODULE, HMODULE,
                        HMODULE ColorModule) {
    auto* p = PropertyOf<IColorProperty>(Control, PropName);
    if (p == nullptr)
        return;
    const std::string code = p->GetColorCode();
    if (!code.empty() && ColorModule != nullptr)
        p->SetColor(LoadSkinColor(ColorModule, code));
    p->SetColResFileName("");
}

void ApplyTabColorsProperty(TComponent* Control, const std::string& PropName, HMODULE, HMODULE, HMODULE,
                            HMODULE ColorModule) {
    auto* p = PropertyOf<ITabColorsProperty>(Control, PropName);
    if (p == nullptr)
        return;
    using I = ITabColorsProperty;
    // Eleven getter and setter pairs, walked in order. Each colour is loaded on its own, so an
    // empty code leaves only that colour as it was.
    const std::pair<std::string (I::*)(), void (I::*)(TColor)> colours[] = {
        {&I::GetTabHighlightCode, &I::SetTabHighlight},
        {&I::GetTabShadowCode, &I::SetTabShadow},
        {&I::GetTabUnSelectedCode, &I::SetTabUnSelected},
        {&I::GetTabBackGroundCode, &I::SetTabBackGround},
        {&I::GetTabFlatLineCode, &I::SetTabFlatLine},
        {&I::GetTabColorCode, &I::SetTabColor},
        {&I::GetTabHotTrackCode, &I::SetTabHotTrack},
        {&I::GetTextDisHighlightCode, &I::SetTextDisHighlight},
        {&I::GetTextDisShadowCode, &I::SetTextDisShadow},
        {&I::GetTextSelectedCode, &I::SetTextSelected},
        {&I::GetTextUnSelectedCode, &I::SetTextUnselected},
    };
    for (const auto& [getCode, set] : colours) {
        const std::string code = (p->*getCode)();
        if (!code.empty() && ColorModule != nullptr)
            (p->*set)(LoadSkinColor(ColorModule, code));
    }
    p->SetColResFileName("");
}

void DrawParentBackground(QWidget* Control, QPainter& Canvas, bool InvalidateParent) {
    if (Control == nullptr)
        return;
    QWidget* parent = Control->parentWidget();
    if (parent == nullptr)
        return;
    // The save and restore pair bounds the clip set below, so the caller's painter state is the
    // same afterwards.
    Canvas.save();
    // The parent's coordinates land on the control; only the parent's client area is drawn.
    const QRect under = QRect(Control->pos(), Control->size()).intersected(parent->rect());
    // A control lying wholly outside its parent's rectangle draws nothing.
    if (!under.isEmpty()) {
        // The rectangle under is in the parent's coordinates and is shifted by the control's
        // position. Take a 50x30 control at (10,20) in a parent 40 wide and tall enough. It gives
        // under = (10,20) 30x30, a clip of (0,0) 30x30 on the control, and a target offset of
        // (0,0). The parent's pixel (10,20) therefore lands on the control's (0,0).
        Canvas.setClipRect(under.translated(-Control->pos()), Qt::IntersectClip);
        parent->render(&Canvas, -Control->pos() + under.topLeft(), QRegion(under),
                       QWidget::DrawWindowBackground);
    }
    Canvas.restore();
    // The original also invalidated some parents here. Qt draws a parent's children over it on
    // every repaint of the parent, so that nudge is never needed, and asking for it from inside
    // a paint would start the paint over and over.
    (void)InvalidateParent;
}

} // namespace kwo
