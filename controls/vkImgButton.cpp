/*
 * Implements a button base that paints a face and a caption, tracks hover and can turn Enter into
 * a Tab, and a picture button built on it that draws one of its state pictures and keeps radio and
 * check groups among its sibling buttons. Mouse, key and focus events change FState, FDowned and
 * FHoverArmed, and then SetState or FitToPicture resizes the button to the chosen picture and asks
 * for a repaint. Paint fills the face and then calls DrawBackground, which draws the picture from
 * StatePicture, and DrawCaption. A button going down calls GroupDown on every sibling, and a down
 * button of the same group releases itself.
 */
#include "controls/vkImgButton.h"

#include "controls/ResourceLib.h"
#include "controls/vkForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>

namespace kwo {

// ---- TvkCustomButton

TvkCustomButton::TvkCustomButton(TComponent* AOwner, QWidget* AParent) : TvkCustomControl(AOwner, AParent) {
    // Sets the default size of 75 by 25 and keeps the current position.
    SetBounds(Left(), Top(), 75, 25);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Paint covers the whole rectangle unless the button is transparent, so Qt need not clear it
    // first; SetTransparent turns this off for a transparent button.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setMouseTracking(true);
    // Any change to the captions repaints the button.
    FCaptions.OnChange = [this](TObject*) { update(); };
}

void TvkCustomButton::SetButtonStyle(TButtonStyle Value) {
    // Repaints only when SetField reports that the value changed; the same pattern holds for the
    // other setters below.
    if (SetField(FButtonStyle, Value))
        update();
}

void TvkCustomButton::SetTransparent(bool Value) {
    if (!SetField(FTransparent, Value))
        return;
    setAttribute(Qt::WA_OpaquePaintEvent, !Value);
    update();
}

void TvkCustomButton::SetColor(TColor Value) {
    if (SetField(FColor, Value))
        update();
}

bool TvkCustomButton::Focused() const {
    return window() != nullptr && window()->focusWidget() == this;
}

// The modal result is set before the base Click runs OnClick, so a handler can still reset it.
void TvkCustomButton::Click() {
    if (parentWidget() != nullptr) {
        if (TvkForm* form = GetParentForm(parentWidget()))
            form->SetModalResult(FModalResult);
        if (isVisible() && isEnabled())
            setFocus(Qt::MouseFocusReason);
        update();
    }
    TvkCustomControl::Click();
}

void TvkCustomButton::GroupDown(int, TvkCustomButton*) {}

void TvkCustomButton::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkCustomControl::DefinePublishedObjects(List);
    List.push_back({"Captions", "TCaptionProperty", &FCaptions});
}

void TvkCustomButton::Paint(QPainter& Canvas) {
    if (FTransparent)
        DrawParentBackground(this, Canvas, false);
    else
        Canvas.fillRect(rect(), ToQColor(FColor));
    Canvas.setBrush(Qt::NoBrush);
    Canvas.setBackgroundMode(Qt::TransparentMode);
    DrawBackground(Canvas);
    DrawCaption(Canvas, 0, 0);
}

void TvkCustomButton::DrawBackground(QPainter& Canvas) {
    if (FButtonStyle != TButtonStyle::bsNomal)
        return;
    // A raised inner edge with its middle filled.
    const QRect r = rect();
    Canvas.fillRect(r, ToQColor(clBtnFace));
    Canvas.setPen(ToQColor(clBtnHighlight));
    Canvas.drawLine(r.left(), r.bottom(), r.left(), r.top());
    Canvas.drawLine(r.left(), r.top(), r.right(), r.top());
    Canvas.setPen(ToQColor(clBtnShadow));
    Canvas.drawLine(r.right(), r.top(), r.right(), r.bottom());
    Canvas.drawLine(r.right(), r.bottom(), r.left(), r.bottom());
}

void TvkCustomButton::DrawCaption(QPainter& Canvas, int X, int Y) {
    FCaptions.DrawCaption(Canvas, rect(), X, Y, width(), height(), isEnabled(), FMouseIn);
}

void TvkCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
    if (!FMouseIn && X >= 0 && X < width() && Y >= 0 && Y <= height()) {
        FMouseIn = true;
        update();
    }
    TvkCustomControl::MouseMove(Shift, X, Y);
}

void TvkCustomButton::MouseLeave() {
    FMouseIn = false;
    update();
}

void TvkCustomButton::DoEnter() {
    update();
}
void TvkCustomButton::DoExit() {
    update();
}

