/*
 * Declares the owner-drawn tab control together with its helpers: a most-recently-used cache of
 * hit regions, and the scroll arrows and close button that sit on the control as child widgets.
 * Descendants fill the tab data list and then call TabsChanged. Layout, hit testing and painting
 * all read one cached snapshot of layout parameters and results, rebuilt lazily when the layout is
 * dirty. Events are std::function members that protected Do* virtuals invoke, so descendants can
 * override either. Property setters fall into two groups: those that trigger a new layout and
 * those that only repaint.
 */
#pragma once
// The kit's owner-drawn tab control: a row (or rows) of tabs on one side and the card they belong to,
// painted together into one off-screen picture. The page control (vkTabs.PageControl.h) is its only
// user in the program; every form hides its tabs, so what the screens show is the background and the
// card, but the whole row works for the designer-made forms.
#include "controls/vkControls.h"
#include "controls/vkGraphics.h"
#include "controls/vkProperty.h"
#include "controls/vkTabs.Layout.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace kwo {

class TvkCustomTabControl;

// The kit's messages for the tab and page controls.
namespace vkTabsMessages {
// Texts used by the tab and page controls. SRegionCacheCapacity is the one thrown by
// TvkTabRegionCache::SetCapacity.
inline constexpr const char* SIncorrectPointCount = "Incorrect number of points in tab shape";
inline constexpr const char* SRegionCacheCapacity = "Capacity must be -1 (to cache all regions) or > 0";
inline constexpr const char* SSaveDC = "Error saving device context";
inline constexpr const char* SRestoreDC = "Error restoring device context";
inline constexpr const char* SCreateRegion = "Error creating region";
// A printf-style format with two %d placeholders: the rejected index and the highest valid one.
inline constexpr const char* SInvalidPageIndex =
    "%d is an invalid PageIndex value. PageIndex must be between 0 and %d";
inline constexpr const char* SPageVisible = "You cannot change the Visible property of a page";
} // namespace vkTabsMessages

using TTabCloseEvent = std::function<void(TObject* Sender, bool& AllowClose)>;
using TTabChangingEvent = std::function<void(TObject* Sender, int NewIndex, bool& AllowChange)>;
using TPaintBGEvent =
    std::function<void(TObject* Sender, QPainter& ACanvas, const QRect& ARect, bool& Handled)>;
using TPaintTabBGEvent =
    std::function<void(TObject* Sender, QPainter& ACanvas, int ATabIndex, const QRect& ARect, bool& Handled)>;
using TPaintCardBGEvent =
    std::function<void(TObject* Sender, QPainter& ACanvas, int ARow, const QRect& ARect, bool& Handled)>;
using TGetTextColorEvent =
    std::function<void(TObject* Sender, int ATabIndex, TTextStyle AStyle, TColor& AColor, bool& Handled)>;

// Wraps a TTabRect in a TObject.
class TRectClass : public TObject {
public:
    TTabRect Rect;
};

class TvkTabRegionCacheItem : public TObject {
public:
    TvkTabRegionCacheItem() = default;
    ~TvkTabRegionCacheItem() override = default;
    // A sentinel rectangle until Insert assigns the real one.
    TTabRect Rect{-1, -1, -1, -1};
    QRegion Region;
    // Virtual so a derived item can change how a region is stored; Insert goes through this.
    virtual void SetRegion(const QRegion& region) { Region = region; }
};

// Tab regions by drawn rectangle, most recently used first.
class TvkTabRegionCache : public TObject {
public:
    TvkTabRegionCache() = default;
    int Capacity() const { return FCapacity; }
    void SetCapacity(int value); // -1 keeps every region
    // The cached region of that rectangle, or nullptr; a hit moves it to the front.
    const QRegion* Lookup(const TTabRect& rect);
    // Puts the new entry at the front and trims to capacity, with no check for duplicates.
    void Insert(const TTabRect& rect, const QRegion& region);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    void Trim();
    std::list<std::unique_ptr<TvkTabRegionCacheItem>> FItems;
    // Starts at 1, the same value the tab control's constructor sets.
    int FCapacity = 1;
};

