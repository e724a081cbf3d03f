/*
 * Declares six accessor interfaces, each with its GUID, and six property classes that each
 * implement one of them while deriving from TPersistent for Assign. GetInterface hands out the
 * interface pointer. Getters for fonts, pictures and margins return pointers into the property
 * object, so callers edit the owned value in place and its change hook reports the edit. Setters
 * differ in whether they raise an event: some go through Changed or Fire, while codes and resource
 * file names are mostly plain stores. So a new field needs a deliberate choice between the two.
 */
#pragma once
// The property objects that hold each skinnable value of a kit control beside the resource code
// naming it in the skin module. The skin application reaches them only through the accessor
// interfaces below, looked up by GUID; the owning control learns of every change through OnChange.
#include "controls/vkClasses.h"
#include "controls/vkColor.h"
#include "controls/vkGraphics.h"
#include "controls/vkIProperty.h"

#include <QFont>
#include <QRect>
#include <string>

// Only DrawCaption's parameter uses the painter, so a forward declaration is enough here.
class QPainter;

namespace kwo {

// ---- accessor interfaces (operations in their fixed slot order)

class ICaptionProperty : public IInterface {
public:
    // GetInterface compares requested GUIDs against this ID; TGUID::Parse is constexpr, so the ID
    // is built from the text at compile time.
    static constexpr TGUID IID = TGUID::Parse("{7A4945CA-4711-4549-B049-178FF51F818E}");
    // Setters and getters come in pairs. Declaration order fixes each virtual's slot, so inserting
    // or reordering members changes the layout that callers were built against.
    virtual void SetCaption(const std::string& Value) = 0;
    virtual std::string GetCaption() = 0;
    virtual void SetEnableFont(const TFont& Value) = 0;
    // Font, picture and margin getters return pointers to the property object's own members, which
    // live as long as that object does.
    virtual TFont* GetEnableFont() = 0;
    virtual void SetDisableFont(const TFont& Value) = 0;
    virtual TFont* GetDisableFont() = 0;
    virtual void SetHighLightFont(const TFont& Value) = 0;
    virtual TFont* GetHighLightFont() = 0;
    virtual void SetDisableFontCode(const std::string& Value) = 0;
    virtual std::string GetDisableFontCode() = 0;
    virtual void SetEnableFontCode(const std::string& Value) = 0;
    virtual std::string GetEnableFontCode() = 0;
    virtual void SetHighLightFontCode(const std::string& Value) = 0;
    virtual std::string GetHighLightFontCode() = 0;
    virtual void SetFontResFileName(const std::string& Value) = 0;
    virtual std::string GetFontResFileName() = 0;
    virtual void SetCaptionCode(const std::string& Value) = 0;
    virtual std::string GetCaptionCode() = 0;
    virtual void SetCaptionResFileName(const std::string& Value) = 0;
    virtual std::string GetCaptionResFileName() = 0;
    virtual void SetMargin(const TMargin& Value) = 0;
    virtual TMargin* GetMargin() = 0;
    virtual void SetShadowColor(TColor Value) = 0;
    virtual TColor GetShadowColor() = 0;
    // The implementation ignores depths of zero or less.
    virtual void SetShadowDepth(int32_t Value) = 0;
    virtual int32_t GetShadowDepth() = 0;
    virtual void SetCaptionStyle(TCaptionStyle Value) = 0;
    virtual TCaptionStyle GetCaptionStyle() = 0;
    virtual void SetMultiLine(bool Value) = 0;
    virtual bool GetMultiLine() = 0;

protected:
    // The destructor is protected and non-virtual, so no one can delete the object through an
    // interface pointer; its lifetime stays with the owning control.
    ~ICaptionProperty() = default;
};

class IImgBtnProperty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{D246E069-9772-45B8-BA94-ABA8AE2AC30A}");
// Expands to four slots per state, in the order set picture, set code, get picture, get code. The
// five states below give twenty slots before the resource file pair.
#define KWO_IMGBTN_STATE(S)                                                                                  \
    virtual void SetImg##S(const TPicture& Value) = 0;                                                       \
    virtual void SetImg##S##Code(const std::string& Value) = 0;                                              \
    virtual TPicture* GetImg##S() = 0;                                                                       \
    virtual std::string GetImg##S##Code() = 0;
    // The order of the states here is part of the slot order.
    KWO_IMGBTN_STATE(Enabled)
    KWO_IMGBTN_STATE(Disabled)
    KWO_IMGBTN_STATE(Focused)
    KWO_IMGBTN_STATE(Overed)
    KWO_IMGBTN_STATE(Downed)
#undef KWO_IMGBTN_STATE
    virtual void SetImgResFileName(const std::string& Value) = 0;
    virtual std::string GetImgResFileName() = 0;

protected:
    ~IImgBtnProperty() = default;
};

