/*
 * Implements the tab control's logic apart from painting: a small most-recently-used cache of tab
 * hit regions, property setters, lazy layout, selection with a veto, and hit testing. Setters that
 * change geometry call TabsChanged, which marks the layout dirty (emptying the region cache) and
 * schedules a repaint. Queries such as TabRectOf, IsTabShownWhole and TabAtPoint call EnsureLayout
 * first, so they read the FLayout snapshot built from the current properties. DoLayout copies the
 * layout result into fields, repairs the selection, and realigns child controls only when the card
 * area moved. TabRegion reads FLayout as it stands, so its callers must have laid out first.
 */
#include "controls/vkTabs.h"

#include "controls/GraphicLib.h"
#include "controls/vkGraphics.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace kwo {

// ---------------------------------------------------------------------------------------------
// Region cache

void TvkTabRegionCache::SetCapacity(int value) {
    // Capacity -1 means unbounded. Zero and anything below -1 throw, and positive values bound the
    // list. For example, -2 and 0 throw, while 3 keeps three regions.
    if (value < -1 || value == 0)
        throw std::runtime_error(vkTabsMessages::SRegionCacheCapacity);
    FCapacity = value;
    // Trimming at once means lowering the capacity from 5 to 2 drops the three least recently used
    // entries from the back.
    Trim();
}

// Linear scan on the whole rectangle. A hit is spliced to the front without copying, which keeps
// the list in most-recently-used order. The returned pointer stays valid until that entry is
// trimmed or cleared.
const QRegion* TvkTabRegionCache::Lookup(const TTabRect& rect) {
    for (auto it = FItems.begin(); it != FItems.end(); ++it) {
        if ((*it)->Rect == rect) {
            FItems.splice(FItems.begin(), FItems, it);
            return &FItems.front()->Region;
        }
    }
    return nullptr;
}

// There is no duplicate check. Inserting a rectangle that is already cached adds a second entry in
// front of it, and Lookup always finds the newer one first.
void TvkTabRegionCache::Insert(const TTabRect& rect, const QRegion& region) {
    auto item = std::make_unique<TvkTabRegionCacheItem>();
    item->Rect = rect;
    item->SetRegion(region);
    FItems.push_front(std::move(item));
    Trim();
}

// Entries go from the back, the least recently used end. With the default capacity of 1, only the
// latest region survives.
void TvkTabRegionCache::Trim() {
    if (FCapacity == -1)
        return;
    while (static_cast<int>(FItems.size()) > FCapacity)
        FItems.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Construction, properties

TvkCustomTabControl::TvkCustomTabControl(TComponent* AOwner, QWidget* AParent)
    : TvkCustomControl(AOwner, AParent), FTabColors(std::make_unique<TTabColorsProperty>()) {
    // The colour property is wired before anything can change it, so every later edit reaches the
    // handlers below.
    WireTabColors();
    // Keeps the current position and gives the control a 300 by 100 default size.
    SetBounds(Left(), Top(), 300, 100);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking delivers MouseMove without a pressed button, which hot tracking and tab hints
    // rely on.
    setMouseTracking(true);
    // Tells Qt that each paint covers every pixel, so Qt skips erasing the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FTabFont = font();
    // Holds a single region, enough for repeated hit tests over the same tab.
    FRegionCache.SetCapacity(1);
    FHotTrackTimer.setInterval(60);
    // The lambda captures this. The timer is a member, so it dies with the control and cannot
    // outlive the capture.
    QObject::connect(&FHotTrackTimer, &QTimer::timeout, this, [this] { HotTrackTick(); });
}

TvkCustomTabControl::~TvkCustomTabControl() {
    FHotTrackTimer.stop();
}

void TvkCustomTabControl::WireTabColors() {
    FTabColors->OnChange = [this](TObject*) { InvalidateTabs(); };
    // A background edit made by the user turns ParentBackgroundColor off, so the parent's colour
    // no longer overwrites it. ApplyParentColor raises FApplyingParentColor around its own write
    // so that write keeps the flag on.
    FTabColors->OnBackGroundChange = [this](TObject*) {
        if (!FApplyingParentColor)
            FParentBackgroundColor = false;
        InvalidateTabs();
    };
    // The flat line colour is also the frame colour of the scroller and the close button. Both are
    // created lazily, so each is checked before use.
    FTabColors->OnFlatLineChange = [this](TObject*) {
        if (FScroller)
            FScroller->SetFrameColor(FlatLineColor());
        if (FCloseButton)
            FCloseButton->SetFrameColor(FlatLineColor());
        InvalidateTabs();
    };
    // The tab colour goes through SetColor, and so through ColorChanged.
    FTabColors->OnTabColorChange = [this](TObject*) { SetColor(FTabColors->GetTabColor()); };
}

void TvkCustomTabControl::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkCustomControl::DefinePublishedObjects(List);
    List.push_back({"TabColors", "TTabColorsProperty", FTabColors.get()});
}

