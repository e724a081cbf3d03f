/*
 * Implements the skinnable property objects. Each setter stores a value and, when SetField reports
 * that it changed, raises the object's OnChange; tab colours raise one of several events instead.
 * Constructors route the change events of owned fonts, pictures and margins into the same path.
 * Assign copies field by field from another object of the exact same class, using the setters
 * where notification is wanted. GetInterface hands the skin application each object's accessor
 * interface. TCaptionProperty also turns its settings into the platform's text flags to draw and
 * measure the caption.
 */
#include "controls/vkProperty.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>

namespace kwo {

namespace {
// Answers the object's own interfaces: IInterface and its accessor interface.
template <class I, class T> bool AnswerInterface(T* self, const TGUID& iid, void** obj) {
    // Matches the class's own interface or the base IInterface. The static_cast to I* adjusts the
    // pointer to the interface subobject, which under multiple inheritance need not share the
    // address of the TPersistent base, so callers must use *obj rather than the object's own
    // address.
    if (iid == I::IID || iid == IID_IInterface) {
        *obj = static_cast<I*>(self);
        return true;
    }
    *obj = nullptr;
    // On any other GUID *obj is cleared, so a caller that ignores the result gets nullptr rather
    // than an old value.
    return false;
}

void Fire(const TNotifyEvent& Event, TObject* Sender) {
    // An unset handler is skipped, so firing before anyone subscribes does nothing.
    if (Event)
        Event(Sender);
}
} // namespace

// ---- TCaptionProperty

TCaptionProperty::TCaptionProperty() {
    FEnableFont.SetColor(clBlack);
    FDisableFont.SetColor(TColor(0x333333));
    FHighLightFont.SetColor(clRed);
    // One handler forwards changes of the three fonts and the margin to Changed, so edits made
    // through the GetEnableFont or GetMargin pointers also reach OnChange. The lambda captures
    // this, and copying the object is disabled in the class.
    auto changed = [this](TObject*) { Changed(); };
    FEnableFont.OnChange = changed;
    FDisableFont.OnChange = changed;
    FHighLightFont.OnChange = changed;
    FMargin.OnChange = changed;
}

bool TCaptionProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<ICaptionProperty>(this, iid, obj);
}

void TCaptionProperty::Changed() {
    Fire(OnChange, this);
}

void TCaptionProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TCaptionProperty*>(&Source);
    // A source of any other class, or this very object, is ignored without error.
    if (s == nullptr || s == this)
        return;
    // Fields copied through their setters raise OnChange one by one as they differ, so a handler
    // can run while later fields still hold old values. The resource file names, the highlight
    // code and the highlight flag are copied without an event.
    SetHorizon(s->FHorizon);
    SetVertical(s->FVertical);
    SetCaption(s->FCaption);
    SetCaptionCode(s->FCaptionCode);
    FCaptionResFileName = s->FCaptionResFileName;
    SetCaptionStyle(s->FCaptionStyle);
    // The font and margin Assign calls notify only through the OnChange handlers hooked in the
    // constructor.
    FEnableFont.Assign(s->FEnableFont);
    FDisableFont.Assign(s->FDisableFont);
    FHighLightFont.Assign(s->FHighLightFont);
    FFontResFileName = s->FFontResFileName;
    SetDisableFontCode(s->FDisableFontCode);
    SetEnableFontCode(s->FEnableFontCode);
    FHighLightFontCode = s->FHighLightFontCode;
    FHighLight = s->FHighLight;
    FMargin.Assign(s->FMargin);
    SetShadowColor(s->FShadowColor);
    SetShadowDepth(s->FShadowDepth);
    SetMultiLine(s->FMultiLine);
}

