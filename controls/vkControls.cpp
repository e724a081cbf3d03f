/*
 * Joins a Qt widget to the kit's component model and turns Qt's virtual event handlers into the
 * kit's Click, DblClick, MouseDown, MouseUp, MouseMove and Resize calls. Each of these fires its
 * On... handler when one is set. Mouse events carry a TShiftState built from Qt's modifiers and
 * buttons, and clicks are counted from a left press and release through FClickPending. Size
 * changes reach Resize from both SetBounds and resizeEvent, and SizeMaybeChanged makes sure each
 * new size is handled once. Graphic controls keep themselves stacked beneath their sibling widgets
 * that are not graphic controls.
 */
#include "controls/vkControls.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace kwo {

TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    TShiftState s;
    if (Modifiers & Qt::ShiftModifier)
        s.Include(TShiftStateItem::ssShift);
    if (Modifiers & Qt::AltModifier)
        s.Include(TShiftStateItem::ssAlt);
    if (Modifiers & Qt::ControlModifier)
        s.Include(TShiftStateItem::ssCtrl);
    if (Buttons & Qt::LeftButton)
        s.Include(TShiftStateItem::ssLeft);
    if (Buttons & Qt::RightButton)
        s.Include(TShiftStateItem::ssRight);
    if (Buttons & Qt::MiddleButton)
        s.Include(TShiftStateItem::ssMiddle);
    return s;
}

namespace {
// With no explicit parent, the owner is used when it is itself a widget, so a control created by a
// form is placed on that form.
QWidget* DefaultParent(TComponent* AOwner, QWidget* AParent) {
    if (AParent != nullptr)
        return AParent;
    return dynamic_cast<QWidget*>(AOwner);
}

bool ToMouseButton(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
    case Qt::LeftButton:
        out = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        out = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        out = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
    }
}
} // namespace

// Qt leaves a child added to an already visible widget hidden until show is called, hence the
// explicit show. A control with no parent widget is not shown here.
TvkControl::TvkControl(TComponent* AOwner, QWidget* AParent)
    : QWidget(DefaultParent(AOwner, AParent)), TComponent(AOwner) {
    // Controls are visible from creation, also those placed on a form that is already shown.
    if (parentWidget() != nullptr && parentWidget()->isVisible())
        show();
}

TvkControl::~TvkControl() {
    // What this control owns goes while the widget is still whole.
    DestroyComponents();
}

// The name is also copied to the QObject's objectName, so that Qt lookups by object name find the
// control.
void TvkControl::SetName(const std::string& Value) {
    TComponent::SetName(Value);
    setObjectName(QString::fromStdString(Value));
}

void TvkControl::SetParent(QWidget* AParent) {
    if (AParent == parentWidget())
        return;
    const bool wasVisible = Visible();
    setParent(AParent);
    // setParent hides a widget; a control keeps its visibility across a change of parent.
    if (wasVisible)
        show();
}

// Negative sizes become 0. SizeMaybeChanged runs even when the geometry did not change or when a
// hidden widget's resize event is still pending, so Resize sees the new size at once. If
// resizeEvent already handled that size, the size check makes this call return.
void TvkControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (AWidth < 0)
        AWidth = 0;
    if (AHeight < 0)
        AHeight = 0;
    if (QRect(ALeft, ATop, AWidth, AHeight) != geometry())
        setGeometry(ALeft, ATop, AWidth, AHeight);
    SizeMaybeChanged();
}

void TvkControl::SetEnabled(bool Value) {
    setEnabled(Value);
}

void TvkControl::SizeMaybeChanged() {
    // FInResize stops a SetBounds made inside Resize from recursing. Recording the size again
    // after Resize means a size that Resize itself set counts as handled. For example, going from
    // 100x20 to 120x20 runs Resize once, and if Resize then makes it 120x24, no second Resize
    // follows.
    if (FInResize || size() == FHandledSize)
        return;
    FInResize = true;
    FHandledSize = size();
    Resize();
    FHandledSize = size();
    FInResize = false;
}

void TvkControl::Paint(QPainter&) {}

void TvkControl::Resize() {
    if (OnResize)
        OnResize(this);
}

void TvkControl::Click() {
    if (OnClick)
        OnClick(this);
}