TColor TvkCustomTabControl::FlatLineColor() const {
    return GraphicLib::AdjustColor(FTabColors->GetTabFlatLine(), FTabColors->GetTabFlatAdjustment());
}

// Layout itself waits for the next EnsureLayout, from painting or a query, so several setters in a
// row cost one layout.
void TvkCustomTabControl::TabsChanged() {
    SetLayoutDirty(true);
    InvalidateTabs();
}

void TvkCustomTabControl::InvalidateTabs() {
    update();
}

// Cached regions are keyed by rectangles from the old layout, so dirtying empties the cache.
// Setting the flag to false leaves the cache alone.
void TvkCustomTabControl::SetLayoutDirty(bool value) {
    FLayoutDirty = value;
    if (value)
        FRegionCache.Clear();
}

void TvkCustomTabControl::SetCardVisible(bool value) {
    if (SetField(FCardVisible, value))
        TabsChanged();
}

void TvkCustomTabControl::SetRegionCacheCapacity(int value) {
    FRegionCache.SetCapacity(value);
}

void TvkCustomTabControl::SetColor(TColor value) {
    if (SetField(FColor, value))
        ColorChanged();
}

void TvkCustomTabControl::ColorChanged() {
    // With coloured tabs, the change goes only to child tab controls and this control does not
    // repaint here.
    if (FUseColoredTabs) {
        // The children take the colour they are given; the tabs keep their own.
        for (QObject* child : children())
            if (auto* tc = dynamic_cast<TvkCustomTabControl*>(child))
                tc->ParentColorChanged();
        return;
    }
    InvalidateTabs();
}

void TvkCustomTabControl::ParentColorChanged() {
    // Needs the flag and a parent; a top-level control has nothing to copy.
    if (FParentBackgroundColor && parentWidget())
        ApplyParentColor();
}

void TvkCustomTabControl::ApplyParentColor() {
    // The guard keeps this write from clearing FParentBackgroundColor through OnBackGroundChange.
    FApplyingParentColor = true;
    FTabColors->SetTabBackGround(FromQColor(parentWidget()->palette().color(QPalette::Window)));
    FApplyingParentColor = false;
}

void TvkCustomTabControl::SetHint(const QString& value) {
    // The control's own hint is kept apart from the tooltip, which tab hints may replace.
    FSavedHint = value;
    setToolTip(value);
}

// Setters for properties that move tabs: a real change re-lays out and repaints.
#define KWO_TAB_LAYOUT_SETTER(Name, Type, Field)                                                             \
    void TvkCustomTabControl::Set##Name(Type value) {                                                        \
        if (SetField(Field, value))                                                                          \
            TabsChanged();                                                                                   \
    }
// The same, except negative values are ignored silently and 0 is accepted. For example,
// SetMargin(-3) leaves the margin unchanged.
#define KWO_TAB_LAYOUT_SETTER_POSITIVE(Name, Field)                                                          \
    void TvkCustomTabControl::Set##Name(int value) {                                                         \
        if (value >= 0 && SetField(Field, value))                                                            \
            TabsChanged();                                                                                   \
    }
// Setters for properties that only change colours or drawing: a change repaints without a new
// layout.
#define KWO_TAB_REPAINT_SETTER(Name, Type, Field)                                                            \
    void TvkCustomTabControl::Set##Name(Type value) {                                                        \
        if (SetField(Field, value))                                                                          \
            InvalidateTabs();                                                                                \
    }