void TCaptionProperty::SetHorizon(THorizon Value) {
    if (SetField(FHorizon, Value))
        Changed();
}
void TCaptionProperty::SetVertical(TVertical Value) {
    if (SetField(FVertical, Value))
        Changed();
}
void TCaptionProperty::SetCaption(const std::string& Value) {
    if (SetField(FCaption, Value))
        Changed();
}
void TCaptionProperty::SetCaptionCode(const std::string& Value) {
    if (SetField(FCaptionCode, Value))
        Changed();
}
void TCaptionProperty::SetDisableFontCode(const std::string& Value) {
    if (SetField(FDisableFontCode, Value))
        Changed();
}
void TCaptionProperty::SetEnableFontCode(const std::string& Value) {
    if (SetField(FEnableFontCode, Value))
        Changed();
}
void TCaptionProperty::SetShadowColor(TColor Value) {
    if (SetField(FShadowColor, Value))
        Changed();
}
void TCaptionProperty::SetShadowDepth(int32_t Value) {
    // Zero or negative depths are ignored and keep the previous depth; the && stops before
    // SetField, so no event fires.
    if (Value > 0 && SetField(FShadowDepth, Value))
        Changed();
}
void TCaptionProperty::SetCaptionStyle(TCaptionStyle Value) {
    if (SetField(FCaptionStyle, Value))
        Changed();
}
void TCaptionProperty::SetMultiLine(bool Value) {
    if (SetField(FMultiLine, Value))
        Changed();
}