// The two scroll arrows at the end of a single row that does not fit.
class TvkTabScroller : public TvkCustomControl {
public:
    explicit TvkTabScroller(TvkCustomTabControl* tabControl);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor value);
    TOrientation Orientation() const { return FOrientation; }
    virtual void SetOrientation(TOrientation value);
    TNotifyEvent OnUpRightClick;
    TNotifyEvent OnDownLeftClick;
    // Which half is pressed now (-1 none, 0 down/left, 1 up/right).
    int PressedHalf() const { return FTracking && FPressedInside ? FHalf : -1; }
    bool HalfEnabled(int half) const;

protected:
    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int HalfAt(int x, int y) const;
    // Back pointer to the control that owns this widget; not owned.
    TvkCustomTabControl* FTabControl;
    TColor FFrameColor = clBtnShadow;
    TOrientation FOrientation = orHorizontal;
    bool FTracking = false;
    bool FPressedInside = false;
    // Meaningful only while FTracking is true.
    int FHalf = 0;
};

// The button that closes the selected tab.
class TvkTabCloseButton : public TvkCustomControl {
public:
    explicit TvkTabCloseButton(TvkCustomTabControl* tabControl);
    TColor FrameColor() const { return FFrameColor; }
    virtual void SetFrameColor(TColor value);
    TNotifyEvent OnClose;
    // Looks pressed only while the press lasts and the pointer stays inside; leaving the button
    // clears it.
    bool IsPressed() const { return FTracking && FPressedInside; }

protected:
    void Paint(QPainter& canvas) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // Back pointer to the owning control; not owned.
    TvkCustomTabControl* FTabControl;
    TColor FFrameColor = clBtnShadow;
    bool FTracking = false;
    bool FPressedInside = false;
};

// Holds tab data, selection, layout state and properties. The scroller and close button are
// reached through QPointer fields, which become null if those widgets are destroyed.
class TvkCustomTabControl : public TvkCustomControl {
    // The helper widgets read the control's private state directly.
    friend class TvkTabScroller;
    friend class TvkTabCloseButton;

public:
    explicit TvkCustomTabControl(TComponent* AOwner, QWidget* AParent = nullptr);
    ~TvkCustomTabControl() override;

    // --- the tab list the descendant fills, then calls TabsChanged
    TvkTabDataList& Tabs() { return FTabs; }
    const TvkTabDataList& Tabs() const { return FTabs; }
    virtual void TabsChanged();
    virtual void InvalidateTabs();
    // Returns -1 when no tab is under the point; lays out first when a layout is due.
    int TabAtPoint(int x, int y);
    void SelectTabFont(QPainter& canvas, bool bold = false);
    void RestoreTabFont(QPainter& canvas);

    // --- selection
    int TabIndex() const { return FTabIndex; }
    // Goes through the OnChanging veto unless the index is already current.
    void SetTabIndex(int value) { SetTabIndexEx(value, false); }
    bool CanChange(int index);
    // No-op in the base; descendants give it meaning.
    virtual void HideAllTabs() {}
    virtual void ShowAllTabs() {}

