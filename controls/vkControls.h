#pragma once
// The base classes of the kit's controls. Every control is a QWidget drawn on its Parent and a
// TComponent freed and skinned through its Owner. Graphic controls (pictures, table lines) are
// painted by their parent in the original and so always lie under its windowed controls; here
// they are widgets kept below every windowed sibling, in the order they were created.
#include "controls/vkClasses.h"
#include "controls/vkColor.h"

#include <QWidget>
#include <functional>

class QPainter;

namespace kwo {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons);

class TvkControl : public QWidget, public TComponent {
public:
    // With no parent given, a control owned by a widget is drawn on it, the usual case of a
    // control placed straight on its form.
    explicit TvkControl(TComponent* AOwner, QWidget* AParent = nullptr);
    ~TvkControl() override;

    void SetName(const std::string& Value) override;

    QWidget* Parent() const { return parentWidget(); }
    virtual void SetParent(QWidget* AParent);

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int Value) { SetBounds(Value, Top(), Width(), Height()); }
    void SetTop(int Value) { SetBounds(Left(), Value, Width(), Height()); }
    void SetWidth(int Value) { SetBounds(Left(), Top(), Value, Height()); }
    void SetHeight(int Value) { SetBounds(Left(), Top(), Width(), Value); }
    // Every change of position or size goes through here; a control that holds its size to its
    // content adjusts it in Resize, which runs at once (not only when the widget is next shown).
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    // Visible unless hidden: a control on a form not shown yet counts as visible, as it will be
    // shown with its form.
    bool Visible() const { return parentWidget() ? isVisibleTo(parentWidget()) : !isHidden(); }
    void SetVisible(bool Value) { setVisible(Value); }
    bool Enabled() const { return isEnabled(); }
    virtual void SetEnabled(bool Value);

    void Invalidate() { update(); }
    void Repaint() { repaint(); }

    // The design-time state: never set in the running program, kept so drawing code that the
    // designer treated apart reads as it was meant.
    bool IsDesigning() const { return false; }

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;

protected:
    virtual void Paint(QPainter& Canvas);
    // After a change of size, the control's own size rules first; fires OnResize.
    virtual void Resize();
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    // Runs after the enabled state changed.
    virtual void EnabledChanged();

    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void SizeMaybeChanged();
    QSize FHandledSize{-1, -1};
    bool FInResize = false;
    bool FClickPending = false;
};

// A control without a window of its own in the original: drawn under its windowed siblings.
class TvkGraphicControl : public TvkControl {
public:
    explicit TvkGraphicControl(TComponent* AOwner, QWidget* AParent = nullptr);
    void SetParent(QWidget* AParent) override;

    // Puts the control just under its lowest windowed sibling, above earlier graphic controls.
    void StackUnderWindowed();

protected:
    bool event(QEvent* Event) override;
};

// A windowed control that paints itself.
class TvkCustomControl : public TvkControl {
public:
    explicit TvkCustomControl(TComponent* AOwner, QWidget* AParent = nullptr);
};

} // namespace kwo