KWO_TAB_LAYOUT_SETTER(BoldCurrentTab, bool, FBoldCurrentTab)
KWO_TAB_LAYOUT_SETTER(ImageAlignment, THorizontalAlignment, FImageAlignment)
KWO_TAB_LAYOUT_SETTER(ImageAlignmentVertical, TVerticalAlignment, FImageAlignmentVertical)
KWO_TAB_LAYOUT_SETTER(ImagePosition, TImagePosition, FImagePosition)
KWO_TAB_LAYOUT_SETTER(MultiLine, bool, FMultiLine)
KWO_TAB_LAYOUT_SETTER(ShowCardFrame, bool, FShowCardFrame)
KWO_TAB_LAYOUT_SETTER(TabSequence, TTabSequence, FTabSequence)
KWO_TAB_LAYOUT_SETTER(TabStyle, TTabStyle, FTabStyle)
KWO_TAB_LAYOUT_SETTER(TextAlignment, THorizontalAlignment, FTextAlignment)
KWO_TAB_LAYOUT_SETTER(TextAlignmentVertical, TVerticalAlignment, FTextAlignmentVertical)
KWO_TAB_LAYOUT_SETTER_POSITIVE(ImageMargin, FImageMargin)
KWO_TAB_LAYOUT_SETTER_POSITIVE(Margin, FMargin)
KWO_TAB_LAYOUT_SETTER_POSITIVE(RowIndent, FRowIndent)
KWO_TAB_LAYOUT_SETTER_POSITIVE(RowOverlap, FRowOverlap)
KWO_TAB_LAYOUT_SETTER_POSITIVE(TabHeight, FTabHeight)
KWO_TAB_LAYOUT_SETTER_POSITIVE(TabWidth, FTabWidth)
KWO_TAB_REPAINT_SETTER(HotTrackColorType, THotTrackColorType, FHotTrackColorType)
KWO_TAB_REPAINT_SETTER(HotTrackStyle, THotTrackStyle, FHotTrackStyle)
KWO_TAB_REPAINT_SETTER(Transparent, bool, FTransparent)
KWO_TAB_REPAINT_SETTER(UseColoredTabs, bool, FUseColoredTabs)
KWO_TAB_REPAINT_SETTER(UseGradients, bool, FUseGradients)

void TvkCustomTabControl::SetAlignTabs(bool value) {
    // The value is always stored, but a change triggers a layout only while MultiLine is on.
    // Otherwise it takes effect at the next layout.
    if (SetField(FAlignTabs, value) && FMultiLine)
        TabsChanged();
}

void TvkCustomTabControl::SetAllowTabDragging(bool value) {
    FAllowTabDragging = value;
    setAcceptDrops(value);
}

void TvkCustomTabControl::SetCutCornerSize(int value) {
    // Negative sizes are ignored. A change re-lays out only under the tsCutCorner style; otherwise
    // it is just stored.
    if (value >= 0 && SetField(FCutCornerSize, value) && FTabStyle == tsCutCorner)
        TabsChanged();
}

void TvkCustomTabControl::SetHotTrack(bool value) {
    // The timer serves both hot tracking and tab hints, so it stops only when both are off.
    if (SetField(FHotTrack, value) && !value && !FTabHints)
        FHotTrackTimer.stop();
}

void TvkCustomTabControl::SetTabHints(bool value) {
    if (SetField(FTabHints, value) && !value && !FHotTrack)
        FHotTrackTimer.stop();
}

void TvkCustomTabControl::SetImages(TImageList* value) {
    // Assigning the same list again would wrap its OnChange handler a second time.
    if (FImages == value)
        return;
    FImages = value;
    if (FImages) {
        // Any change of the list repaints, after whatever else listens to it.
        TNotifyEvent previous = FImages->OnChange;
        QPointer<TvkCustomTabControl> self(this);
        // Chains any earlier handler. The QPointer lets an image list that outlives the control
        // skip the repaint instead of touching a destroyed control.
        FImages->OnChange = [previous, self](TObject* sender) {
            if (previous)
                previous(sender);
            if (self)
                self->InvalidateTabs();
        };
    }
    TabsChanged();
}

void TvkCustomTabControl::SetParentBackgroundColor(bool value) {
    if (SetField(FParentBackgroundColor, value) && parentWidget())
        ParentColorChanged();
}