class IImageProperty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{BE945B36-D76B-4779-BEDE-28ECB54A6A7B}");
    virtual void SetImage(const TPicture& Value) = 0;
    virtual void SetImageCode(const std::string& Value) = 0;
    virtual TPicture* GetImage() = 0;
    virtual std::string GetImageCode() = 0;
    virtual void SetImgResFileName(const std::string& Value) = 0;
    virtual std::string GetImgResFileName() = 0;

protected:
    ~IImageProperty() = default;
};

class IColorsProperty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{CF99B568-A4C3-4B0F-87E6-A48500A44423}");
    virtual void SetOutLineColor(TColor Value) = 0;
    virtual TColor GetOutLineColor() = 0;
    virtual void SetInLineColor(TColor Value) = 0;
    virtual TColor GetInLineColor() = 0;
    virtual void SetOutLineStyle(TPenStyle Value) = 0;
    virtual TPenStyle GetOutLineStyle() = 0;
    virtual void SetInLineStyle(TPenStyle Value) = 0;
    virtual TPenStyle GetInLineStyle() = 0;
    virtual void SetColResFileName(const std::string& Value) = 0;
    virtual std::string GetColResFileName() = 0;
    virtual void SetOutLineCode(const std::string& Value) = 0;
    virtual std::string GetOutLineCode() = 0;
    virtual void SetInLineCode(const std::string& Value) = 0;
    virtual std::string GetInLineCode() = 0;
    virtual void SetOddColor(TColor Value) = 0;
    virtual TColor GetOddColor() = 0;
    virtual void SetEvenColor(TColor Value) = 0;
    virtual TColor GetEvenColor() = 0;
    virtual void SetFixedColor(TColor Value) = 0;
    virtual TColor GetFixedColor() = 0;
    // Here the three code getters come before their setters, unlike the getter and setter pairs
    // above; this order is part of the layout.
    virtual std::string GetEvenColorCode() = 0;
    virtual std::string GetFixedColorCode() = 0;
    virtual std::string GetOddColorCode() = 0;
    virtual void SetEvenColorCode(const std::string& Value) = 0;
    virtual void SetFixedColorCode(const std::string& Value) = 0;
    virtual void SetOddColorCode(const std::string& Value) = 0;

protected:
    ~IColorsProperty() = default;
};

class IColorProperty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{DFCA6DDD-72FA-4B98-9969-764BE64EE536}");
    // In this interface all the setters come first and the getters last.
    virtual void SetColor(TColor Value) = 0;
    virtual void SetColResFileName(const std::string& Value) = 0;
    virtual void SetColorCode(const std::string& Value) = 0;
    virtual TColor GetColor() = 0;
    virtual std::string GetColorCode() = 0;
    virtual std::string GetColResFileName() = 0;

protected:
    ~IColorProperty() = default;
};