    // --- state read by the page control and tests
    int FirstShownTab() const { return FFirstShownTab; }
    int HotTab() const { return FHotTab; }
    bool ScrollNeeded() const { return FScrollNeeded; }
    int RowCount() const { return FRowCount; }
    int FixedDimension() const { return FFixedDimension; }
    bool CardVisible() const { return FCardVisible; }
    virtual void SetCardVisible(bool value);
    QRect ChildArea();
    bool HotTrackTimerActive() const { return FHotTrackTimer.isActive(); }
    TvkTabScroller* Scroller() const { return FScroller; }
    TvkTabCloseButton* CloseButton() const { return FCloseButton; }
    // Exposed by reference, so callers can inspect or clear cached regions.
    TvkTabRegionCache& RegionCache() { return FRegionCache; }
    int RegionCacheCapacity() const { return FRegionCache.Capacity(); }
    virtual void SetRegionCacheCapacity(int value);
    TColor LastBrushColor() const { return FLastBrushColor; }
    const QString& SavedHint() const { return FSavedHint; }
    // Shown whole: visible and, while the row scrolls, inside the row after the scroll offset.
    bool IsTabShownWhole(int index);
    // The tab's rectangle in the control, as drawn.
    QRect TabRectOf(int index);
    // Lays out now when a layout is due (painting does it too).
    void EnsureLayout();
    void ScrollForward();
    void ScrollBackward();
    // An accelerator key as the form hands it round; true when a tab took it.
    bool DialogChar(QChar key);
    // Dragging a tab: the drop marker's rectangle while one is shown.
    QRect DropMarkerRect() const { return FDropMarkerShown ? FDropMarkerRect : QRect(); }
    bool DragOverTab(const QPoint& pt);
    void DragLeaveTabs();
    void DragDropOnTab(const QPoint& pt);

    // --- properties
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    // The hint shown now: the control's own, or the hot tab's while tab hints are on.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& value);
    bool AlignTabs() const { return FAlignTabs; }
    virtual void SetAlignTabs(bool value);
    bool AllowTabDragging() const { return FAllowTabDragging; }
    void SetAllowTabDragging(bool value);
    bool BoldCurrentTab() const { return FBoldCurrentTab; }
    virtual void SetBoldCurrentTab(bool value);
    int CutCornerSize() const { return FCutCornerSize; }
    virtual void SetCutCornerSize(int value);
    bool HotTrack() const { return FHotTrack; }
    virtual void SetHotTrack(bool value);
    THotTrackColorType HotTrackColorType() const { return FHotTrackColorType; }
    virtual void SetHotTrackColorType(THotTrackColorType value);
    THotTrackStyle HotTrackStyle() const { return FHotTrackStyle; }
    virtual void SetHotTrackStyle(THotTrackStyle value);
    THorizontalAlignment ImageAlignment() const { return FImageAlignment; }
    virtual void SetImageAlignment(THorizontalAlignment value);
    TVerticalAlignment ImageAlignmentVertical() const { return FImageAlignmentVertical; }
    virtual void SetImageAlignmentVertical(TVerticalAlignment value);
    int ImageMargin() const { return FImageMargin; }
    virtual void SetImageMargin(int value);
    TImagePosition ImagePosition() const { return FImagePosition; }
    virtual void SetImagePosition(TImagePosition value);
    TImageList* Images() const { return FImages; }
    virtual void SetImages(TImageList* value);
    int Margin() const { return FMargin; }
    virtual void SetMargin(int value);
    bool MultiLine() const { return FMultiLine; }
    virtual void SetMultiLine(bool value);
    bool ParentBackgroundColor() const { return FParentBackgroundColor; }
    virtual void SetParentBackgroundColor(bool value);
    int RowIndent() const { return FRowIndent; }
    virtual void SetRowIndent(int value);
    int RowOverlap() const { return FRowOverlap; }
    virtual void SetRowOverlap(int value);
    bool ShowCardFrame() const { return FShowCardFrame; }
    virtual void SetShowCardFrame(bool value);
    bool ShowCloseButton() const { return FShowCloseButton; }
    virtual void SetShowCloseButton(bool value);
    bool ShowFocusRect() const { return FShowFocusRect; }
    virtual void SetShowFocusRect(bool value);
    bool ShowFullFrame() const { return FShowFullFrame; }
    virtual void SetShowFullFrame(bool value);
    bool ShowShadow() const { return FShowShadow; }
    virtual void SetShowShadow(bool value);
    TTabColorsProperty* TabColors() const { return FTabColors.get(); }
    int TabHeight() const { return FTabHeight; }
    virtual void SetTabHeight(int value);
    bool TabHints() const { return FTabHints; }
    virtual void SetTabHints(bool value);
    TTabOrientation TabOrientation() const { return FTabOrientation; }
    virtual void SetTabOrientation(TTabOrientation value);
    TTabSequence TabSequence() const { return FTabSequence; }
    virtual void SetTabSequence(TTabSequence value);
    TTabStyle TabStyle() const { return FTabStyle; }
    virtual void SetTabStyle(TTabStyle value);
    int TabWidth() const { return FTabWidth; }
    virtual void SetTabWidth(int value);
    THorizontalAlignment TextAlignment() const { return FTextAlignment; }
    virtual void SetTextAlignment(THorizontalAlignment value);
    TVerticalAlignment TextAlignmentVertical() const { return FTextAlignmentVertical; }
    virtual void SetTextAlignmentVertical(TVerticalAlignment value);
    TOrientation TextOrientation() const { return FTextOrientation; }
    virtual void SetTextOrientation(TOrientation value);
    bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool value);
    bool UseColoredTabs() const { return FUseColoredTabs; }
    virtual void SetUseColoredTabs(bool value);
    bool UseGradients() const { return FUseGradients; }
    virtual void SetUseGradients(bool value);
    bool TabStop() const { return FTabStop; }
    void SetTabStop(bool value);

    // Fired by Change only when the selected index really changed.
    TNotifyEvent OnChange;
    TTabChangingEvent OnChanging;
    TTabCloseEvent OnClose;
    TGetTextColorEvent OnGetTextColor;
    TPaintBGEvent OnPaintBackground;
    TPaintCardBGEvent OnPaintCardBackground;
    TPaintTabBGEvent OnPaintTabBackground;
    TNotifyEvent OnTabClick;

