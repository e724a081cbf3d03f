/*
 * Draws one TPicture plainly, centred, stretched, proportionally fitted, or sliced into fixed ends
 * around a stretched middle. Edits to the picture, the stretch margin or the display flags all go
 * through PictureChanged, which resizes the control for auto-size or slicing, passes the
 * transparency flag to the picture, sets the widget's opacity and repaints. SetBounds and Resize
 * apply the same sizing rules when the bounds change from outside.
 */
#include "controls/vkImage.h"

#include <QPainter>
#include <cmath>

namespace kwo {

TvkImage::TvkImage(TComponent* AOwner, QWidget* AParent) : TvkGraphicControl(AOwner, AParent) {
    SetBounds(Left(), Top(), 105, 105);
    // Both property objects send their change events to PictureChanged, so any edit recomputes
    // layout and opacity.
    FPicture.OnChange = [this](TObject*) { PictureChanged(); };
    FStretchMargin.OnChange = [this](TObject*) { PictureChanged(); };
}

bool TvkImage::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISkinControl::IID || iid == IID_IInterface) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkGraphicControl::GetInterface(iid, obj);
}

void TvkImage::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) {
    ApplySkinToObject(this, FontModule, TextModule, ImageModule, ColorModule);
}

void TvkImage::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkGraphicControl::DefinePublishedObjects(List);
    List.push_back({"Picture", "TImageProperty", &FPicture});
    List.push_back({"StretchMargin", "TImageMargin", &FStretchMargin});
}

void TvkImage::SetAutoSize(bool Value) {
    // Turning auto-size on re-applies the current bounds so that SetBounds swaps in the picture's
    // size; turning it off keeps the size.
    if (SetField(FAutoSize, Value) && FAutoSize)
        SetBounds(Left(), Top(), Width(), Height());
}
void TvkImage::SetCenter(bool Value) {
    if (SetField(FCenter, Value))
        PictureChanged();
}
void TvkImage::SetStretch(bool Value) {
    if (SetField(FStretch, Value))
        PictureChanged();
}
void TvkImage::SetProportional(bool Value) {
    if (SetField(FProportional, Value))
        PictureChanged();
}
void TvkImage::SetTransparent(bool Value) {
    if (SetField(FTransparent, Value))
        PictureChanged();
}

bool TvkImage::CanAutoSize(int& NewWidth, int& NewHeight) const {
    // Always proposes the picture's own size, which is 0 by 0 when the picture is empty.
    NewWidth = Graphic().Width();
    NewHeight = Graphic().Height();
    return true;
}

void TvkImage::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // An auto-sized picture control takes the size its picture proposes, whatever is asked.
    if (FAutoSize)
        CanAutoSize(AWidth, AHeight);
    TvkGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

QRect TvkImage::DestRect() const {
    int w = Graphic().Width(), h = Graphic().Height();
    const int cw = Width(), ch = Height();
    // Example with Proportional on and a 200x100 picture in a 100x100 control: a is 2, w becomes
    // 100 and h 50, and Center moves the rect down by 25. Without Stretch, a picture that already
    // fits keeps its own size.
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            const double a = double(w) / double(h);
            if (w > h) {
                w = cw;
                h = int(std::trunc(cw / a));
                if (h > ch) {
                    h = ch;
                    w = int(std::trunc(ch * a));
                }
            } else {
                h = ch;
                w = int(std::trunc(ch * a));
                if (w > cw) {
                    w = cw;
                    h = int(std::trunc(cw / a));
                }
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    QRect r(0, 0, w, h);
    if (FCenter)
        r.translate((cw - w) / 2, (ch - h) / 2);
    return r;
}

void TvkImage::Paint(QPainter& Canvas) {
    const TPicture& g = Graphic();
    // FDrawing keeps a PictureChanged raised during painting from requesting another repaint.
    FDrawing = true;
    const int cw = Width(), ch = Height();
    const int W = g.Width(), H = g.Height();
    if (!g.Empty() && FStretch && FStretchMargin.ResizeDirect() == TRotation::raHolizon) {
        // The ends keep their own size and only the middle stretches. For a 60-wide picture with
        // Left 20 and Right 50, l is 20 and r is clamped to 40, which leaves a zero-width middle
        // source.
        const int l = std::clamp(FStretchMargin.Left(), 0, W);
        const int r = std::clamp(FStretchMargin.Right(), 0, W - l);
        g.DrawPart(Canvas, QRect(0, 0, l, H), QRect(0, 0, l, H));
        g.DrawPart(Canvas, QRect(cw - r, 0, r, H), QRect(W - r, 0, r, H));
        g.DrawPart(Canvas, QRect(l, 0, cw - r - l, ch), QRect(l, 0, W - r - l, std::min(ch, H)));
    } else if (!g.Empty() && FStretch && FStretchMargin.ResizeDirect() == TRotation::raVertical) {
        const int t = std::clamp(FStretchMargin.Top(), 0, H);
        const int b = std::clamp(FStretchMargin.Bottom(), 0, H - t);
        g.DrawPart(Canvas, QRect(0, 0, W, t), QRect(0, 0, W, t));
        g.DrawPart(Canvas, QRect(0, ch - b, W, b), QRect(0, H - b, W, b));
        g.DrawPart(Canvas, QRect(0, t, cw, ch - b - t), QRect(0, t, std::min(cw, W), H - b - t));
    } else if (!g.Empty()) {
        g.Draw(Canvas, DestRect());
    }
    FDrawing = false;
}

void TvkImage::PictureChanged() {
    // The guard stops nested calls, such as a picture change raised here by SetTransparent, from
    // running the body again.
    if (FInPictureChanged)
        return;
    FInPictureChanged = true;
    TPicture& g = Graphic();
    if (FAutoSize && g.Width() > 0 && g.Height() > 0)
        SetBounds(Left(), Top(), g.Width(), g.Height());
    if (FStretch && !g.Empty()) {
        if (FStretchMargin.ResizeDirect() == TRotation::raHolizon)
            SetBounds(Left(), Top(), Width(), g.Height());
        else if (FStretchMargin.ResizeDirect() == TRotation::raVertical)
            SetBounds(Left(), Top(), g.Width(), Height());
    }
    bool opaque = false;
    if (!g.Empty()) {
        // Icons carry their own alpha, so the control's Transparent flag is not pushed onto them.
        if (g.Kind() != TGraphicKind::Icon)
            g.SetTransparent(FTransparent);
        // Opaque only when the picture has no see-through pixels and covers the whole client rect,
        // so Qt can skip erasing the background.
        opaque = !g.IsTransparentNow() && DestRect().contains(rect());
    }
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    FInPictureChanged = false;
    if (!FDrawing)
        Invalidate();
}

void TvkImage::Resize() {
    TvkGraphicControl::Resize();
    // A sliced picture keeps its own extent across the stretch direction.
    const TPicture& g = Graphic();
    if (FStretch && !g.Empty()) {
        // The size check keeps the nested SetBounds from looping once the extent already matches.
        if (FStretchMargin.ResizeDirect() == TRotation::raHolizon && Height() != g.Height())
            SetBounds(Left(), Top(), Width(), g.Height());
        else if (FStretchMargin.ResizeDirect() == TRotation::raVertical && Width() != g.Width())
            SetBounds(Left(), Top(), g.Width(), Height());
    }
}

} // namespace kwo