class ITabColorsProperty : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{FACBE77D-C89E-4FD8-ADC0-A81724DA2950}");
    // Each tab or text colour takes four slots, in the order get colour, set colour, get code, set
    // code; the resource file pair comes last.
    virtual TColor GetTabHighlight() = 0;
    virtual void SetTabHighlight(TColor Value) = 0;
    virtual std::string GetTabHighlightCode() = 0;
    virtual void SetTabHighlightCode(const std::string& Value) = 0;
    virtual TColor GetTabShadow() = 0;
    virtual void SetTabShadow(TColor Value) = 0;
    virtual std::string GetTabShadowCode() = 0;
    virtual void SetTabShadowCode(const std::string& Value) = 0;
    virtual TColor GetTabUnSelected() = 0;
    virtual void SetTabUnSelected(TColor Value) = 0;
    virtual std::string GetTabUnSelectedCode() = 0;
    virtual void SetTabUnSelectedCode(const std::string& Value) = 0;
    virtual TColor GetTabBackGround() = 0;
    virtual void SetTabBackGround(TColor Value) = 0;
    virtual std::string GetTabBackGroundCode() = 0;
    virtual void SetTabBackGroundCode(const std::string& Value) = 0;
    virtual TColor GetTabFlatLine() = 0;
    virtual void SetTabFlatLine(TColor Value) = 0;
    virtual std::string GetTabFlatLineCode() = 0;
    virtual void SetTabFlatLineCode(const std::string& Value) = 0;
    virtual TColor GetTabColor() = 0;
    virtual void SetTabColor(TColor Value) = 0;
    virtual std::string GetTabColorCode() = 0;
    virtual void SetTabColorCode(const std::string& Value) = 0;
    virtual TColor GetTabHotTrack() = 0;
    virtual void SetTabHotTrack(TColor Value) = 0;
    virtual std::string GetTabHotTrackCode() = 0;
    virtual void SetTabHotTrackCode(const std::string& Value) = 0;
    virtual TColor GetTextDisHighlight() = 0;
    virtual void SetTextDisHighlight(TColor Value) = 0;
    virtual std::string GetTextDisHighlightCode() = 0;
    virtual void SetTextDisHighlightCode(const std::string& Value) = 0;
    virtual TColor GetTextDisShadow() = 0;
    virtual void SetTextDisShadow(TColor Value) = 0;
    virtual std::string GetTextDisShadowCode() = 0;
    virtual void SetTextDisShadowCode(const std::string& Value) = 0;
    virtual TColor GetTextUnselected() = 0;
    virtual void SetTextUnselected(TColor Value) = 0;
    // The code accessors spell UnSelected with a capital S while the colour accessors use
    // Unselected, so each must be called by its name as declared.
    virtual std::string GetTextUnSelectedCode() = 0;
    virtual void SetTextUnSelectedCode(const std::string& Value) = 0;
    virtual TColor GetTextSelected() = 0;
    virtual void SetTextSelected(TColor Value) = 0;
    virtual std::string GetTextSelectedCode() = 0;
    virtual void SetTextSelectedCode(const std::string& Value) = 0;
    virtual std::string GetColResFileName() = 0;
    virtual void SetColResFileName(const std::string& Value) = 0;

protected:
    ~ITabColorsProperty() = default;
};

// ---- property classes