namespace {
QStringList TextLines(const QString& s) {
    QString t = s;
    // CRLF is replaced before lone CRs. In the other order each CRLF would become two breaks, so
    // "a\r\nb" would split into three lines with an empty one between instead of two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}
} // namespace

void TCaptionProperty::DrawCaption(QPainter& Canvas, const QRect& Rect, int XOffset, int YOffset, int, int,
                                   bool AEnabled, bool AHighlighted) {
    const QString text = QString::fromStdString(FCaption);
    // A disabled caption always uses the disabled font. The highlight font is used only when both
    // the caller's AHighlighted and the stored FHighLight flag are set.
    TFont& font = !AEnabled ? FDisableFont : (AHighlighted && FHighLight ? FHighLightFont : FEnableFont);
    const QFont qfont = font.ToQFont();
    const QFontMetrics fm(qfont);

    // The platform's text format: mnemonics shown as the original's text drawing showed them.
    int flags = Qt::TextShowMnemonic;
    // Multi-line text wraps and is laid out from the top of the box; its vertical placement is
    // computed below by moving top.
    if (FMultiLine)
        flags |= Qt::TextWordWrap | Qt::AlignTop;
    else {
        flags |= Qt::TextSingleLine;
        // Single-line text leaves vertical alignment to the platform's flags.
        flags |= FVertical == TVertical::tvBottomJustify ? Qt::AlignBottom
                 : FVertical == TVertical::tvCenter      ? Qt::AlignVCenter
                                                         : Qt::AlignTop;
    }
    flags |= FHorizon == THorizon::thRightJustify ? Qt::AlignRight
             : FHorizon == THorizon::thCenter     ? Qt::AlignHCenter
                                                  : Qt::AlignLeft;

    // Edges as the platform keeps them: right and bottom exclusive.
    int left = Rect.left() + FMargin.Left();
    int top = Rect.top() + FMargin.Top();
    // right and bottom are one past the last pixel, so the width below is right minus left. A Rect
    // at 0,0 of 100 by 30 with margins of 4 gives left 4 and right 96, so the width is 92.
    int right = Rect.left() + Rect.width() - FMargin.Right();
    int bottom = Rect.top() + Rect.height() - FMargin.Bottom();

    if (FMultiLine) {
        // Word wrapping does not centre vertically by itself: the lines are counted here, long
        // ones as many lines as they will wrap into.
        const int h = fm.height();
        const int avail = right - left;
        int n = 0;
        for (const QString& line : TextLines(text)) {
            const int w = fm.horizontalAdvance(line);
            n += 1;
            // When avail is zero or less the extra count is skipped, so there is never a division
            // by zero.
            if (avail > 0 && w > avail)
                n += w / avail;
        }
        // Bottom and centre placement move top so that n lines of height h fit. With top 10,
        // bottom 110, h 16 and n 3, centring gives 10 + 50 - 24 = 36.
        if (FVertical == TVertical::tvBottomJustify)
            top = bottom - h * n;
        else if (FVertical == TVertical::tvCenter)
            top = top + (bottom - top) / 2 - (h * n) / 2;
    }
    left += XOffset;
    top += YOffset;
    // The offsets raise only left and top, so they shrink the box instead of moving it. YOffset 2
    // on a box 30 high leaves 28 rows, and the bottom edge stays where it was.
    const QRect r(left, top, right - left, bottom - top);
    // A box emptied by margins or offsets draws nothing.
    if (r.width() <= 0 || r.height() <= 0)
        return;

    // save and restore keep the clip, font and pen changes out of the caller's painter.
    Canvas.save();
    // The clip intersects any clip the caller set. It also trims the shadow, which is drawn in the
    // box moved by FShadowDepth.
    Canvas.setClipRect(r, Qt::IntersectClip);
    Canvas.setFont(qfont);
    // The shadow goes first so the caption text is painted over it; a disabled caption never gets
    // a shadow.
    if (AEnabled && FCaptionStyle == TCaptionStyle::csShadow) {
        Canvas.setPen(ToQColor(FShadowColor));
        Canvas.drawText(r.translated(FShadowDepth, FShadowDepth), flags, text);
    }
    Canvas.setPen(ToQColor(font.Color()));
    Canvas.drawText(r, flags, text);
    Canvas.restore();
}

int TCaptionProperty::CaptionWidth(const QFont& CanvasFont) {
    const QFontMetrics fm(CanvasFont);
    const QString text = QString::fromStdString(FCaption);
    int w = 0;
    // A multi-line caption is as wide as its widest line. Single-line and empty captions measure
    // the whole string, so an empty caption is just the two margins wide.
    if (FMultiLine && !text.isEmpty()) {
        for (const QString& line : TextLines(text))
            w = std::max(w, fm.horizontalAdvance(line));
    } else
        w = fm.horizontalAdvance(text);
    return w + FMargin.Left() + FMargin.Right();
}

// ---- TImgBtnProperty

TImgBtnProperty::TImgBtnProperty() {
    // These are the stretch-area defaults. The loop below hooks the change events of all five
    // state pictures, and the line after it the stretch area's, to Changed.
    FStretchArea.SetTop(6);
    FStretchArea.SetBottom(18);
    FStretchArea.SetLeft(5);
    FStretchArea.SetRight(22);
    auto changed = [this](TObject*) { Changed(); };
    for (TPicture* p : {&FImgEnabled, &FImgDisabled, &FImgFocused, &FImgOvered, &FImgDowned})
        p->OnChange = changed;
    FStretchArea.OnChange = changed;
}

bool TImgBtnProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IImgBtnProperty>(this, iid, obj);
}

void TImgBtnProperty::Changed() {
    Fire(OnChange, this);
}

void TImgBtnProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TImgBtnProperty*>(&Source);
    if (s == nullptr || s == this)
        return;
    // No setter runs here. Notification comes only from the OnChange handlers of the pictures and
    // the stretch area hooked in the constructor, and the codes and resource file name are copied
    // without an event.
    FStretchArea.Assign(s->FStretchArea);
    FImgEnabled.Assign(s->FImgEnabled);
    FImgDisabled.Assign(s->FImgDisabled);
    FImgFocused.Assign(s->FImgFocused);
    FImgOvered.Assign(s->FImgOvered);
    FImgDowned.Assign(s->FImgDowned);
    FImgEnabledCode = s->FImgEnabledCode;
    FImgDisabledCode = s->FImgDisabledCode;
    FImgFocusedCode = s->FImgFocusedCode;
    FImgOveredCode = s->FImgOveredCode;
    FImgDownedCode = s->FImgDownedCode;
    FImgResFileName = s->FImgResFileName;
}