void TvkCustomTabControl::SetShowCloseButton(bool value) {
    if (!SetField(FShowCloseButton, value))
        return;
    // The button is created on the first change and afterwards only shown or hidden.
    if (!FCloseButton) {
        FCloseButton = new TvkTabCloseButton(this);
        FCloseButton->SetFrameColor(FlatLineColor());
        FCloseButton->OnClose = [this](TObject*) {
            // DoClose refuses unless an OnClose handler sets allow, so without a handler the
            // button closes nothing.
            if (FTabIndex != -1 && DoClose())
                CloseActiveTab();
        };
    }
    FCloseButton->setVisible(value);
    TabsChanged();
}

void TvkCustomTabControl::SetShowFocusRect(bool value) {
    if (SetField(FShowFocusRect, value))
        update();
}

void TvkCustomTabControl::SetShowFullFrame(bool value) {
    if (!SetField(FShowFullFrame, value))
        return;
    // Shadow needs the full frame: turning the frame off also turns the shadow off. The field is
    // written directly, so the shadow setter does not run.
    if (!value)
        FShowShadow = false;
    TabsChanged();
}

void TvkCustomTabControl::SetShowShadow(bool value) {
    if (!SetField(FShowShadow, value))
        return;
    // The other half of that rule: turning the shadow on forces the full frame on.
    if (value)
        FShowFullFrame = true;
    TabsChanged();
}

void TvkCustomTabControl::SetTabOrientation(TTabOrientation value) {
    // While loading, the value is only stored; Loaded marks the layout dirty afterwards.
    if (SetField(FTabOrientation, value) && !IsLoading())
        TabsChanged();
}

void TvkCustomTabControl::SetTextOrientation(TOrientation value) {
    if (!SetField(FTextOrientation, value))
        return;
    // Rotated text needs an outline font.
    if (!IsLoading() && !GraphicLib::FontIsTrueType(FTabFont))
        FTabFont.setFamily(QStringLiteral("Verdana"));
    TabsChanged();
}