// A button's caption: the text, its three fonts, alignment, margins and shadow.
class TCaptionProperty : public TPersistent, public ICaptionProperty {
public:
    // The constructor sets the three font colours and hooks the fonts' and the margin's change
    // events.
    TCaptionProperty();
    // Copying is disabled because the constructor's change handlers capture this; Assign is the
    // way to copy values between objects.
    TCaptionProperty(const TCaptionProperty&) = delete;
    TCaptionProperty& operator=(const TCaptionProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    // Copies only from another TCaptionProperty; any other source is ignored.
    void Assign(const TPersistent& Source) override;

    THorizon GetHorizon() const { return FHorizon; }
    void SetHorizon(THorizon Value);
    TVertical GetVertical() const { return FVertical; }
    void SetVertical(TVertical Value);
    // The highlight flag is a plain field: setting it fires no event, and DrawCaption uses the
    // highlight font only while it is true.
    bool GetHighLight() const { return FHighLight; }
    void SetHighLight(bool Value) { FHighLight = Value; }

    void SetCaption(const std::string& Value) override;
    std::string GetCaption() override { return FCaption; }
    // Font setters copy the value into the owned font; any event then comes through that font's
    // own change handler.
    void SetEnableFont(const TFont& Value) override { FEnableFont.Assign(Value); }
    TFont* GetEnableFont() override { return &FEnableFont; }
    void SetDisableFont(const TFont& Value) override { FDisableFont.Assign(Value); }
    TFont* GetDisableFont() override { return &FDisableFont; }
    void SetHighLightFont(const TFont& Value) override { FHighLightFont.Assign(Value); }
    TFont* GetHighLightFont() override { return &FHighLightFont; }
    void SetDisableFontCode(const std::string& Value) override;
    std::string GetDisableFontCode() override { return FDisableFontCode; }
    void SetEnableFontCode(const std::string& Value) override;
    std::string GetEnableFontCode() override { return FEnableFontCode; }
    // Unlike the enable and disable font codes, the highlight code, the font resource file and the
    // caption resource file are stored without an OnChange.
    void SetHighLightFontCode(const std::string& Value) override { FHighLightFontCode = Value; }
    std::string GetHighLightFontCode() override { return FHighLightFontCode; }
    void SetFontResFileName(const std::string& Value) override { FFontResFileName = Value; }
    std::string GetFontResFileName() override { return FFontResFileName; }
    void SetCaptionCode(const std::string& Value) override;
    std::string GetCaptionCode() override { return FCaptionCode; }
    void SetCaptionResFileName(const std::string& Value) override { FCaptionResFileName = Value; }
    std::string GetCaptionResFileName() override { return FCaptionResFileName; }
    void SetMargin(const TMargin& Value) override { FMargin.Assign(Value); }
    TMargin* GetMargin() override { return &FMargin; }
    void SetShadowColor(TColor Value) override;
    TColor GetShadowColor() override { return FShadowColor; }
    // Ignores zero and negative depths.
    void SetShadowDepth(int32_t Value) override;
    int32_t GetShadowDepth() override { return FShadowDepth; }
    void SetCaptionStyle(TCaptionStyle Value) override;
    TCaptionStyle GetCaptionStyle() override { return FCaptionStyle; }
    void SetMultiLine(bool Value) override;
    bool GetMultiLine() override { return FMultiLine; }

    // Draws the caption into Rect shrunk by Margin; XOffset and YOffset move its top-left corner
    // (a pressed button passes YOffset 2). AWidth and AHeight are accepted and not used.
    void DrawCaption(QPainter& Canvas, const QRect& Rect, int XOffset, int YOffset, int AWidth, int AHeight,
                     bool AEnabled, bool AHighlighted);
    // The width the caption needs in `CanvasFont` (the widest line of a multi-line caption),
    // margins included.
    int CaptionWidth(const QFont& CanvasFont);
    // Measures with the enabled font, whichever font the caption is drawn in.
    int CaptionWidth() { return CaptionWidth(FEnableFont.ToQFont()); }

    // Raised with this object as the sender after a setter that calls Changed, or after an edit to
    // a hooked font or to the margin.
    TNotifyEvent OnChange;

private:
    void Changed();
    std::string FCaption;
    std::string FCaptionCode;
    std::string FCaptionResFileName;
    TCaptionStyle FCaptionStyle = TCaptionStyle::csNone;
    TFont FEnableFont;
    TFont FDisableFont;
    TFont FHighLightFont;
    std::string FFontResFileName;
    std::string FEnableFontCode;
    std::string FDisableFontCode;
    std::string FHighLightFontCode;
    // The defaults are left-aligned, vertically centred and single-line, with no caption style, a
    // white shadow of depth 2 and the highlight off.
    THorizon FHorizon = THorizon::thLeftJustify;
    TMargin FMargin;
    bool FMultiLine = false;
    TVertical FVertical = TVertical::tvCenter;
    TColor FShadowColor = clWhite;
    int32_t FShadowDepth = 2;
    bool FHighLight = false;
};

// The five state pictures of a picture button with their codes and the stretch area.
class TImgBtnProperty : public TPersistent, public IImgBtnProperty {
public:
    // The constructor sets the stretch-area defaults and hooks all five pictures and the stretch
    // area to Changed.
    TImgBtnProperty();
    TImgBtnProperty(const TImgBtnProperty&) = delete;
    TImgBtnProperty& operator=(const TImgBtnProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void Assign(const TPersistent& Source) override;

// This macro has the same name as the one in the interface and is redefined to give each state its
// overrides. Picture setters copy into the owned picture, and code setters store the text without
// an event.
#define KWO_IMGBTN_STATE(S)                                                                                  \
    void SetImg##S(const TPicture& Value) override {                                                         \
        FImg##S.Assign(Value);                                                                               \
    }                                                                                                        \
    void SetImg##S##Code(const std::string& Value) override {                                                \
        FImg##S##Code = Value;                                                                               \
    }                                                                                                        \
    TPicture* GetImg##S() override {                                                                         \
        return &FImg##S;                                                                                     \
    }                                                                                                        \
    std::string GetImg##S##Code() override {                                                                 \
        return FImg##S##Code;                                                                                \
    }
    // Lists the states in the same order as the interface, so each override lines up with its
    // slot.
    KWO_IMGBTN_STATE(Enabled)
    KWO_IMGBTN_STATE(Disabled)
    KWO_IMGBTN_STATE(Focused)
    KWO_IMGBTN_STATE(Overed)
    KWO_IMGBTN_STATE(Downed)