void TvkCustomButton::PostTabToOwner() {
    // Queued as the original posted its Tab key: the focus moves after the current key is done.
    QPointer<TvkCustomButton> self(this);
    // The QPointer lets the queued call find out whether the button was destroyed before it ran,
    // and Focused() stops a Tab from being sent after the focus has already moved elsewhere.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->window() != nullptr && self->Focused()) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(self, &tab);
            }
        },
        Qt::QueuedConnection);
}

void TvkCustomButton::keyPressEvent(QKeyEvent* Event) {
    // Enter or Return becomes 13, Space becomes 32 and any other key becomes its first character;
    // keys with no text, such as arrows, go straight to the base handler without reaching
    // OnKeyPress.
    int key = 0;
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
        key = kKeyEnter;
    else if (Event->key() == Qt::Key_Space)
        key = kKeySpace;
    else if (!Event->text().isEmpty())
        key = Event->text().at(0).unicode();
    if (key == 0)
        return TvkCustomControl::keyPressEvent(Event);
    QPointer<TvkCustomButton> self(this);
    if (OnKeyPress)
        OnKeyPress(this, key);
    // OnKeyPress may destroy the button, so the code stops here if it is gone.
    if (!self)
        return;
    // For example, Enter with EnterNext set swallows the key, accepts the event and queues a Tab.
    if (key == kKeyEnter && FEnterNext) {
        key = 0;
        PostTabToOwner();
    }
    if (key == 0)
        Event->accept();
    else
        TvkCustomControl::keyPressEvent(Event);
}

void TvkCustomButton::focusInEvent(QFocusEvent* Event) {
    TvkCustomControl::focusInEvent(Event);
    DoEnter();
}

void TvkCustomButton::focusOutEvent(QFocusEvent* Event) {
    TvkCustomControl::focusOutEvent(Event);
    DoExit();
}

void TvkCustomButton::leaveEvent(QEvent* Event) {
    TvkCustomControl::leaveEvent(Event);
    MouseLeave();
}

void TvkCustomButton::contextMenuEvent(QContextMenuEvent* Event) {
    setFocus(Qt::PopupFocusReason);
    TvkCustomControl::contextMenuEvent(Event);
}

// ---- TvkImgButton

TvkImgButton::TvkImgButton(TComponent* AOwner, QWidget* AParent) : TvkCustomButton(AOwner, AParent) {
    FButtonImg.OnChange = [this](TObject*) { ButtonImgChanged(); };
    // With the flat style, the base DrawBackground paints no raised edge under the picture.
    SetButtonStyle(TButtonStyle::bsFlat);
    OnKeyPress = [this](TObject* Sender, int& Key) { ImgKeyPress(Sender, Key); };
}

bool TvkImgButton::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISkinControl::IID) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkCustomButton::GetInterface(iid, obj);
}

void TvkImgButton::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                             HMODULE ColorModule) {
    // Most state pictures (hover, down, disabled) are never seen on most buttons: they decode on
    // first use; the one the button shows now starts decoding here, beside the other buttons',
    // unless the caller defers it too.
    const bool deferredByCaller = TDeferSkinDecoding::Active();
    {
        // Decoding is deferred only while this scope lives; once it ends, the picture shown now is
        // decoded ahead, unless an outer caller is itself deferring.
        TDeferSkinDecoding defer;
        ApplySkinToObject(this, FontModule, TextModule, ImageModule, ColorModule);
    }
    if (!deferredByCaller)
        if (TPicture* shown = StatePicture())
            shown->DecodeAhead();
}

void TvkImgButton::RefreshSkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                               HMODULE ColorModule) {
    ApplySkin(FontModule, TextModule, ImageModule, ColorModule);
    update();
}

void TvkImgButton::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkCustomButton::DefinePublishedObjects(List);
    List.push_back({"ButtonImg", "TImgBtnProperty", &FButtonImg});
}

void TvkImgButton::SetState(int Value) {
    // Does not check whether the state changed: every call refits the size and repaints.
    FState = Value;
    FitToPicture();
    update();
}

void TvkImgButton::ButtonImgChanged() {
    // A non-empty enabled picture resets the state to normal.
    if (!FButtonImg.GetImgEnabled()->Empty())
        FState = stNormal;
    FitToPicture();
    update();
}

void TvkImgButton::SetImgBtnRect(TImgBtnRect Value) {
    if (SetField(FImgBtnRect, Value)) {
        FitToPicture();
        update();
    }
}

void TvkImgButton::SetAutoSize(bool Value) {
    if (SetField(FAutoSize, Value)) {
        FitToPicture();
        update();
    }
}

void TvkImgButton::EnabledChanged() {
    SetState(isEnabled() ? stNormal : stDisabled);
}

void TvkImgButton::SetDowned(bool Value) {
    if (FDowned == Value)
        return;
    FDowned = Value;
    if (Value) {
        SetState(stDowned);
        // Only going down is announced, so that the rest of the group can release.
        BroadcastGroupDown();
    } else
        SetState(stNormal);
}

void TvkImgButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex)
        return;
    // Values below -1 are ignored; for example, -5 leaves the group unchanged. Setting -1 leaves
    // every group and releases the button.
    if (Value >= 0) {
        FGroupIndex = Value;
        BroadcastGroupDown();
    } else if (Value == -1) {
        FGroupIndex = Value;
        SetDowned(false);
    }
}

void TvkImgButton::BroadcastGroupDown() {
    if (parentWidget() == nullptr || FGroupIndex < 0)
        return;
    QPointer<TvkImgButton> self(this);
    // Works on a copy of the child list. A sibling's GroupDown may delete this button, so the loop
    // stops once it is gone. The button also calls itself, and GroupDown ignores a Sender equal to
    // this.
    const QObjectList siblings = parentWidget()->children();
    for (QObject* o : siblings) {
        if (!self)
            return;
        if (auto* b = dynamic_cast<TvkCustomButton*>(o))
            b->GroupDown(FGroupIndex, this);
    }
}

void TvkImgButton::GroupDown(int GroupIndex, TvkCustomButton* Sender) {
    auto* sender = dynamic_cast<TvkImgButton*>(Sender);
    // Releases only when a different image button of the same group is down and this one is down
    // too, and it re-arms the hover look.
    if (GroupIndex == FGroupIndex && Sender != this && sender != nullptr && sender->Downed() && FDowned) {
        SetDowned(false);
        FHoverArmed = true;
    }
}

void TvkImgButton::Click() {
    if (FGroupIndex >= 0)
        SetDowned(FButtonType == TButtonType::btRadio ? true : !FDowned);
    TvkCustomButton::Click();
}

void TvkImgButton::ImgKeyPress(TObject*, int& Key) {
    if ((Key == kKeyEnter || Key == kKeySpace) && FEnterClick) {
        // Setting Key to 0 means keyPressEvent accepts the key and queues no Tab of its own.
        // OnClick is called directly, not through Click, so the modal result and the group state
        // stay as they are.
        Key = 0;
        QPointer<TvkImgButton> self(this);
        if (OnClick)
            OnClick(this);
        if (self && EnterNext())
            PostTabToOwner();
    }
}

void TvkImgButton::MouseMove(TShiftState Shift, int X, int Y) {
    if (DownInGroup()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    // FHoverArmed lets the hover state be set once per entry, and repaint draws it at once instead
    // of waiting.
    if (!Focused() && X >= 0 && X < width() && Y >= 0 && Y <= height() && FState != stDowned && FHoverArmed) {
        FHoverArmed = false;
        SetState(stOvered);
        repaint();
    }
    setCursor(Qt::PointingHandCursor);
    TvkCustomButton::MouseMove(Shift, X, Y);
}

void TvkImgButton::MouseLeave() {
    TvkCustomButton::MouseLeave();
    // A button that is down in its group keeps its down look after the mouse leaves.
    if (!DownInGroup()) {
        FHoverArmed = true;
        if (FState != stNormal) {
            SetState(stNormal);
            repaint();
        }
    } else
        FState = stDowned;
}

void TvkImgButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Only the left button shows the pressed picture.
    if (Button == TMouseButton::mbLeft)
        SetState(stDowned);
    TvkCustomButton::MouseDown(Button, Shift, X, Y);
}

void TvkImgButton::mouseReleaseEvent(QMouseEvent* Event) {
    QPointer<TvkImgButton> self(this);
    const bool left = Event->button() == Qt::LeftButton;
    TvkCustomButton::mouseReleaseEvent(Event);
    // The button may be destroyed during the base release handling, and only a left release
    // changes the state.
    if (!self || !left)
        return;
    FState = stNormal;
    // A focused group button stays down if it is a radio or is still down after the click. For
    // example, clicking a down check button releases it through Click, so FDowned is false here
    // and the state returns to normal.
    if (Focused() && FGroupIndex >= 0 && (FButtonType == TButtonType::btRadio || FDowned)) {
        FState = stDowned;
        FDowned = true;
        BroadcastGroupDown();
        if (!self)
            return;
    }
    FitToPicture();
    update();
}

void TvkImgButton::DoEnter() {
    TvkCustomButton::DoEnter();
    // Every image button of the window hears of the focus change (CM_FOCUSCHANGED).
    if (window() == nullptr)
        return;
    // Every image button of the window is told, including this one.
    const auto widgets = window()->findChildren<QWidget*>();
    for (QWidget* w : widgets)
        if (auto* b = dynamic_cast<TvkImgButton*>(w))
            b->FocusChanged();
}