// ---- TImageProperty

TImageProperty::TImageProperty() {
    // This class has no Changed helper: a picture change raises OnChange directly, with this
    // object as the sender.
    FImage.OnChange = [this](TObject*) { Fire(OnChange, this); };
}

bool TImageProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IImageProperty>(this, iid, obj);
}

void TImageProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TImageProperty*>(&Source);
    if (s == nullptr || s == this)
        return;
    // The code and file name are copied before the picture, so if the picture's Assign raises its
    // change event, the handler already sees the new code.
    FImageCode = s->FImageCode;
    FImgResFileName = s->FImgResFileName;
    FImage.Assign(s->FImage);
}

// ---- TColorsProperty

bool TColorsProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IColorsProperty>(this, iid, obj);
}

void TColorsProperty::Changed() {
    Fire(OnChange, this);
}

void TColorsProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TColorsProperty*>(&Source);
    if (s == nullptr || s == this)
        return;
    // Colours, depths and styles go through setters and may each fire OnChange. Codes and the
    // resource file name are copied in between without events, so a handler may see a new colour
    // beside its old code.
    SetOutLineColor(s->FOutLineColor);
    SetInLineColor(s->FInLineColor);
    FOutLineCode = s->FOutLineCode;
    FInLineCode = s->FInLineCode;
    SetOutLineDepth(s->FOutLineDepth);
    SetInLineDepth(s->FInLineDepth);
    SetOddColor(s->FOddColor);
    FOddColorCode = s->FOddColorCode;
    SetEvenColor(s->FEvenColor);
    FEvenColorCode = s->FEvenColorCode;
    SetFixedColor(s->FFixedColor);
    FFixedColorCode = s->FFixedColorCode;
    SetOutLineStyle(s->FOutLineStyle);
    SetInLineStyle(s->FInLineStyle);
    FColResFileName = s->FColResFileName;
}

void TColorsProperty::SetOutLineColor(TColor Value) {
    if (SetField(FOutLineColor, Value))
        Changed();
}
void TColorsProperty::SetInLineColor(TColor Value) {
    if (SetField(FInLineColor, Value))
        Changed();
}
void TColorsProperty::SetOutLineStyle(TPenStyle Value) {
    if (SetField(FOutLineStyle, Value))
        Changed();
}
void TColorsProperty::SetInLineStyle(TPenStyle Value) {
    if (SetField(FInLineStyle, Value))
        Changed();
}
void TColorsProperty::SetOddColor(TColor Value) {
    if (SetField(FOddColor, Value))
        Changed();
}
void TColorsProperty::SetEvenColor(TColor Value) {
    if (SetField(FEvenColor, Value))
        Changed();
}
void TColorsProperty::SetFixedColor(TColor Value) {
    if (SetField(FFixedColor, Value))
        Changed();
}
void TColorsProperty::SetOutLineDepth(int32_t Value) {
    // Widths of zero or less are ignored without an event; this also holds for values that arrive
    // through Assign.
    if (Value > 0 && SetField(FOutLineDepth, Value))
        Changed();
}
void TColorsProperty::SetInLineDepth(int32_t Value) {
    if (Value > 0 && SetField(FInLineDepth, Value))
        Changed();
}

// ---- TColorProperty

bool TColorProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<IColorProperty>(this, iid, obj);
}

void TColorProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TColorProperty*>(&Source);
    if (s == nullptr || s == this)
        return;
    // The code and resource file are copied before SetColor, so an OnChange fired by the new
    // colour already sees the matching code.
    FColorCode = s->FColorCode;
    FColResFileName = s->FColResFileName;
    SetColor(s->FColor);
}

void TColorProperty::SetColor(TColor Value) {
    // OnChange fires straight from here, because this class has no Changed helper.
    if (SetField(FColor, Value))
        Fire(OnChange, this);
}

// ---- TTabColorsProperty