#undef KWO_IMGBTN_STATE
    void SetImgResFileName(const std::string& Value) override {
        FImgResFileName = Value;
    }
    std::string GetImgResFileName() override {
        return FImgResFileName;
    }

    // The stretch area is not part of the interface. GetStretchArea returns the live margin, and
    // edits to it reach OnChange through the constructor's hook.
    TMargin* GetStretchArea() {
        return &FStretchArea;
    }
    void SetStretchArea(const TMargin& Value) {
        FStretchArea.Assign(Value);
    }

    // Fires only through the hooked pictures and stretch area; no setter in this class calls
    // Changed.
    TNotifyEvent OnChange;

private:
    void Changed();
    TPicture FImgEnabled;
    TPicture FImgDisabled;
    TPicture FImgFocused;
    TPicture FImgOvered;
    TPicture FImgDowned;
    std::string FImgEnabledCode;
    std::string FImgDisabledCode;
    std::string FImgFocusedCode;
    std::string FImgOveredCode;
    std::string FImgDownedCode;
    std::string FImgResFileName;
    TMargin FStretchArea;
};

// One picture and its code.
class TImageProperty : public TPersistent, public IImageProperty {
public:
    // Hooks the picture's change event so that it raises OnChange.
    TImageProperty();
    TImageProperty(const TImageProperty&) = delete;
    TImageProperty& operator=(const TImageProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void Assign(const TPersistent& Source) override;

    void SetImage(const TPicture& Value) override { FImage.Assign(Value); }
    void SetImageCode(const std::string& Value) override { FImageCode = Value; }
    TPicture* GetImage() override { return &FImage; }
    std::string GetImageCode() override { return FImageCode; }
    void SetImgResFileName(const std::string& Value) override { FImgResFileName = Value; }
    std::string GetImgResFileName() override { return FImgResFileName; }

    // The picture of a property object that may be missing: none rather than a failure.
    static TPicture* ImageOf(TImageProperty* Property) { return Property ? &Property->FImage : nullptr; }

    // Raised only by changes of the picture; the code and resource file name change without an
    // event.
    TNotifyEvent OnChange;

private:
    TPicture FImage;
    std::string FImageCode;
    std::string FImgResFileName;
};

// The line and band colours of a table line, with line widths and pen styles.
class TColorsProperty : public TPersistent, public IColorsProperty {
public:
    // Default-constructed with no owned members hooked, so events come only from its setters.
    TColorsProperty() = default;
    TColorsProperty(const TColorsProperty&) = delete;
    TColorsProperty& operator=(const TColorsProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void Assign(const TPersistent& Source) override;

    void SetOutLineColor(TColor Value) override;
    TColor GetOutLineColor() override { return FOutLineColor; }
    void SetInLineColor(TColor Value) override;
    TColor GetInLineColor() override { return FInLineColor; }
    void SetOutLineStyle(TPenStyle Value) override;
    TPenStyle GetOutLineStyle() override { return FOutLineStyle; }
    void SetInLineStyle(TPenStyle Value) override;
    TPenStyle GetInLineStyle() override { return FInLineStyle; }
    void SetColResFileName(const std::string& Value) override { FColResFileName = Value; }
    std::string GetColResFileName() override { return FColResFileName; }
    // Codes and the resource file name are plain stores without an event.
    void SetOutLineCode(const std::string& Value) override { FOutLineCode = Value; }
    std::string GetOutLineCode() override { return FOutLineCode; }
    void SetInLineCode(const std::string& Value) override { FInLineCode = Value; }
    std::string GetInLineCode() override { return FInLineCode; }
    void SetOddColor(TColor Value) override;
    TColor GetOddColor() override { return FOddColor; }
    void SetEvenColor(TColor Value) override;
    TColor GetEvenColor() override { return FEvenColor; }
    void SetFixedColor(TColor Value) override;
    TColor GetFixedColor() override { return FFixedColor; }
    std::string GetEvenColorCode() override { return FEvenColorCode; }
    std::string GetFixedColorCode() override { return FFixedColorCode; }
    std::string GetOddColorCode() override { return FOddColorCode; }
    void SetEvenColorCode(const std::string& Value) override { FEvenColorCode = Value; }
    void SetFixedColorCode(const std::string& Value) override { FFixedColorCode = Value; }
    void SetOddColorCode(const std::string& Value) override { FOddColorCode = Value; }

    // The line widths are not part of the interface, and their setters reject values below one.
    int32_t GetOutLineDepth() const { return FOutLineDepth; }
    void SetOutLineDepth(int32_t Value);
    int32_t GetInLineDepth() const { return FInLineDepth; }
    void SetInLineDepth(int32_t Value);

    TNotifyEvent OnChange;

private:
    void Changed();
    // The outline and inline defaults are black, depth 1 and solid.
    TColor FOutLineColor = clBlack;
    TColor FInLineColor = clBlack;
    std::string FOutLineCode;
    std::string FInLineCode;
    int32_t FOutLineDepth = 1;
    int32_t FInLineDepth = 1;
    TPenStyle FOutLineStyle = TPenStyle::psSolid;
    TPenStyle FInLineStyle = TPenStyle::psSolid;
    std::string FColResFileName;
    TColor FFixedColor = 0x808080;
    TColor FEvenColor = clWhite;
    TColor FOddColor = 0xA4A0A0;
    std::string FEvenColorCode;
    std::string FFixedColorCode;
    std::string FOddColorCode;
};

// One colour and its code (a tab page's background).
class TColorProperty : public TPersistent, public IColorProperty {
public:
    TColorProperty() = default;
    TColorProperty(const TColorProperty&) = delete;
    TColorProperty& operator=(const TColorProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void Assign(const TPersistent& Source) override;

    // The only setter here that fires OnChange; the code and resource file are stored without an
    // event.
    void SetColor(TColor Value) override;
    void SetColResFileName(const std::string& Value) override { FColResFileName = Value; }
    void SetColorCode(const std::string& Value) override { FColorCode = Value; }
    TColor GetColor() override { return FColor; }
    std::string GetColorCode() override { return FColorCode; }
    std::string GetColResFileName() override { return FColResFileName; }

    TNotifyEvent OnChange;

private:
    TColor FColor = clWhite;
    std::string FColorCode;
    std::string FColResFileName;
};

// The colours of a tab row. Background, flat line and tab colour changes have events of their
// own so the tab control can redo only what they affect.
class TTabColorsProperty : public TPersistent, public ITabColorsProperty {
public:
    TTabColorsProperty() = default;
    TTabColorsProperty(const TTabColorsProperty&) = delete;
    TTabColorsProperty& operator=(const TTabColorsProperty&) = delete;
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void Assign(const TPersistent& Source) override;