void TvkImgButton::FocusChanged() {
    FHoverArmed = true;
    if (!Focused())
        FState = stNormal;
    update();
}

TPicture* TvkImgButton::StatePicture() {
    auto has = [](TPicture* p) { return p != nullptr && !p->Empty(); };
    TPicture* enabled = FButtonImg.GetImgEnabled();
    TPicture* focused = FButtonImg.GetImgFocused();
    TPicture* downed = FButtonImg.GetImgDowned();
    // A disabled button uses the disabled picture whatever FState holds.
    const int state = isEnabled() ? FState : int(stDisabled);
    TPicture* p = nullptr;
    switch (state) {
    case stDisabled:
        // A missing state picture falls back to the enabled one; for example, hovering with no
        // hover picture shows the enabled picture.
        p = has(FButtonImg.GetImgDisabled()) ? FButtonImg.GetImgDisabled() : enabled;
        break;
    case stOvered:
        p = has(FButtonImg.GetImgOvered()) ? FButtonImg.GetImgOvered() : enabled;
        break;
    case stDowned:
        if (Focused())
            p = has(focused) ? focused : has(downed) ? downed : enabled;
        else
            p = has(downed) ? downed : enabled;
        break;
    default:
        // A down button that takes the keyboard at rest (the focus moving on from a control that
        // hid) still shows down: its caption is written for that picture.
        if (Focused())
            p = has(focused) ? focused : FDowned && has(downed) ? downed : enabled;
        else if (FDowned)
            p = has(downed) ? downed : nullptr;
        else
            p = enabled;
        break;
    }
    // An empty result comes back as nullptr, which makes the callers draw nothing and leave the
    // size as it is.
    return has(p) ? p : nullptr;
}

void TvkImgButton::FitToPicture() {
    TPicture* p = StatePicture();
    if (p == nullptr)
        return;
    // ibrNone takes the caption width plus the picture width and keeps the height; ibrBackGround
    // takes the picture's height, and also its width when AutoSize is on.
    switch (FImgBtnRect) {
    case TImgBtnRect::ibrNone:
        SetBounds(Left(), Top(), Captions()->CaptionWidth() + p->Width(), Height());
        break;
    case TImgBtnRect::ibrBackGround:
        if (FAutoSize)
            SetBounds(Left(), Top(), p->Width(), p->Height());
        else
            SetBounds(Left(), Top(), Width(), p->Height());
        break;
    }
}

void TvkImgButton::Paint(QPainter& Canvas) {
    // Marks a disabled button's state before painting.
    if (!isEnabled())
        FState = stDisabled;
    TvkCustomButton::Paint(Canvas);
}

void TvkImgButton::DrawBackground(QPainter& Canvas) {
    TvkCustomButton::DrawBackground(Canvas);
    TPicture* p = StatePicture();
    if (p == nullptr)
        return;
    if (FImgBtnRect == TImgBtnRect::ibrNone) {
        // A mark beside its caption (a check box, a radio circle) stands level with the caption,
        // which is centred on the button's height.
        const int top = std::max(0, (height() - p->Height()) / 2);
        p->Draw(Canvas, QRect(0, top, p->Width(), p->Height()));
        return;
    }
    if (FAutoSize) {
        p->Draw(Canvas, QRect(0, 0, p->Width(), p->Height()));
        return;
    }
    // Three slices across the width: the ends unscaled, the middle stretched.
    const int w = p->Width(), h = p->Height();
    // The end widths are clamped so that they never exceed the picture. For example, a 40-wide
    // picture with ends of 10 on a 100-wide button copies source 0–10 to 0–10 and source 30–40 to
    // 90–100, and stretches source 10–30 over 10–90.
    const int l = std::min(FButtonImg.GetStretchArea()->Left(), w);
    const int r = std::min(FButtonImg.GetStretchArea()->Right(), w - l);
    p->DrawPart(Canvas, QRect(0, 0, l, h), QRect(0, 0, l, h));
    p->DrawPart(Canvas, QRect(width() - r, 0, r, h), QRect(w - r, 0, r, h));
    p->DrawPart(Canvas, QRect(l, 0, width() - r - l, h), QRect(l, 0, w - r - l, h));
}

void TvkImgButton::DrawCaption(QPainter& Canvas, int X, int Y) {
    // A caption on its picture moves down with the pressed picture; one beside its mark stays level
    // with the mark, chosen or not.
    const bool pressedLook = FState == stDowned && FImgBtnRect == TImgBtnRect::ibrBackGround;
    // The caption moves down 2 pixels with the pressed background picture.
    TvkCustomButton::DrawCaption(Canvas, X, pressedLook ? Y + 2 : Y);
}

} // namespace kwo
