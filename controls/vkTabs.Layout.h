#pragma once
// The tab row's geometry as plain functions: sizes, rows, placement, the areas of the control, the
// mapping from the layout frame (tabs on top, running left to right) to the real side and direction,
// the tab shapes and the "shown whole" rule. The widget only measures text and paints.
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

#include "controls/vkColor.h"

#include <functional>
#include <memory>
#include <vector>

namespace kwo {

enum TTabStyle { tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners };
enum TTabOrientation { toTop, toLeft, toBottom, toRight };
enum TTabSequence { tsStandard, tsReverse };
enum TOrientation { orHorizontal, orVertical };
enum TImagePosition { ipLeft, ipTop, ipRight, ipBottom, ipBack, ipStretch };
enum THorizontalAlignment { haLeft, haCenter, haRight };
enum TVerticalAlignment { vaTop, vaCenter, vaBottom };
enum THotTrackColorType { htctComplement, htctActual };
enum THotTrackStyle { htsTab, htsText };
enum TTextStyle { tsHotTrack, tsSelected, tsUnselected, tsDisabledHighlight, tsDisabledShadow };

// A rectangle as the original kept it: Right and Bottom are coordinates, not sizes.
struct TTabRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    bool operator==(const TTabRect&) const = default;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    TTabRect Normalized() const;
    // Right and Bottom exclusive, as the original's rectangles behave for filling and clipping.
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// One tab's data; the page control copies it from its pages.
class TvkTabData {
public:
    QString Caption;
    TColor Color = clBtnFace;
    int DisabledIndex = -1;
    bool Enabled = true;
    QString Hint;
    int ImageIndex = -1;
    TTabRect TabRect; // set by the layout
    bool Visible = true;
    int Row = 0; // 0 is the row next to the card; set by the layout

    // Copies everything but what the layout owns.
    void Assign(const TvkTabData& other);
};

class TvkTabDataList {
public:
    TvkTabDataList() = default;
    TvkTabDataList(const TvkTabDataList& other) { Assign(other); }
    TvkTabDataList& operator=(const TvkTabDataList& other) {
        if (this != &other)
            Assign(other);
        return *this;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    TvkTabData* Items(int index) const;
    void PutItem(int index, std::unique_ptr<TvkTabData> item);
    TvkTabData* Add();
    void Clear() { items_.clear(); }
    void Assign(const TvkTabDataList& other);

private:
    std::vector<std::unique_ptr<TvkTabData>> items_;
};

// What the layout needs of the control's properties and size.
struct TTabLayoutParams {
    TTabStyle TabStyle = tsSingleSlant;
    TTabOrientation TabOrientation = toTop;
    TTabSequence TabSequence = tsStandard;
    TOrientation TextOrientation = orHorizontal;
    TImagePosition ImagePosition = ipLeft;
    bool MultiLine = false;
    bool AlignTabs = false;
    bool ShowCloseButton = false;
    bool ShowShadow = true;
    bool ShowCardFrame = true;
    bool ShowFullFrame = true;
    bool CardVisible = true;
    int Margin = 0;
    int RowIndent = 5;
    int RowOverlap = 5;
    int TabHeight = 0;
    int TabWidth = 0;
    int CutCornerSize = 6;
    int ImageMargin = 2;
    QSize ImageSize; // the image list's picture size, empty without an image list
    int Width = 300; // the control's size
    int Height = 100;
};

// Text measuring in the tab font (bold when the current tab is drawn bold).
struct TTabMeasure {
    std::function<QSize(const QString&)> TextExtent; // one line
    int FontHeight = 13;                             // the font's absolute height
};

struct TTabLayoutResult {
    int FixedDimension = 0; // row thickness
    int RowCount = 1;
    int AvailableLength = 0; // L of the placing
    bool ScrollNeeded = false;
    int FirstShownTab = -1;
    int ScrollButtonSize = 0;
};

// The caption as measured and drawn: "&&" is one "&", the first single "&" marks the accelerator.
QString StripAccelerator(const QString& line);
// Index into the stripped text of the accelerator character, -1 without one.
int AcceleratorIndex(const QString& line, QChar* key = nullptr);
QStringList CaptionLines(const QString& caption);

// Geometry that follows from the parameters and a finished layout.
class TTabGeometry {
public:
    TTabGeometry(const TTabLayoutParams& p, const TTabLayoutResult& r, const TvkTabDataList& tabs);

    bool IsVerticalSide() const;
    int TabAreaThickness() const;
    TTabRect TabArea() const;
    int RowLength() const;
    int CloseButtonSize() const { return params_.ShowCloseButton ? result_.ScrollButtonSize : 0; }
    TTabRect CardRect(int row) const;
    TTabRect ChildArea() const;
    int ScrollOffset(int firstShownTab) const;
    bool IsShownWhole(int index, int firstShownTab) const;
    QPoint Map(int x, int y, int offset) const;
    TTabRect MapRect(const TTabRect& r, int offset) const;
    TTabRect LayoutDrawnRect(int index, bool selected) const; // in the layout frame
    TTabRect DrawnRect(int index, bool selected, int firstShownTab) const;
    QPolygon ShapePoints(const TTabRect& layoutRect) const; // layout frame
    QPolygon TabPolygon(int index, bool selected, int firstShownTab) const;

private:
    const TTabLayoutParams& params_;
    const TTabLayoutResult& result_;
    const TvkTabDataList& tabs_;
};

// Size of one scroll arrow button (the close button is a square of the same size).
int ScrollButtonSize(const TTabLayoutParams& p, const TTabMeasure& m, int rowThickness);

// Lays out the visible tabs: sets each tab's TabRect and Row and returns the row data.
// `firstShownTab` is the scroll position kept from the last layout.
TTabLayoutResult LayoutTabs(TvkTabDataList& tabs, const TTabLayoutParams& p, const TTabMeasure& m,
                            int firstShownTab);

// The area a tab's caption and image take inside its layout rectangle (layout frame), by the tab's
// style: clear of the slants, the cut corner or the round corners, and one pixel of frame.
TTabRect TabContentRect(const TTabRect& layoutRect, TTabStyle style, int fixedDimension, int cutCornerSize,
                        bool verticalText);

// The image's and the text's rectangles within a tab's content: the image at `position` with its
// size, the text in the rest after `gap`; both the whole content for ipBack and ipStretch.
struct TTabContentParts {
    QRect Image, Text;
};
TTabContentParts SplitTabContent(const QRect& content, QSize image, TImagePosition position, int gap);

} // namespace kwo