void TvkControl::DblClick() {
    if (OnDblClick)
        OnDblClick(this);
}

void TvkControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TvkControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TvkControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

// Repaints so that Paint can draw the enabled or disabled look; it is reached from changeEvent.
void TvkControl::EnabledChanged() {
    update();
}

void TvkControl::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    Paint(canvas);
}

void TvkControl::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    SizeMaybeChanged();
}

void TvkControl::mousePressEvent(QMouseEvent* Event) {
    TMouseButton b;
    // Buttons other than left, right and middle go to QWidget's default handling.
    if (!ToMouseButton(Event->button(), b))
        return QWidget::mousePressEvent(Event);
    // Only the left button can start a click; the flag is checked again on release.
    if (b == TMouseButton::mbLeft)
        FClickPending = true;
    const QPoint p = Event->position().toPoint();
    MouseDown(b, ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TvkControl::mouseReleaseEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (!ToMouseButton(Event->button(), b))
        return QWidget::mouseReleaseEvent(Event);
    const QPoint p = Event->position().toPoint();
    // A click is a left press and release both on the control, as the platform counts it.
    const bool click = b == TMouseButton::mbLeft && FClickPending && rect().contains(p);
    if (b == TMouseButton::mbLeft)
        FClickPending = false;
    // A Click handler may free the control; the guarded pointer then turns null and MouseUp is
    // skipped. On a release, Event->buttons() no longer holds the released button, so the shift
    // state passed to MouseUp lacks it.
    QPointer<TvkControl> self(this);
    if (click)
        Click();
    if (self)
        MouseUp(b, ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TvkControl::mouseDoubleClickEvent(QMouseEvent* Event) {
    TMouseButton b;
    if (!ToMouseButton(Event->button(), b))
        return QWidget::mouseDoubleClickEvent(Event);
    const QPoint p = Event->position().toPoint();
    TShiftState s = ShiftStateOf(Event->modifiers(), Event->buttons());
    s.Include(TShiftStateItem::ssDouble);
    // Qt sends press, release, double-click, release. Clearing the flag keeps the second release
    // from firing Click again, so a double click gives Click, then DblClick, then a MouseDown
    // marked ssDouble.
    FClickPending = false;
    QPointer<TvkControl> self(this);
    if (b == TMouseButton::mbLeft)
        DblClick();
    if (self)
        MouseDown(b, s, p.x(), p.y());
}

// Qt delivers these only while a button is held, unless mouse tracking is on.
void TvkControl::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint p = Event->position().toPoint();
    MouseMove(ShiftStateOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TvkControl::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange)
        EnabledChanged();
}

// ---- TvkGraphicControl

TvkGraphicControl::TvkGraphicControl(TComponent* AOwner, QWidget* AParent) : TvkControl(AOwner, AParent) {
    StackUnderWindowed();
}

void TvkGraphicControl::SetParent(QWidget* AParent) {
    TvkControl::SetParent(AParent);
    StackUnderWindowed();
}

// Puts the control just under the first sibling widget that is not a graphic control. That sibling
// is the lowest of them, so the control lies beneath all of them and above the graphic controls
// below it. With no such sibling, the control goes to the top.
void TvkGraphicControl::StackUnderWindowed() {
    QWidget* p = parentWidget();
    if (p == nullptr)
        return;
    // children() runs from the bottom of the stack to the top.
    for (QObject* o : p->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Top-level windows and this control itself take no part in the sibling stack.
        if (w == nullptr || w == this || w->isWindow())
            continue;
        if (dynamic_cast<TvkGraphicControl*>(w) == nullptr) {
            stackUnder(w);
            return;
        }
    }
    raise();
}

bool TvkGraphicControl::event(QEvent* Event) {
    // A ParentChange also comes from a plain QWidget::setParent that bypasses SetParent, so the
    // stacking is kept either way.
    if (Event->type() == QEvent::ParentChange)
        StackUnderWindowed();
    return TvkControl::event(Event);
}

// ---- TvkCustomControl

TvkCustomControl::TvkCustomControl(TComponent* AOwner, QWidget* AParent) : TvkControl(AOwner, AParent) {}

} // namespace kwo
