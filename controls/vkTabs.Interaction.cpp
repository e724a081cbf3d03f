// What the user does to the tab row: the scroll arrows, the close button, selecting with the mouse,
// the keyboard and accelerators, hot tracking with its timer, tab hints and dragging a tab.
#include "controls/vkTabs.h"

#include "controls/GraphicLib.h"
#include "controls/vkGraphics.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QToolTip>

namespace kwo {

namespace {
// Format used by drags started in MouseMove; the payload is the selected tab's index as decimal
// text.
const char* const kTabMime = "application/x-kwo-tab";

// Up-right moves toward later tabs when the run goes that way.
bool UpRightIsForward(TTabOrientation o, TTabSequence s) {
    // True for top, bottom or left with a standard run, and for right with a reversed run; for
    // example toLeft with tsStandard gives true.
    return (o != toRight && s == tsStandard) || (o == toRight && s == tsReverse);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Scroller

TvkTabScroller::TvkTabScroller(TvkCustomTabControl* tabControl)
    : TvkCustomControl(nullptr, tabControl), FTabControl(tabControl) {
    setObjectName(QStringLiteral("TabScroller"));
    // The arrows never take keyboard focus, so clicking them leaves focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

void TvkTabScroller::SetFrameColor(TColor value) {
    // Repaints only when SetField returns true.
    if (SetField(FFrameColor, value))
        update();
}

void TvkTabScroller::SetOrientation(TOrientation value) {
    if (SetField(FOrientation, value))
        update();
}

// Half 1 is the right half when horizontal and the upper half when vertical, matching the
// adRight/adUp glyphs in Paint. For example, at width 31, x from 15 on is half 1.
int TvkTabScroller::HalfAt(int x, int y) const {
    if (FOrientation == orHorizontal)
        return x >= width() / 2 ? 1 : 0;
    return y <= height() / 2 ? 1 : 0;
}

bool TvkTabScroller::HalfEnabled(int half) const {
    TvkCustomTabControl* tc = FTabControl;
    // A half scrolls forward when it is the up/right half and up/right is forward, or when it is
    // neither.
    const bool forward = (half == 1) == UpRightIsForward(tc->TabOrientation(), tc->TabSequence());
    const int count = tc->Tabs().Count();
    if (forward) {
        int last = -1;
        for (int i = count - 1; i >= 0 && last < 0; --i)
            if (tc->Tabs().Items(i)->Visible)
                last = i;
        // Forward stays enabled only while the last visible tab is not shown whole.
        return last >= 0 && !tc->IsTabShownWhole(last);
    }
    // Toward the start: only while a visible tab lies before the first one shown.
    for (int i = 0; i < tc->FirstShownTab() && i < count; ++i)
        if (tc->Tabs().Items(i)->Visible)
            return true;
    return false;
}

void TvkTabScroller::Paint(QPainter& canvas) {
    canvas.fillRect(rect(), ToQColor(ColorToRGB(clBtnFace)));
    const bool horizontal = FOrientation == orHorizontal;
    for (int half = 0; half < 2; ++half) {
        QRect r;
        // The halves share one pixel so their outlines meet on a single line: at width 31, half 0
        // spans x 0..15 and half 1 spans x 15..30.
        if (horizontal)
            r = half == 0 ? QRect(0, 0, width() / 2 + 1, height())
                          : QRect(width() / 2, 0, width() - width() / 2, height());
        else
            r = half == 1 ? QRect(0, 0, width(), height() / 2 + 1)
                          : QRect(0, height() / 2, width(), height() - height() / 2);
        const bool pressed = PressedHalf() == half;
        const int dir = horizontal ? (half == 0 ? GraphicLib::adLeft : GraphicLib::adRight)
                                   : (half == 1 ? GraphicLib::adUp : GraphicLib::adDown);
        GraphicLib::DrawArrowGlyph(canvas, r, 0, HalfEnabled(half), pressed, dir);
        canvas.setPen(ToQColor(ColorToRGB(FFrameColor)));
        canvas.setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the outline's right and bottom edges stay inside r.
        canvas.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void TvkTabScroller::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TvkCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    // Remembers the half under the press; MouseMove and MouseUp compare against it.
    FHalf = HalfAt(x, y);
    FTracking = true;
    FPressedInside = true;
    update();
}

void TvkTabScroller::MouseMove(TShiftState shift, int x, int y) {
    TvkCustomControl::MouseMove(shift, x, y);
    if (!FTracking)
        return;
    // Leaving the control or sliding onto the other half drops the pressed look until the cursor
    // comes back.
    const bool inside = rect().contains(x, y) && HalfAt(x, y) == FHalf;
    if (SetField(FPressedInside, inside))
        update();
}

void TvkTabScroller::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TvkCustomControl::MouseUp(button, shift, x, y);
    if (!FTracking)
        return;
    FTracking = false;
    // A click fires only if the release happens over the half that was pressed. State is cleared
    // and a repaint queued before the handler runs.
    const bool fire = FPressedInside;
    FPressedInside = false;
    update();
    if (fire) {
        const TNotifyEvent& ev = FHalf == 1 ? OnUpRightClick : OnDownLeftClick;
        if (ev)
            ev(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Close button

TvkTabCloseButton::TvkTabCloseButton(TvkCustomTabControl* tabControl)
    : TvkCustomControl(nullptr, tabControl), FTabControl(tabControl) {
    setObjectName(QStringLiteral("TabCloseButton"));
    setFocusPolicy(Qt::NoFocus);
}

void TvkTabCloseButton::SetFrameColor(TColor value) {
    if (SetField(FFrameColor, value))
        update();
}

void TvkTabCloseButton::Paint(QPainter& canvas) {
    canvas.fillRect(rect(), ToQColor(ColorToRGB(clBtnFace)));
    // The cross is drawn in shadow colour while no tab is selected, when the button does nothing.
    const bool inactive = FTabControl->TabIndex() == -1;
    const int d = IsPressed() ? 1 : 0;
    canvas.setPen(QPen(ToQColor(ColorToRGB(inactive ? clBtnShadow : clBlack)), 1));
    // Insets 3 at left/top and 4 at right/bottom, shifted by 1 when pressed. On a 15×15 button the
    // cross runs from (3,3) to (10,10), or from (4,4) to (11,11) while pressed.
    const QRect g = rect().adjusted(3 + d, 3 + d, -4 + d, -4 + d);
    canvas.drawLine(g.topLeft(), g.bottomRight());
    canvas.drawLine(g.topRight(), g.bottomLeft());
    canvas.setPen(ToQColor(ColorToRGB(FFrameColor)));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TvkTabCloseButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TvkCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    FTracking = true;
    FPressedInside = true;
    update();
}

void TvkTabCloseButton::MouseMove(TShiftState shift, int x, int y) {
    TvkCustomControl::MouseMove(shift, x, y);
    if (FTracking && SetField(FPressedInside, rect().contains(x, y)))
        update();
}

void TvkTabCloseButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TvkCustomControl::MouseUp(button, shift, x, y);
    if (!FTracking)
        return;
    FTracking = false;
    const bool fire = FPressedInside;
    FPressedInside = false;
    update();
    // Closing needs both a release inside the button and a selected tab.
    if (fire && FTabControl->TabIndex() != -1 && OnClose)
        OnClose(this);
}

// ---------------------------------------------------------------------------------------------
// Placing the buttons and scrolling

void TvkCustomTabControl::EnsureScroller() {
    if (FScroller)
        return;
    // Created the first time scrolling is needed and kept afterwards; PlaceButtons parks it
    // off-control when it is not needed.
    FScroller = new TvkTabScroller(this);
    FScroller->SetFrameColor(FlatLineColor());
    FScroller->OnUpRightClick = [this](TObject*) {
        // Uses the same direction rule as HalfEnabled, so an arrow that is drawn enabled also
        // moves the way it scrolls.
        if (UpRightIsForward(FTabOrientation, FTabSequence))
            ScrollForward();
        else
            ScrollBackward();
    };
    FScroller->OnDownLeftClick = [this](TObject*) {
        if (UpRightIsForward(FTabOrientation, FTabSequence))
            ScrollBackward();
        else
            ScrollForward();
    };
    FScroller->show();
}

void TvkCustomTabControl::PlaceButtons() {
    // EnsureLayout comes first so the geometry below uses the current layout result.
    EnsureLayout();
    const TTabGeometry geo(FLayout.Params, FLayout.Result, FTabs);
    const TTabRect A = geo.TabArea();
    const int s = FScrollButtonSize;
    const int th = geo.TabAreaThickness();
    const int rowEnd = geo.RowLength();
    const bool vside = geo.IsVerticalSide();
    // Same rule as RunStartsAtFarEnd in the layout code: when the run starts at the far end,
    // button offsets are measured back from that end.
    const bool fromFar = FTabOrientation == toLeft ? FTabSequence == tsStandard : FTabSequence == tsReverse;
    // A band along the run (from `d`, `len` long) and across it (from `e` off the outer edge).
    auto band = [&](int d, int len, int e, int across) {
        // Along the run, for example top with a standard run: a1 = A.Left + d; with a reversed
        // run: a1 = A.Right - d - len.
        int a1 = fromFar ? (vside ? A.Bottom : A.Right) - d - len : (vside ? A.Top : A.Left) + d;
        int c1 = 0;
        switch (FTabOrientation) {
        case toTop:
            c1 = A.Top + e;
            break;
        case toBottom:
            c1 = A.Bottom - e - across;
            break;
        case toLeft:
            c1 = A.Left + e;
            break;
        case toRight:
            c1 = A.Right - e - across;
            break;
        }
        return vside ? QRect(c1, a1, across, len) : QRect(a1, c1, len, across);
    };
    const int shadowShift = FShowShadow ? -1 : 1;
    if (FScrollNeeded)
        EnsureScroller();
    if (FScroller) {
        FScroller->SetOrientation(vside ? orVertical : orHorizontal);
        // Not hidden: it is moved to negative coordinates just outside the control and keeps its
        // size.
        if (!FScrollNeeded) {
            FScroller->setGeometry(-FScroller->width() - 1, -FScroller->height() - 1, FScroller->width(),
                                   FScroller->height());
        } else {
            // With a close button, the scroller moves back by the button's size plus margin plus 2
            // so the two do not overlap.
            const int lessEnd = FShowCloseButton ? s + FMargin + 2 : FMargin;
            FScroller->setGeometry(
                band(rowEnd - (2 * s - 1) + shadowShift - lessEnd, 2 * s - 1, th - s - 2, s));
            FScroller->raise();
            FScroller->update();
        }
    }
    if (FCloseButton && FShowCloseButton) {
        // The close button sits at the very end of the row, s square, 2 pixels further out when no
        // shadow is drawn.
        FCloseButton->setGeometry(band(rowEnd + (FShowShadow ? 0 : 2) - s - FMargin - 1, s, th - s - 2, s));
        FCloseButton->raise();
        FCloseButton->update();
    }
}

void TvkCustomTabControl::ScrollForward() {
    EnsureLayout();
    const int count = FTabs.Count();
    int last = -1;
    for (int i = count - 1; i >= 0 && last < 0; --i)
        if (FTabs.Items(i)->Visible)
            last = i;
    // Advances only while the last visible tab is cut off, so scrolling stops once the end of the
    // run is fully in view.
    if (FFirstShownTab < count - 1 && last >= 0 && !IsTabShownWhole(last)) {
        int n = FFirstShownTab + 1;
        // Hidden tabs are skipped; if no visible tab follows, FFirstShownTab stays unchanged.
        while (n < count && !FTabs.Items(n)->Visible)
            ++n;
        if (n < count) {
            FFirstShownTab = n;
            InvalidateTabs();
            if (FScroller)
                FScroller->update();
        }
    }
}

void TvkCustomTabControl::ScrollBackward() {
    EnsureLayout();
    const int count = FTabs.Count();
    int first = -1;
    for (int i = 0; i < count && first < 0; ++i)
        if (FTabs.Items(i)->Visible)
            first = i;
    // Mirror of ScrollForward: moves back only while the first visible tab is not shown whole,
    // skipping hidden tabs.
    if (FFirstShownTab > 0 && first >= 0 && !IsTabShownWhole(first)) {
        int n = FFirstShownTab - 1;
        while (n >= 0 && !FTabs.Items(n)->Visible)
            --n;
        if (n >= 0) {
            FFirstShownTab = n;
            InvalidateTabs();
            if (FScroller)
                FScroller->update();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Mouse and keys

void TvkCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TvkCustomControl::MouseDown(button, shift, x, y);
    if (button != TMouseButton::mbLeft || !isEnabled())
        return;
    const int tab = TabAtPoint(x, y);
    // Clicks on the gaps between tabs or on a disabled tab change nothing.
    if (tab < 0 || !FTabs.Items(tab)->Enabled)
        return;
    // Clicking the already selected tab of a tab-stop control only tries to take focus; if focus
    // does not arrive, the click is dropped.
    if (FTabStop && tab == FTabIndex) {
        setFocus(Qt::MouseFocusReason);
        if (window()->focusWidget() != this)
            return;
    }
    SetTabIndex(tab);
    // DoTabClick runs only when SetTabIndex actually left the selection on this tab.
    if (FTabIndex == tab)
        DoTabClick();
}

// Steps from `from` by `step`, at most count times, and returns the first index CanChange accepts.
// It returns FTabIndex when the search reaches the current tab or runs out. With wrap the index is
// taken modulo count, for example count 5, from 4, step 1 gives 0. Start values -1 and count make
// the first step land on 0 or count-1. Callers must ensure count > 0, as the modulo needs it.
int TvkCustomTabControl::SearchSelectable(int from, int step, bool wrap) {
    const int count = FTabs.Count();
    int i = from;
    for (int guard = 0; guard < count; ++guard) {
        i += step;
        if (wrap)
            i = (i % count + count) % count;
        else if (i < 0 || i >= count)
            break;
        if (i == FTabIndex)
            return FTabIndex;
        if (CanChange(i))
            return i;
    }
    return FTabIndex;
}

void TvkCustomTabControl::keyPressEvent(QKeyEvent* event) {
    const int count = FTabs.Count();
    const int key = event->key();
    const bool nav = key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
                     key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Alt+character goes to DialogChar first; a matched accelerator consumes the key.
    if (event->modifiers() & Qt::AltModifier) {
        if (!event->text().isEmpty() && DialogChar(event->text().at(0)))
            return;
    }
    // Other keys, and any key on an empty tab list, go to the base handler.
    if (!nav || count == 0)
        return TvkCustomControl::keyPressEvent(event);
    const bool left = FTabOrientation == toLeft;
    const bool stdSeq = FTabSequence == tsStandard;
    int result = FTabIndex;
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // On the left side with a standard run, or on any other side with a reversed run, Home
        // searches from the last index and End from the first.
        const bool swapped = (left && stdSeq) || (!left && !stdSeq);
        const bool fromFirst = (key == Qt::Key_Home) != swapped;
        result = fromFirst ? SearchSelectable(-1, 1, false) : SearchSelectable(count, -1, false);
    } else {
        bool next;
        // For example top with a standard run: Right/Down go to the next index and Left/Up to the
        // previous; on the left side with a standard run, Left/Up go to the next index.
        if (left)
            next = (key == Qt::Key_Left || key == Qt::Key_Up) == stdSeq;
        else
            next = (key == Qt::Key_Right || key == Qt::Key_Down) == stdSeq;
        // With no selection, the search starts just outside the list so the first step lands on
        // index 0 or count-1; arrows wrap around, Home and End do not.
        result = SearchSelectable(FTabIndex < 0 ? (next ? -1 : count) : FTabIndex, next ? 1 : -1, true);
    }
    // Navigation keys are accepted even when the selection does not move, so they do not reach the
    // parent.
    event->accept();
    if (result != FTabIndex && result >= 0) {
        SetTabIndexEx(result, true);
        DoTabClick();
    }
}

bool TvkCustomTabControl::DialogChar(QChar key) {
    // Controls that cannot take focus do not answer accelerators.
    if (!isEnabled() || !isVisible() || focusPolicy() == Qt::NoFocus)
        return false;
    for (int i = 0; i < FTabs.Count(); ++i) {
        const TvkTabData* t = FTabs.Items(i);
        if (!t->Enabled || !t->Visible)
            continue;
        bool matched = false;
        for (const QString& line : CaptionLines(t->Caption)) {
            QChar accel;
            // Each caption line is checked and letters are compared case-insensitively; the first
            // enabled, visible tab that matches wins.
            if (AcceleratorIndex(line, &accel) >= 0 && accel.toUpper() == key.toUpper()) {
                matched = true;
                break;
            }
        }
        if (!matched)
            continue;
        setFocus(Qt::ShortcutFocusReason);
        if (window()->focusWidget() == this) {
            SetTabIndex(i);
            DoTabClick();
        }
        // A match reports true even when focus was refused and nothing was selected, so the key is
        // still consumed.
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Hot tracking and hints

void TvkCustomTabControl::EndHotTrack(bool insideTabArea) {
    FHotTrackTimer.stop();
    const bool wasHot = FHotTab >= 0;
    FHotTab = -1;
    // Only repaints when a tab was actually hot, so repeated calls while nothing is hot cost no
    // repaint.
    if (wasHot) {
        FHotRepaint = true;
        update(QRect(QPoint(0, 0), size()));
    }
    // Inside the tab row, between tabs, the control's own hint would be misleading.
    setToolTip(FTabHints && insideTabArea ? QString() : FSavedHint);
}

void TvkCustomTabControl::HotTrackTick() {
    // Polls the global cursor position, so hot tracking ends even when no further MouseMove
    // reaches this control.
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (!rect().contains(p) || TabAtPoint(p.x(), p.y()) < 0) {
        const TTabGeometry geo(FLayout.Params, FLayout.Result, FTabs);
        EndHotTrack(geo.TabArea().ToQRect().contains(p));
    }
}

void TvkCustomTabControl::MouseMove(TShiftState shift, int x, int y) {
    if (FHotTrack || FTabHints) {
        const int tab = TabAtPoint(x, y);
        const TTabGeometry geo(FLayout.Params, FLayout.Result, FTabs);
        const bool inside = geo.TabArea().ToQRect().contains(x, y);
        if (tab < 0) {
            if (FTabHints && (FHotTab >= 0 || inside))
                QToolTip::hideText();
            EndHotTrack(inside);
        } else if (tab != FHotTab) {
            FHotTab = tab;
            if (FHotTrack) {
                FHotRepaint = true;
                // Repaints the whole tab area widened by a few pixels, which covers both the old
                // and the new hot tab.
                update(geo.TabArea().ToQRect().adjusted(-2, -2, 3, 3));
            }
            if (FTabHints) {
                QToolTip::hideText();
                if (!FTabs.Items(tab)->Hint.isEmpty())
                    setToolTip(FTabs.Items(tab)->Hint);
            }
            // The timer then watches for the cursor leaving the tab (see HotTrackTick).
            if (!FHotTrackTimer.isActive())
                FHotTrackTimer.start();
        }
    }
    TvkCustomControl::MouseMove(shift, x, y);
    // A drag starts while the left button is held over any tab and a tab is selected; the payload
    // is always the selected tab, not the one under the cursor.
    if (FAllowTabDragging && shift.Contains(TShiftStateItem::ssLeft) && TabAtPoint(x, y) >= 0 &&
        FTabIndex >= 0) {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(kTabMime, QByteArray::number(FTabIndex));
        drag->setMimeData(mime);
        // exec runs its own event loop until the drop or cancel, so MouseMove does not return
        // before the drag ends.
        drag->exec(Qt::MoveAction);
    }
}

void TvkCustomTabControl::leaveEvent(QEvent* event) {
    TvkCustomControl::leaveEvent(event);
    if (FHotTab >= 0)
        EndHotTrack(false);
}

// ---------------------------------------------------------------------------------------------
// Dragging a tab onto another

bool TvkCustomTabControl::DragOverTab(const QPoint& pt) {
    const int tab = TabAtPoint(pt.x(), pt.y());
    // Dropping is accepted only over a tab other than the dragged (selected) one.
    const bool accepted = tab >= 0 && tab != FTabIndex;
    // The marker is recomputed only when the tab under the cursor changes; over no tab the target
    // becomes -1 and the marker disappears.
    if (tab != FDropTarget) {
        FDropMarkerShown = false;
        FDropTarget = tab;
        if (accepted) {
            // At the target's edge on the side the dragged tab comes from.
            const QRect r = TabRectOf(tab);
            const bool fromBefore = FTabIndex < tab;
            const bool vside = FTabOrientation == toLeft || FTabOrientation == toRight;
            const bool fromFar =
                FTabOrientation == toLeft ? FTabSequence == tsStandard : FTabSequence == tsReverse;
            // For example top with a standard run, dragging tab 1 over tab 3: fromBefore is true
            // and fromFar false, so the 7-pixel marker is centred on tab 3's left edge.
            const bool atLow = fromBefore != fromFar;
            if (vside) {
                const int y = atLow ? r.top() : r.bottom();
                FDropMarkerRect = QRect(r.left(), y - 3, r.width(), 7);
            } else {
                const int x = atLow ? r.left() : r.right();
                FDropMarkerRect = QRect(x - 3, r.top(), 7, r.height());
            }
            FDropMarkerShown = true;
        }
        update();
    }
    return accepted;
}

void TvkCustomTabControl::DragLeaveTabs() {
    FDropTarget = -1;
    if (FDropMarkerShown) {
        FDropMarkerShown = false;
        update();
    }
}

void TvkCustomTabControl::DragDropOnTab(const QPoint& pt) {
    // Clears the marker and target before the move so no stale marker is painted afterwards.
    DragLeaveTabs();
    const int tab = TabAtPoint(pt.x(), pt.y());
    if (tab >= 0)
        MoveActiveTab(tab);
}

void TvkCustomTabControl::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags started by this control with the tab format are accepted; drags from other
    // widgets are ignored.
    if (FAllowTabDragging && event->source() == this && event->mimeData()->hasFormat(kTabMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TvkCustomTabControl::dragMoveEvent(QDragMoveEvent* event) {
    if (DragOverTab(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TvkCustomTabControl::dragLeaveEvent(QDragLeaveEvent* event) {
    DragLeaveTabs();
    TvkCustomControl::dragLeaveEvent(event);
}

void TvkCustomTabControl::dropEvent(QDropEvent* event) {
    DragDropOnTab(event->position().toPoint());
    event->acceptProposedAction();
}

} // namespace kwo