protected:
    void Loaded() override;
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;
    void Paint(QPainter& canvas) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Each Do* invokes its event when one is set; override to change the behaviour without an
    // event.
    virtual void DoChanging(int newIndex, bool& allow);
    virtual void DoGetTextColor(int tabIndex, TTextStyle style, TColor& color, bool& handled);
    virtual void DoTabClick();
    virtual void DoPaintBackground(QPainter& canvas, const QRect& rect, bool& handled);
    virtual void DoPaintCardBackground(QPainter& canvas, int row, const QRect& rect, bool& handled);
    virtual void DoPaintTabBackground(QPainter& canvas, int tabIndex, const QRect& rect, bool& handled);
    virtual void DrawDropMarker(QPainter& canvas, const QRect& rect);
    // No-op in the base; the close button calls CloseActiveTab once DoClose allows it.
    virtual void CloseActiveTab() {}
    virtual void MoveActiveTab(int index) {}
    virtual void Change();
    virtual bool DoClose();
    // Setting true also empties the region cache.
    virtual void SetLayoutDirty(bool value);
    // Virtual so descendants can react when DoLayout reports a new row count.
    virtual void SetRowCount(int value) { FRowCount = value; }
    // Lays out the child controls on the card.
    virtual void AlignControls(const QRect& area);
    // The colour of the control changed (the original's CM_COLORCHANGED).
    virtual void ColorChanged();
    // The parent's colour changed (CM_PARENTCOLORCHANGED).
    virtual void ParentColorChanged();
    bool IsLoadingState() const { return IsLoading(); }
    // alreadyAsked skips OnChanging for a caller that already got approval.
    void SetTabIndexEx(int value, bool alreadyAsked);
    TColor FlatLineColor() const;