void TvkCustomTabControl::SetTabStop(bool value) {
    FTabStop = value;
    // With TabStop off, the control still takes focus on a click.
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------------------------------------
// Layout

TTabLayoutParams TvkCustomTabControl::LayoutParams() const {
    // Snapshot of every property the layout uses, plus the current size. ImageSize is an empty
    // QSize when there is no image list.
    TTabLayoutParams p;
    p.TabStyle = FTabStyle;
    p.TabOrientation = FTabOrientation;
    p.TabSequence = FTabSequence;
    p.TextOrientation = FTextOrientation;
    p.ImagePosition = FImagePosition;
    p.MultiLine = FMultiLine;
    p.AlignTabs = FAlignTabs;
    p.ShowCloseButton = FShowCloseButton;
    p.ShowShadow = FShowShadow;
    p.ShowCardFrame = FShowCardFrame;
    p.ShowFullFrame = FShowFullFrame;
    p.CardVisible = FCardVisible;
    p.Margin = FMargin;
    p.RowIndent = FRowIndent;
    p.RowOverlap = FRowOverlap;
    p.TabHeight = FTabHeight;
    p.TabWidth = FTabWidth;
    p.CutCornerSize = FCutCornerSize;
    p.ImageMargin = FImageMargin;
    p.ImageSize = FImages ? QSize(FImages->Width(), FImages->Height()) : QSize();
    p.Width = width();
    p.Height = height();
    return p;
}

TTabMeasure TvkCustomTabControl::Measure(bool bold) const {
    QFont f = FTabFont;
    f.setBold(bold);
    const QFontMetrics fm(f);
    TTabMeasure m;
    // The lambda captures the metrics by value, so TextExtent stays usable after Measure returns.
    m.TextExtent = [fm](const QString& s) { return QSize(fm.horizontalAdvance(s), fm.height()); };
    // The pixel size comes from QFontInfo, that is, from the font actually resolved.
    m.FontHeight = QFontInfo(f).pixelSize();
    return m;
}

void TvkCustomTabControl::EnsureLayout() {
    // FInLayout blocks re-entry while DoLayout runs. RepairSelection calls CanChange, which can
    // reach the OnChanging handler and from there a query.
    if (FLayoutDirty && !FInLayout)
        DoLayout();
}

void TvkCustomTabControl::DoLayout() {
    FInLayout = true;
    // The dirty flag is cleared first, so queries made later in this pass do not start another
    // layout.
    SetLayoutDirty(false);
    TLayoutCache& cache = FLayout;
    cache.Params = LayoutParams();
    // The scroll offset goes in and comes back: the layout may move FFirstShownTab.
    cache.Result = LayoutTabs(FTabs, cache.Params, Measure(FBoldCurrentTab), FFirstShownTab);
    FFixedDimension = cache.Result.FixedDimension;
    SetRowCount(cache.Result.RowCount);
    FScrollNeeded = cache.Result.ScrollNeeded;
    FFirstShownTab = cache.Result.FirstShownTab;
    FScrollButtonSize = cache.Result.ScrollButtonSize;
    FRegionCache.Clear();
    // The selection is repaired after the new rows are known and before the card area is read.
    RepairSelection();
    const TTabGeometry geo(cache.Params, cache.Result, FTabs);
    const QRect area = geo.ChildArea().ToQRect();
    // Cleared before AlignControls, so child placement may query the layout; the dirty flag is
    // already false, so no new layout starts.
    FInLayout = false;
    // Children are realigned only when the card area actually moved.
    if (area != FChildArea) {
        FChildArea = area;
        AlignControls(area);
    }
    PlaceButtons();
}

QRect TvkCustomTabControl::ChildArea() {
    EnsureLayout();
    return FChildArea;
}

// The base class has no children to place; descendants override this.
void TvkCustomTabControl::AlignControls(const QRect&) {}

// Keeps FTabIndex on a selectable tab. It searches forward, then backward, from min(index, count -
// 1). For example, index 5 with 4 tabs starts at 3; if tab 3 is hidden, the forward search finds
// nothing and the backward one tries 2 next. An index of -1 stays -1, and it becomes -1 when no
// tab qualifies.
void TvkCustomTabControl::RepairSelection() {
    const int count = FTabs.Count();
    if (FTabIndex < 0)
        return;
    if (count == 0) {
        FTabIndex = -1;
        return;
    }
    int found = -1;
    const int start = std::min(FTabIndex, count - 1);
    for (int i = start; i < count && found < 0; ++i)
        if (CanChange(i))
            found = i;
    for (int i = start; i >= 0 && found < 0; --i)
        if (CanChange(i))
            found = i;
    FTabIndex = found;
    // The selected tab's row goes next to the card again after a fresh layout.
    if (found >= 0 && FMultiLine && FRowCount > 1) {
        const int sel = FTabs.Items(found)->Row;
        // Row pitch: the row's fixed size minus the overlap between rows.
        const int d = FFixedDimension - FRowOverlap;
        for (int i = 0; i < FTabs.Count(); ++i) {
            TvkTabData* t = FTabs.Items(i);
            if (!t->Visible)
                continue;
            // Rotates the rows so the selected row becomes 0. With 3 rows and sel = 2: row 2 goes
            // to 0, row 0 to 1 and row 1 to 2. The shift is (old - new) * d, so row 2 moves by +2d
            // and row 0 by -d.
            const int newRow = (t->Row + FRowCount - sel) % FRowCount;
            const int shift = (t->Row - newRow) * d;
            t->TabRect.Top += shift;
            t->TabRect.Bottom += shift;
            t->Row = newRow;
        }
    }
}

bool TvkCustomTabControl::IsTabShownWhole(int index) {
    EnsureLayout();
    const TLayoutCache& c = FLayout;
    return TTabGeometry(c.Params, c.Result, FTabs).IsShownWhole(index, FFirstShownTab);
}

QRect TvkCustomTabControl::TabRectOf(int index) {
    EnsureLayout();
    // An index out of range gives an empty QRect.
    if (index < 0 || index >= FTabs.Count())
        return {};
    const TLayoutCache& c = FLayout;
    // The selected flag is passed because the selected tab's drawn rectangle can differ from the
    // other tabs'.
    return TTabGeometry(c.Params, c.Result, FTabs)
        .DrawnRect(index, index == FTabIndex, FFirstShownTab)
        .ToQRect();
}

void TvkCustomTabControl::Resize() {
    TvkCustomControl::Resize();
    // Lays out at once instead of waiting for the next paint.
    SetLayoutDirty(true);
    // Pages follow the card at once rather than at the next paint.
    EnsureLayout();
}

// ---------------------------------------------------------------------------------------------
// Selection

bool TvkCustomTabControl::CanChange(int index) {
    // Rejects indexes out of range and tabs that are hidden or disabled. The current tab passes
    // without asking; any other tab goes to OnChanging, which may set allow to false.
    if (FTabs.Count() == 0 || index < 0 || index >= FTabs.Count())
        return false;
    const TvkTabData* t = FTabs.Items(index);
    if (!t->Visible || !t->Enabled)
        return false;
    bool allow = true;
    if (index != FTabIndex)
        DoChanging(index, allow);
    return allow;
}

void TvkCustomTabControl::DoChanging(int newIndex, bool& allow) {
    if (OnChanging)
        OnChanging(this, newIndex, allow);
}

void TvkCustomTabControl::Change() {
    if (OnChange)
        OnChange(this);
}

bool TvkCustomTabControl::DoClose() {
    // Closing is refused unless a handler sets allow to true.
    bool allow = false;
    if (OnClose)
        OnClose(this, allow);
    return allow;
}

void TvkCustomTabControl::DoTabClick() {
    if (OnTabClick)
        OnTabClick(this);
}

void TvkCustomTabControl::DoGetTextColor(int tabIndex, TTextStyle style, TColor& color, bool& handled) {
    if (OnGetTextColor)
        OnGetTextColor(this, tabIndex, style, color, handled);
}

void TvkCustomTabControl::SetTabIndexEx(int value, bool alreadyAsked) {
    // While loading, the index is stored without checks; Loaded replaces it.
    if (IsLoading()) {
        FTabIndex = value;
        return;
    }
    const int count = FTabs.Count();
    // Any out-of-range value, -1 included, deselects without consulting OnChanging and without
    // firing OnChange.
    if (value < 0 || value >= count) {
        FTabIndex = -1;
        InvalidateTabs();
        if (FCloseButton && FShowCloseButton)
            FCloseButton->update();
        return;
    }
    EnsureLayout();
    // alreadyAsked lets a caller that has already got OnChanging's approval skip a second ask.
    // Reselecting the current index never asks.
    const bool allowed = value == FTabIndex || alreadyAsked || CanChange(value);
    if (allowed) {
        const int oldIndex = FTabIndex;
        const int oldFirst = FFirstShownTab;
        FTabIndex = value;
        // Three cases. When all tabs fit and MultiLine is on, the rows rotate. On a scrolled row,
        // a tab before the first shown one becomes first. Otherwise the row advances until the tab
        // is shown whole.
        if (!FScrollNeeded) {
            if (FMultiLine) {
                // Turn the rows so the selected tab's row touches the card.
                const int sel = FTabs.Items(value)->Row;
                const int d = FFixedDimension - FRowOverlap;
                // The sel != 0 test skips the whole rotation when the selected row already touches
                // the card.
                for (int i = 0; i < count && sel != 0; ++i) {
                    TvkTabData* t = FTabs.Items(i);
                    if (!t->Visible)
                        continue;
                    const int newRow = (t->Row + FRowCount - sel) % FRowCount;
                    const int shift = (t->Row - newRow) * d;
                    t->TabRect.Top += shift;
                    t->TabRect.Bottom += shift;
                    t->Row = newRow;
                }
                // The tab rectangles moved, so regions keyed by the old rectangles are stale.
                FRegionCache.Clear();
            }
        } else if (value < FFirstShownTab) {
            FFirstShownTab = value;
        } else {
            // Bounded by value: the first shown tab never passes the selected one.
            while (FFirstShownTab < value && !IsTabShownWhole(value))
                ++FFirstShownTab;
        }
        // Repaints only when something visible changed.
        if (oldIndex != FTabIndex || oldFirst != FFirstShownTab) {
            InvalidateTabs();
            if (FScroller)
                FScroller->update();
        }
        if (oldIndex != FTabIndex)
            Change();
    }
    // The close button is repainted even when the change was refused.
    if (FCloseButton && FShowCloseButton)
        FCloseButton->update();
}

void TvkCustomTabControl::Loaded() {
    TvkCustomControl::Loaded();
    FSavedHint = toolTip();
    SetLayoutDirty(true);
    // Any index stored while loading is replaced by 0. SetTabIndex then selects it through the
    // normal path, with the OnChanging check and a layout.
    FTabIndex = 0;
    // Repeats the outline-font substitution that SetTextOrientation skips while loading.
    if (FTextOrientation == orVertical && !GraphicLib::FontIsTrueType(FTabFont))
        FTabFont.setFamily(QStringLiteral("Verdana"));
    if (FParentBackgroundColor && parentWidget())
        ParentColorChanged();
    SetTabIndex(FTabIndex);
}

void TvkCustomTabControl::changeEvent(QEvent* event) {
    TvkCustomControl::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // Re-reads the widget font, replacing any font substituted for vertical text.
        FTabFont = font();
        TabsChanged();
        break;
    case QEvent::PaletteChange:
    // A new palette or a new parent re-applies the parent colour when ParentBackgroundColor is on.
    case QEvent::ParentChange:
        ParentColorChanged();
        break;
    default:
        break;
    }
}