bool TTabColorsProperty::GetInterface(const TGUID& iid, void** obj) {
    return AnswerInterface<ITabColorsProperty>(this, iid, obj);
}

void TTabColorsProperty::Fire(const TNotifyEvent& Event) {
    // The call is qualified to reach the file's free Fire, which the class member of the same name
    // hides inside the class.
    kwo::Fire(Event, this);
}

void TTabColorsProperty::SetTabHighlight(TColor Value) {
    if (SetField(FTabHighlight, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTabShadow(TColor Value) {
    if (SetField(FTabShadow, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTabUnSelected(TColor Value) {
    if (SetField(FTabUnSelected, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTabBackGround(TColor Value) {
    // Only the background event fires here, not OnChange; the flat line and tab colour setters
    // below likewise raise only their own events.
    if (SetField(FTabBackGround, Value))
        Fire(OnBackGroundChange);
}
void TTabColorsProperty::SetTabFlatLine(TColor Value) {
    if (SetField(FTabFlatLine, Value))
        Fire(OnFlatLineChange);
}
void TTabColorsProperty::SetTabColor(TColor Value) {
    if (SetField(FTabColor, Value))
        Fire(OnTabColorChange);
}
void TTabColorsProperty::SetTabHotTrack(TColor Value) {
    if (SetField(FTabHotTrack, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTextDisHighlight(TColor Value) {
    if (SetField(FTextDisHighlight, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTextDisShadow(TColor Value) {
    if (SetField(FTextDisShadow, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTextUnselected(TColor Value) {
    if (SetField(FTextUnselected, Value))
        Fire(OnChange);
}
void TTabColorsProperty::SetTextSelected(TColor Value) {
    if (SetField(FTextSelected, Value))
        Fire(OnChange);
}

void TTabColorsProperty::SetTabFlatAdjustment(int32_t Value) {
    // The flat adjustment shares the flat line's event, and its value is not range-checked.
    if (SetField(FTabFlatAdjustment, Value))
        Fire(OnFlatLineChange);
}

void TTabColorsProperty::Assign(const TPersistent& Source) {
    auto* s = dynamic_cast<const TTabColorsProperty*>(&Source);
    if (s == nullptr || s == this)
        return;
    // Eleven colours go through setters, each raising whichever event it belongs to when it
    // changes, so one Assign can fire several different events. The codes follow afterwards
    // without events, so these handlers still see the old codes.
    SetTabHighlight(s->FTabHighlight);
    SetTabShadow(s->FTabShadow);
    SetTabUnSelected(s->FTabUnSelected);
    SetTabBackGround(s->FTabBackGround);
    SetTabFlatLine(s->FTabFlatLine);
    SetTabColor(s->FTabColor);
    SetTabHotTrack(s->FTabHotTrack);
    SetTextDisHighlight(s->FTextDisHighlight);
    SetTextDisShadow(s->FTextDisShadow);
    SetTextUnselected(s->FTextUnselected);
    SetTextSelected(s->FTextSelected);
    FTabHighlightCode = s->FTabHighlightCode;
    FTabShadowCode = s->FTabShadowCode;
    FTabUnSelectedCode = s->FTabUnSelectedCode;
    FTabBackGroundCode = s->FTabBackGroundCode;
    FTabFlatLineCode = s->FTabFlatLineCode;
    FTabColorCode = s->FTabColorCode;
    FTabHotTrackCode = s->FTabHotTrackCode;
    FTextDisHighlightCode = s->FTextDisHighlightCode;
    FTextDisShadowCode = s->FTextDisShadowCode;
    FTextUnSelectedCode = s->FTextUnSelectedCode;
    FTextSelectedCode = s->FTextSelectedCode;
    // The flat adjustment is set last, after the codes, and may raise OnFlatLineChange again.
    SetTabFlatAdjustment(s->FTabFlatAdjustment);
    FColResFileName = s->FColResFileName;
}

} // namespace kwo