    TColor GetTabHighlight() override { return FTabHighlight; }
    void SetTabHighlight(TColor Value) override;
    std::string GetTabHighlightCode() override { return FTabHighlightCode; }
    void SetTabHighlightCode(const std::string& Value) override { FTabHighlightCode = Value; }
    TColor GetTabShadow() override { return FTabShadow; }
    void SetTabShadow(TColor Value) override;
    std::string GetTabShadowCode() override { return FTabShadowCode; }
    void SetTabShadowCode(const std::string& Value) override { FTabShadowCode = Value; }
    TColor GetTabUnSelected() override { return FTabUnSelected; }
    void SetTabUnSelected(TColor Value) override;
    std::string GetTabUnSelectedCode() override { return FTabUnSelectedCode; }
    void SetTabUnSelectedCode(const std::string& Value) override { FTabUnSelectedCode = Value; }
    TColor GetTabBackGround() override { return FTabBackGround; }
    void SetTabBackGround(TColor Value) override;
    std::string GetTabBackGroundCode() override { return FTabBackGroundCode; }
    void SetTabBackGroundCode(const std::string& Value) override { FTabBackGroundCode = Value; }
    TColor GetTabFlatLine() override { return FTabFlatLine; }
    void SetTabFlatLine(TColor Value) override;
    std::string GetTabFlatLineCode() override { return FTabFlatLineCode; }
    void SetTabFlatLineCode(const std::string& Value) override { FTabFlatLineCode = Value; }
    TColor GetTabColor() override { return FTabColor; }
    void SetTabColor(TColor Value) override;
    std::string GetTabColorCode() override { return FTabColorCode; }
    void SetTabColorCode(const std::string& Value) override { FTabColorCode = Value; }
    TColor GetTabHotTrack() override { return FTabHotTrack; }
    void SetTabHotTrack(TColor Value) override;
    std::string GetTabHotTrackCode() override { return FTabHotTrackCode; }
    void SetTabHotTrackCode(const std::string& Value) override { FTabHotTrackCode = Value; }
    TColor GetTextDisHighlight() override { return FTextDisHighlight; }
    void SetTextDisHighlight(TColor Value) override;
    std::string GetTextDisHighlightCode() override { return FTextDisHighlightCode; }
    void SetTextDisHighlightCode(const std::string& Value) override { FTextDisHighlightCode = Value; }
    TColor GetTextDisShadow() override { return FTextDisShadow; }
    void SetTextDisShadow(TColor Value) override;
    std::string GetTextDisShadowCode() override { return FTextDisShadowCode; }
    void SetTextDisShadowCode(const std::string& Value) override { FTextDisShadowCode = Value; }
    TColor GetTextUnselected() override { return FTextUnselected; }
    void SetTextUnselected(TColor Value) override;
    std::string GetTextUnSelectedCode() override { return FTextUnSelectedCode; }
    void SetTextUnSelectedCode(const std::string& Value) override { FTextUnSelectedCode = Value; }
    TColor GetTextSelected() override { return FTextSelected; }
    void SetTextSelected(TColor Value) override;
    std::string GetTextSelectedCode() override { return FTextSelectedCode; }
    void SetTextSelectedCode(const std::string& Value) override { FTextSelectedCode = Value; }
    std::string GetColResFileName() override { return FColResFileName; }
    void SetColResFileName(const std::string& Value) override { FColResFileName = Value; }