private:
    TTabLayoutParams LayoutParams() const;
    TTabMeasure Measure(bool bold) const;
    void DoLayout();
    void RepairSelection();
    void PlaceButtons();
    void EnsureScroller();
    void DrawTab(QPainter& canvas, int index);
    void DrawCard(QPainter& canvas, int row);
    void DrawTabBackground(QPainter& canvas, int index, const QRect& drawn);
    void DrawTabContent(QPainter& canvas, int index, const TTabRect& layoutRect);
    void DrawText(QPainter& canvas, int index, const QRect& textRect, TColor color, bool bold);
    QRegion TabRegion(int index, bool selected);
    void RunPenCommands(QPainter& canvas);
    void ShadowPixel(int x, int y, int alpha);
    void EndHotTrack(bool insideTabArea);
    void HotTrackTick();
    void ApplyParentColor();
    void WireTabColors();
    TColor HotColor() const;
    int SearchSelectable(int from, int step, bool wrap);

    struct TPenCommand {
        int Code;
        QPoint Point;
    };

    struct TLayoutCache {
        TTabLayoutParams Params;
        TTabLayoutResult Result;
    };
    TLayoutCache FLayout; // the last layout, so hit tests and painting agree with it
    TvkTabDataList FTabs;
    TvkTabRegionCache FRegionCache;
    // Owned here; the constructor wires its change events back to this control.
    std::unique_ptr<TTabColorsProperty> FTabColors;
    QImage FBitmap;
    // Starts true, so the first query or paint performs a layout.
    bool FLayoutDirty = true;
    bool FPainted = false;
    // Re-entry guard, held from the start of DoLayout until just before child alignment.
    bool FInLayout = false;
    std::vector<TPenCommand> FPenCommands;
    TColor FLineColor = clBtnShadow;
    int FFixedDimension = 0;
    // -1 until a layout places a tab; TabAtPoint returns -1 while it stays so.
    int FFirstShownTab = -1;
    TColor FLastBrushColor = clBtnFace;
    std::vector<QFont> FFontStack;
    int FHotTab = -1;
    QString FSavedHint;
    QRect FChildArea;
    int FRowCount = 1;
    int FScrollButtonSize = 0;
    QPointer<TvkTabScroller> FScroller;
    bool FScrollNeeded = false;
    QPointer<TvkTabCloseButton> FCloseButton;
    // Kept apart from the widget font, so substituting an outline font for vertical text leaves
    // font() untouched.
    QFont FTabFont;
    QTimer FHotTrackTimer;
    bool FCardVisible = true;
    bool FHotRepaint = false;
    // True only during ApplyParentColor's own write to the background colour.
    bool FApplyingParentColor = false;
    QImage FShadowBackdrop;
    int FDropTarget = -1;
    QRect FDropMarkerRect;
    bool FDropMarkerShown = false;

    TColor FColor = clBtnFace;
    // -1 means no selection; while loading it may hold an unchecked value until Loaded.
    int FTabIndex = -1;
    bool FAlignTabs = false;
    bool FAllowTabDragging = false;
    bool FBoldCurrentTab = false;
    int FCutCornerSize = 6;
    bool FHotTrack = true;
    THotTrackColorType FHotTrackColorType = htctComplement;
    THotTrackStyle FHotTrackStyle = htsTab;
    THorizontalAlignment FImageAlignment = haCenter;
    TVerticalAlignment FImageAlignmentVertical = vaCenter;
    int FImageMargin = 2;
    TImagePosition FImagePosition = ipLeft;
    TImageList* FImages = nullptr;
    int FMargin = 0;
    bool FMultiLine = false;
    // On by default, so the control takes its parent's colour when first shown.
    bool FParentBackgroundColor = true;
    int FRowIndent = 5;
    // Subtracted from the row's fixed dimension to give the distance between rows when rows
    // rotate.
    int FRowOverlap = 5;
    bool FShowCardFrame = true;
    bool FShowCloseButton = false;
    bool FShowFocusRect = true;
    bool FShowFullFrame = true;
    bool FShowShadow = true;
    int FTabHeight = 0;
    bool FTabHints = false;
    TTabOrientation FTabOrientation = toTop;
    TTabSequence FTabSequence = tsStandard;
    TTabStyle FTabStyle = tsSingleSlant;
    int FTabWidth = 0;
    THorizontalAlignment FTextAlignment = haCenter;
    TVerticalAlignment FTextAlignmentVertical = vaCenter;
    TOrientation FTextOrientation = orHorizontal;
    bool FTransparent = false;
    bool FUseColoredTabs = false;
    bool FUseGradients = true;
    bool FTabStop = true;
};

} // namespace kwo