void TvkCustomTabControl::showEvent(QShowEvent* event) {
    TvkCustomControl::showEvent(event);
    // A control built in code (not loaded) takes its parent's colour when it first appears.
    ParentColorChanged();
}

void TvkCustomTabControl::focusInEvent(QFocusEvent* event) {
    // Repaints because the drawing depends on focus, for example the focus rectangle.
    InvalidateTabs();
    TvkCustomControl::focusInEvent(event);
}

void TvkCustomTabControl::focusOutEvent(QFocusEvent* event) {
    InvalidateTabs();
    TvkCustomControl::focusOutEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Tab regions and hit testing (the painting is in vkTabs.Painting.cpp)

QRegion TvkCustomTabControl::TabRegion(int index, bool selected) {
    // Uses FLayout as it stands; the caller must have called EnsureLayout.
    const TLayoutCache& c = FLayout;
    const TTabGeometry geo(c.Params, c.Result, FTabs);
    const TTabRect drawn = geo.DrawnRect(index, selected, FFirstShownTab);
    // The cache key is the drawn rectangle, so one tab drawn selected and unselected can occupy
    // two entries.
    if (const QRegion* hit = FRegionCache.Lookup(drawn))
        return *hit;
    const QPolygon poly = geo.TabPolygon(index, selected, FFirstShownTab);
    // Fewer than three points enclose no area; the empty region is returned without being cached.
    if (poly.size() < 3)
        return {};
    // The outline itself belongs to the tab: the polygon grown by its right and bottom edges.
    QRegion region(poly, Qt::OddEvenFill);
    // Clipping the shifted copies to the polygon's bounding rectangle adds the edge pixels without
    // growing past that box.
    region += QRegion(poly.translated(1, 0), Qt::OddEvenFill).intersected(QRegion(poly.boundingRect()));
    region += QRegion(poly.translated(0, 1), Qt::OddEvenFill).intersected(QRegion(poly.boundingRect()));
    FRegionCache.Insert(drawn, region);
    return region;
}

// The selected tab is tested first because it can overlap its neighbours. The rest go in order
// starting at FFirstShownTab. The cheap rectangle test runs before the region test.
int TvkCustomTabControl::TabAtPoint(int x, int y) {
    EnsureLayout();
    const int count = FTabs.Count();
    // A FFirstShownTab below 0 means the layout placed no tab.
    if (count == 0 || FFirstShownTab < 0)
        return -1;
    const QPoint pt(x, y);
    auto hits = [&](int i) {
        if (i < 0 || i >= count || !IsTabShownWhole(i))
            return false;
        const bool sel = i == FTabIndex;
        if (!TabRectOf(i).contains(pt))
            return false;
        return TabRegion(i, sel).contains(pt);
    };
    if (hits(FTabIndex))
        return FTabIndex;
    for (int k = 0; k < count; ++k) {
        // For example, with count 5 and first shown tab 3, the order is 3, 4, 0, 1, 2.
        const int i = (FFirstShownTab + k) % count;
        if (i != FTabIndex && hits(i))
            return i;
    }
    return -1;
}

} // namespace kwo