    // The flat adjustment is not part of the interface, and its changes raise OnFlatLineChange.
    int32_t GetTabFlatAdjustment() const { return FTabFlatAdjustment; }
    void SetTabFlatAdjustment(int32_t Value);

    // OnChange covers highlight, shadow, unselected, hot-track and the four text colours. The
    // other three events cover the background, the flat line with its adjustment, and the tab
    // colour. Each event fires alone: a background change does not also raise OnChange.
    TNotifyEvent OnChange;
    TNotifyEvent OnBackGroundChange;
    TNotifyEvent OnFlatLineChange;
    TNotifyEvent OnTabColorChange;

private:
    // Hides the namespace-level Fire inside the class, which is why the definition qualifies its
    // call.
    void Fire(const TNotifyEvent& Event);
    // The defaults are system colour constants.
    TColor FTabHighlight = clHighlight;
    std::string FTabHighlightCode;
    TColor FTabShadow = clBtnFace;
    std::string FTabShadowCode;
    TColor FTabUnSelected = clWindow;
    std::string FTabUnSelectedCode;
    TColor FTabBackGround = clBtnFace;
    std::string FTabBackGroundCode;
    TColor FTabFlatLine = clBtnShadow;
    std::string FTabFlatLineCode;
    TColor FTabColor = clBtnFace;
    std::string FTabColorCode;
    TColor FTabHotTrack = clHighlight;
    std::string FTabHotTrackCode;
    TColor FTextDisHighlight = clBtnHighlight;
    std::string FTextDisHighlightCode;
    TColor FTextDisShadow = clBtnShadow;
    std::string FTextDisShadowCode;
    TColor FTextUnselected = clBtnText;
    std::string FTextUnSelectedCode;
    TColor FTextSelected = clBtnText;
    std::string FTextSelectedCode;
    int32_t FTabFlatAdjustment = 0;
    std::string FColResFileName;
};

} // namespace kwo
