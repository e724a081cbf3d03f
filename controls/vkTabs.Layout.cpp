/*
 * Lays out a tab strip and turns that layout into widget coordinates. LayoutTabs measures each
 * visible tab's caption and image, grows the result to a tab size for the style, and gives every
 * tab the same thickness. It then finds the row count by trying 1, 2, … rows, places the tabs and
 * writes TabRect and Row into each tab. Finally it may stretch rows and decides whether a single
 * row scrolls and which tab is shown first. TTabGeometry reads the same params, the returned
 * result and the tabs, and maps the layout rects into widget space. Layout space runs x along the
 * run and y across from the outer edge. The mapped rects give card rects, the child area, tab
 * polygons and whether a tab is shown whole, so the geometry must be built from the result of the
 * LayoutTabs run that filled the tabs.
 */
#include "controls/vkTabs.Layout.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace kwo {

// Orders each coordinate pair so Left ≤ Right and Top ≤ Bottom, for rects built from corners that
// mapping may have swapped.
TTabRect TTabRect::Normalized() const {
    return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

// Copies only the seven listed fields; the layout outputs TabRect and Row are left as they were.
void TvkTabData::Assign(const TvkTabData& other) {
    Caption = other.Caption;
    Color = other.Color;
    DisabledIndex = other.DisabledIndex;
    Enabled = other.Enabled;
    Hint = other.Hint;
    ImageIndex = other.ImageIndex;
    Visible = other.Visible;
}

TvkTabData* TvkTabDataList::Items(int index) const {
    // An index outside 0..Count()-1 throws std::out_of_range; PutItem applies the same check and
    // destroys the item it replaces.
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)].get();
}

void TvkTabDataList::PutItem(int index, std::unique_ptr<TvkTabData> item) {
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    items_[static_cast<std::size_t>(index)] = std::move(item);
}

TvkTabData* TvkTabDataList::Add() {
    items_.push_back(std::make_unique<TvkTabData>());
    return items_.back().get();
}

void TvkTabDataList::Assign(const TvkTabDataList& other) {
    Clear();
    for (const auto& it : other.items_) {
        // Copy-constructs each item, so the two lists own separate objects.
        auto copy = std::make_unique<TvkTabData>(*it);
        items_.push_back(std::move(copy));
    }
}

// "&&" becomes "&" and the first lone "&" is dropped; later lone "&" stay. For example "Save &&
// &Exit" gives "Save & Exit", and "&A&B" gives "A&B".
QString StripAccelerator(const QString& line) {
    QString out;
    bool marked = false;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
                continue;
            }
            if (!marked) {
                marked = true;
                continue;
            }
        }
        out += line[i];
    }
    return out;
}

// Returns the position, in StripAccelerator's output, of the character after the first lone "&",
// and stores that character in *key. For example "Save && &Exit" gives 7 and 'E'. It returns -1
// when there is no lone "&" or it is the last character.
int AcceleratorIndex(const QString& line, QChar* key) {
    int outPos = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&')) {
            if (i + 1 < line.size() && line[i + 1] == QLatin1Char('&')) {
                ++i;
                ++outPos;
                continue;
            }
            if (i + 1 < line.size()) {
                if (key)
                    *key = line[i + 1];
                return outPos;
            }
            return -1;
        }
        ++outPos;
    }
    return -1;
}

QStringList CaptionLines(const QString& caption) {
    // Only CRLF splits a caption; an empty caption gives one empty line.
    return caption.split(QStringLiteral("\r\n"));
}

namespace {

bool VerticalSide(TTabOrientation o) {
    return o == toLeft || o == toRight;
}

// Slanted tabs overlap their neighbours by half or all of the row thickness. The -1 for other
// styles makes PlaceTabs step by len + 2, leaving a gap.
int Overlap(TTabStyle style, int thickness) {
    switch (style) {
    case tsSingleSlant:
        return thickness / 2;
    case tsDoubleSlant:
        return thickness;
    default:
        return -1;
    }
}

QSize ContentSize(const TvkTabData& tab, const TTabLayoutParams& p, const TTabMeasure& m) {
    QSize img(0, 0);
    // The image counts only when the image size is valid and non-empty and the tab has an image
    // index other than -1.
    if (p.ImageSize.isValid() && !p.ImageSize.isEmpty() && tab.ImageIndex != -1)
        img = p.ImageSize;
    int tw = 0, th = 0;
    for (const QString& line : CaptionLines(tab.Caption)) {
        const QSize e = m.TextExtent(StripAccelerator(line));
        tw = std::max(tw, e.width());
        th += e.height();
    }
    // Vertical text turns the text block, so its width and height swap.
    if (p.TextOrientation == orVertical)
        std::swap(tw, th);
    switch (p.ImagePosition) {
    case ipLeft:
    case ipRight:
        // For example ipLeft with margin 4, a 16×16 image and 40×13 text gives 60×16; ipStretch
        // ignores the image entirely.
        return {p.ImageMargin + img.width() + tw, std::max(img.height(), th)};
    case ipTop:
    case ipBottom:
        return {std::max(img.width(), tw), p.ImageMargin + img.height() + th};
    case ipBack:
        return {std::max(img.width(), tw), std::max(img.height(), th)};
    case ipStretch:
        return {tw, th};
    }
    return {tw, th};
}

// Adds each style's slants, corners and padding around the content. A positive TabWidth or
// TabHeight replaces the result. For example tsRoundCorners with horizontal text and 40×13 content
// gives 56×19.
QSize TabSizeFromContent(int w, int h, const TTabLayoutParams& p) {
    const bool vside = VerticalSide(p.TabOrientation);
    const bool vtext = p.TextOrientation == orVertical;
    const int C = p.CutCornerSize;
    int W = 0, H = 0;
    switch (p.TabStyle) {
    case tsSingleSlant:
        if (!vside)
            W = w + 2 + 2 * ((h + 6) / 2) + p.TabHeight / 2 + 4, H = h + 6;
        else
            W = w + 6, H = h + 2 + 2 * ((w + 6) / 2) + p.TabHeight / 2 + 4;
        break;
    case tsDoubleSlant:
        if (!vside)
            W = w + 2 + 2 * (h + 2) + p.TabHeight + 4, H = h + 6;
        else
            W = w + 6, H = h + 2 + 2 * (w + 2) + p.TabHeight + 4;
        break;
    case tsCutCorner:
        if (!vtext) {
            if (!vside)
                W = w + 8 + 2 * C, H = h + 7;
            else
                W = w + 7 + C, H = h + 10;
        } else {
            if (!vside)
                W = w + 10, H = h + 7 + C;
            else
                W = w + 7, H = h + 8 + 2 * C;
        }
        break;
    case tsRoundCorners:
        if (!vtext)
            W = w + 16, H = h + 6;
        else
            W = w + 6, H = h + 16;
        break;
    }
    if (p.TabWidth > 0)
        W = p.TabWidth;
    if (p.TabHeight > 0)
        H = p.TabHeight;
    return {W, H};
}

// The standard run goes left to right on top and bottom, bottom-up on the left, top-down on the
// right; a reversed run starts at the other end.
bool RunStartsAtFarEnd(const TTabLayoutParams& p) {
    const bool std = p.TabSequence == tsStandard;
    return p.TabOrientation == toLeft ? std : !std;
}

int FrameLength(const TTabLayoutParams& p) {
    return VerticalSide(p.TabOrientation) ? p.Height : p.Width;
}

// One visible tab's start along the run (negative for a reversed run), its row and its length.
struct Placement {
    int x = 0;
    int row = 0;
    int length = 0;
};

// Places the visible tabs along the row(s); returns the rows used. Shared by the row count and the
// final placing so both agree on where a row breaks.
int PlaceTabs(const std::vector<int>& lengths, int L, int margin, int overlap, bool multi, bool reverse,
              std::vector<Placement>& out, int* finalX) {
    out.assign(lengths.size(), {});
    // A reversed run counts x down from -margin, so its row limit is -L instead of L.
    int x = reverse ? -margin : margin;
    int row = 0;
    bool first = true;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const int len = lengths[i];
        const bool over = reverse ? (x - len <= -L) : (x + len >= L);
        // A tab that would reach the row end moves to a new row, unless it is already the first in
        // its row.
        if (multi && over && !first) {
            ++row;
            x = reverse ? -margin : margin;
            first = true;
        }
        out[i] = {x, row, len};
        const bool overNow = reverse ? (x - len <= -L) : (x + len >= L);
        if (multi && first && overNow && i + 1 < lengths.size()) {
            // Too long for any row: it keeps a row to itself.
            ++row;
            x = reverse ? -margin : margin;
            first = true;
            continue;
        }
        // Steps by length minus overlap plus one. For example margin 4 and two 60-long tabs with
        // overlap -1 give starts 4 and 66.
        x = reverse ? x - (len - overlap + 1) : x + (len - overlap + 1);
        first = false;
    }
    if (finalX)
        *finalX = x;
    // Rows used is the last tab's row plus one; an empty list still counts as one row.
    return lengths.empty() ? 1 : out.back().row + 1;
}

} // namespace

int ScrollButtonSize(const TTabLayoutParams& p, const TTabMeasure& m, int rowThickness) {
    // Starts from the height of "A" plus 4 (plus 2 more for vertical text), then fits it to the
    // row. It only shrinks unless a fixed tab thickness lies across the text. For example "A" 13
    // high and row 24: min(17, 22) = 17 normally, max(17, 22) = 22 with a fixed TabHeight.
    int s = m.TextExtent(QStringLiteral("A")).height() + 4;
    if (p.TextOrientation == orVertical)
        s += 2;
    const bool vside = VerticalSide(p.TabOrientation);
    const bool grow = (!vside && p.TextOrientation == orHorizontal && p.TabHeight > 0) ||
                      (vside && p.TextOrientation == orVertical && p.TabWidth > 0);
    return grow ? std::max(s, rowThickness - 2) : std::min(s, rowThickness - 2);
}

TTabLayoutResult LayoutTabs(TvkTabDataList& tabs, const TTabLayoutParams& p, const TTabMeasure& m,
                            int firstShownTab) {
    TTabLayoutResult res;
    const bool vside = VerticalSide(p.TabOrientation);
    const bool vtext = p.TextOrientation == orVertical;
    const bool reverse = p.TabSequence == tsReverse;

    std::vector<int> visible;
    for (int i = 0; i < tabs.Count(); ++i)
        if (tabs.Items(i)->Visible)
            visible.push_back(i);

    // Content sizes, raised to the minimum of one "A".
    const QSize a = m.TextExtent(p.TabStyle == tsRoundCorners ? QStringLiteral("AAA") : QStringLiteral("A"));
    // With vertical text the minimum width comes from the absolute value of FontHeight and the
    // minimum height from the width of "A".
    const int minW = vtext ? std::abs(m.FontHeight) : a.width();
    const int minH = vtext ? a.width() : std::abs(m.FontHeight);
    std::vector<QSize> content;
    int maxThick = 0;
    for (int i : visible) {
        QSize c = ContentSize(*tabs.Items(i), p, m);
        if (p.TabWidth == 0)
            c.setWidth(std::max(c.width(), minW));
        if (p.TabHeight == 0)
            c.setHeight(std::max(c.height(), minH));
        maxThick = std::max(maxThick, vside ? c.width() : c.height());
        content.push_back(c);
    }
    std::vector<int> lengths;
    int rowThick = 0;
    for (QSize c : content) {
        // Every tab gets the thickness of the thickest content, so only lengths vary and all tabs
        // in a row line up.
        if (vside)
            c.setWidth(maxThick);
        else
            c.setHeight(maxThick);
        const QSize t = TabSizeFromContent(c.width(), c.height(), p);
        lengths.push_back(vside ? t.height() : t.width());
        rowThick = std::max(rowThick, vside ? t.width() : t.height());
    }
    res.FixedDimension = rowThick;
    const int overlap = Overlap(p.TabStyle, rowThick);
    res.ScrollButtonSize = ScrollButtonSize(p, m, rowThick);

    // The row length is the tab strip's length, which does not depend on the row count.
    TTabLayoutResult probe = res;
    TTabGeometry probeGeo(p, probe, tabs);
    const int rowLength = probeGeo.RowLength();

    std::vector<Placement> placed;
    int rows = 1;
    // Tries n rows, each extra row shortening the usable length by RowIndent, until the tabs fit
    // in n rows or n reaches the visible count. For example row length 300, margin 4, indent 10: n
    // = 1 tries 292, n = 2 tries 282.
    if (p.MultiLine && !visible.empty()) {
        for (int n = 1;; ++n) {
            const int L = rowLength - 2 * p.Margin - (n - 1) * p.RowIndent;
            const int used = PlaceTabs(lengths, L, p.Margin, overlap, true, reverse, placed, nullptr);
            if (used <= n || n >= static_cast<int>(visible.size())) {
                rows = std::max(used, n);
                break;
            }
        }
    }
    res.RowCount = rows;

    // A single row reserves 2*s+2 for the scroller and s+2 for a close button; with s = 17 and a
    // close button that is 36 + 19 pixels less.
    int L = rowLength - 2 * p.Margin;
    if (p.MultiLine)
        L -= (rows - 1) * p.RowIndent;
    else {
        if (p.ShowCloseButton)
            L -= res.ScrollButtonSize + 2;
        L -= 2 * res.ScrollButtonSize + 2;
    }
    res.AvailableLength = L;
    // Round-corner tabs are capped 4 shorter because LayoutDrawnRect widens a selected one by 2 at
    // each end.
    const int cap = p.TabStyle == tsRoundCorners ? L - 4 : L;
    for (int& len : lengths)
        len = std::max(0, std::min(len, cap));

    int finalX = 0;
    // The final placement uses the reduced length; a single row never wraps because multi is
    // false.
    PlaceTabs(lengths, L, p.Margin, overlap, p.MultiLine, reverse, placed, &finalX);

    TTabGeometry geo(p, res, tabs);
    const int thickness = geo.TabAreaThickness();
    // Row 0 lies against the card, at the far side of the tab area from the outer edge; each later
    // row moves outward by rowThick - RowOverlap.
    const int top0 = thickness - rowThick;
    // Shifts a reversed run's negative positions to positive ones. For example two 60-long tabs
    // with margin 4 end at finalX -128, so the rects become 64..124 and 2..62.
    const int shift = reverse ? (p.MultiLine ? FrameLength(p) : std::abs(finalX)) : 0;
    for (std::size_t k = 0; k < visible.size(); ++k) {
        TvkTabData* t = tabs.Items(visible[k]);
        const Placement& pl = placed[k];
        const int top = top0 - pl.row * (rowThick - p.RowOverlap);
        if (reverse)
            t->TabRect = {pl.x - pl.length + shift, top, pl.x + shift, top + rowThick};
        else
            t->TabRect = {pl.x, top, pl.x + pl.length, top + rowThick};
        t->Row = pl.row;
    }
    for (int i = 0; i < tabs.Count(); ++i)
        if (!tabs.Items(i)->Visible)
            tabs.Items(i)->TabRect = {}, tabs.Items(i)->Row = 0;

    // Spread the free length of each row over its tabs.
    const bool alignAllowed = vside ? p.TabHeight == 0 : p.TabWidth == 0;
    // Stretching applies only to multi-line strips without a fixed tab length along the run.
    if (p.MultiLine && p.AlignTabs && alignAllowed) {
        for (int r = 0; r < rows; ++r) {
            std::vector<TvkTabData*> rowTabs;
            for (int i : visible)
                if (tabs.Items(i)->Row == r)
                    rowTabs.push_back(tabs.Items(i));
            if (rowTabs.empty())
                continue;
            int lo = rowTabs.front()->TabRect.Left, hi = rowTabs.front()->TabRect.Right;
            for (auto* t : rowTabs)
                lo = std::min(lo, t->TabRect.Left), hi = std::max(hi, t->TabRect.Right);
            int freeLen = L - (hi - lo) - (p.TabStyle == tsRoundCorners ? 4 : 0);
            if (freeLen <= 0)
                continue;
            const int n = static_cast<int>(rowTabs.size());
            int moved = 0;
            for (int k = 0; k < n; ++k) {
                // The remainder goes to the first tabs: freeLen 10 over 3 tabs grows them by 4, 3
                // and 3, and each tab also moves by the growth of those before it.
                const int grow = freeLen / n + (k < freeLen % n ? 1 : 0);
                TTabRect& r2 = rowTabs[k]->TabRect;
                if (reverse) {
                    r2.Right -= moved;
                    r2.Left -= moved + grow;
                } else {
                    r2.Left += moved;
                    r2.Right += moved + grow;
                }
                moved += grow;
            }
        }
    }

    // Scrolling of a single row that does not fit.
    if (!visible.empty() && !p.MultiLine) {
        const int Lp = rowLength - 2 * p.Margin - geo.CloseButtonSize();
        // The farthest tab is the last visible one for a standard run and the first for a reversed
        // run, which lands at the highest x after the shift.
        const TvkTabData* edge = tabs.Items(reverse ? visible.front() : visible.back());
        res.ScrollNeeded = edge->TabRect.Right > Lp;
    }
    if (!res.ScrollNeeded) {
        res.FirstShownTab = visible.empty() ? -1 : visible.front();
    } else {
        const int count = tabs.Count();
        int f = std::clamp(firstShownTab, 0, count - 1);
        const int old = f;
        TTabGeometry g2(p, res, tabs);
        // IsShownWhole(f, f) asks whether tab f fits when it is itself the first shown. Hidden
        // tabs fail, so the search moves on past them.
        while (f < count && !g2.IsShownWhole(f, f))
            ++f;
        // When no tab from the requested one onward fits, the search walks back from just before
        // it; failing that, the first visible tab is used.
        if (f >= count) {
            f = old - 1;
            while (f >= 0 && !g2.IsShownWhole(f, f))
                --f;
        }
        res.FirstShownTab = f < 0 ? visible.front() : f;
    }
    return res;
}

// ---------------------------------------------------------------------------------------------

TTabGeometry::TTabGeometry(const TTabLayoutParams& p, const TTabLayoutResult& r, const TvkTabDataList& tabs)
    : params_(p), result_(r), tabs_(tabs) {}

bool TTabGeometry::IsVerticalSide() const {
    return VerticalSide(params_.TabOrientation);
}

int TTabGeometry::TabAreaThickness() const {
    const auto& p = params_;
    const int t = result_.FixedDimension;
    if (p.CardVisible)
        return (p.TabStyle == tsRoundCorners ? 3 : 0) + t + (t - p.RowOverlap) * (result_.RowCount - 1);
    // Without a card the tab area fills the control across the run, one pixel less for round
    // corners at the bottom or right.
    int full = IsVerticalSide() ? p.Width - 1 : p.Height - 1;
    if (p.TabStyle == tsRoundCorners && (p.TabOrientation == toBottom || p.TabOrientation == toRight))
        --full;
    return full;
}

TTabRect TTabGeometry::TabArea() const {
    const auto& p = params_;
    const int th = TabAreaThickness();
    const int W = p.Width, H = p.Height;
    switch (p.TabOrientation) {
    case toTop:
        // Right and Bottom are inclusive; on top, 2 pixels are left for the shadow.
        return {0, 0, W - 1 - (p.ShowShadow ? 2 : 0), th};
    case toBottom:
        return {0, H - 1 - th, W - 1, H - 1};
    case toLeft:
        return {0, 0, th, H - 1};
    case toRight:
        return {W - 1 - th, 0, W - 1, H - 1};
    }
    return {};
}

int TTabGeometry::RowLength() const {
    const TTabRect a = TabArea();
    return IsVerticalSide() ? a.Height() : a.Width();
}

TTabRect TTabGeometry::CardRect(int row) const {
    const auto& p = params_;
    const int W = p.Width, H = p.Height;
    bool anyVisible = false;
    for (int i = 0; i < tabs_.Count(); ++i)
        anyVisible = anyVisible || tabs_.Items(i)->Visible;
    // Without a card, the rect reaches 3 pixels past the control on every side except the tab
    // side.
    if (!p.CardVisible) {
        const int th = TabAreaThickness();
        switch (p.TabOrientation) {
        case toTop:
            return {-3, th, W + 2, H + 2};
        case toBottom:
            return {-3, -3, W + 2, H - 1 - th};
        case toLeft:
            return {th, -3, W + 2, H + 2};
        case toRight:
            return {-3, -3, W - 1 - th, H + 2};
        }
    }
    if (tabs_.Count() == 0 || !anyVisible)
        return row == 0 ? TTabRect{0, 0, W - 1, H - 1} : TTabRect{};
    const int rows = result_.RowCount;
    const int d = result_.FixedDimension - p.RowOverlap;
    const int th = TabAreaThickness();
    const bool vside = IsVerticalSide();
    const int FL = vside ? H : W; // along the row
    const int FT = vside ? W : H; // across
    // In the frame: x along the row from its start, y across from the tab side.
    // Along the run, measured from where the row starts; higher rows are indented at that end.
    const int x1 = row * p.RowIndent, x2 = FL - 1 - (rows - 1 - row) * p.RowIndent;
    const int y1 = th - row * d, y2 = FT - 1 - row * d;
    // Rows that leave no room give an empty rect.
    if (x2 < x1 || y2 < y1)
        return {};
    const bool fromEnd = RunStartsAtFarEnd(p);
    const int a1 = fromEnd ? FL - 1 - x2 : x1, a2 = fromEnd ? FL - 1 - x1 : x2;
    TTabRect r;
    switch (p.TabOrientation) {
    case toTop:
        r = {a1, y1, a2, y2};
        break;
    case toBottom:
        r = {a1, H - 1 - y2, a2, H - 1 - y1};
        break;
    case toLeft:
        r = {y1, a1, y2, a2};
        break;
    case toRight:
        r = {W - 1 - y2, a1, W - 1 - y1, a2};
        break;
    }
    return r;
}

TTabRect TTabGeometry::ChildArea() const {
    const auto& p = params_;
    // Without a card, the child area is a 1×1 rect outside the control.
    if (!p.CardVisible)
        return {-2, -2, -1, -1};
    TTabRect r = CardRect(0);
    if (p.ShowCardFrame && p.ShowFullFrame) {
        r.Left += 1;
        r.Top += 1;
        if (p.TabOrientation == toTop && p.TabSequence == tsStandard && p.ShowShadow) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (p.ShowCardFrame) {
        if (p.TabOrientation != toRight)
            r.Top += 1;
        r.Right += 1;
        r.Bottom += 1;
    } else {
        r.Right += 1;
        r.Bottom += 1;
    }
    return r;
}

// The layout x at which the first shown tab begins, less the margin and 2 more for round corners.
// Map subtracts it so that tab starts at the margin. An index out of range gives 0, meaning no
// scroll.
int TTabGeometry::ScrollOffset(int firstShownTab) const {
    const auto& p = params_;
    if (firstShownTab < 0 || firstShownTab >= tabs_.Count())
        return 0;
    const TTabRect& r = tabs_.Items(firstShownTab)->TabRect;
    const int round = p.TabStyle == tsRoundCorners ? 2 : 0;
    if (p.TabSequence == tsStandard)
        return r.Left - p.Margin - round;
    return r.Right + p.Margin + round;
}

bool TTabGeometry::IsShownWhole(int index, int firstShownTab) const {
    if (index < 0 || index >= tabs_.Count())
        return false;
    const TvkTabData* t = tabs_.Items(index);
    if (!t->Visible)
        return false;
    if (!result_.ScrollNeeded)
        return true;
    const auto& p = params_;
    const int O = ScrollOffset(firstShownTab);
    // The window length leaves out both scroller halves, both margins and the close button. For
    // example O = 100 and R = 200: a tab at 150..290 is whole, one at 250..310 is not.
    const int R = RowLength() - 2 * result_.ScrollButtonSize - 2 * p.Margin - CloseButtonSize();
    if (p.TabSequence == tsStandard)
        return t->TabRect.Left >= O && t->TabRect.Right - O <= R;
    return O >= t->TabRect.Right && O - t->TabRect.Left <= R;
}

// Maps a layout point into widget space after removing the scroll offset O. For example on the
// left with a standard run, A.Bottom 299 and O 0, x = 10 lands at widget y 289.
QPoint TTabGeometry::Map(int x, int y, int O) const {
    const TTabRect A = TabArea();
    const bool rev = params_.TabSequence == tsReverse;
    switch (params_.TabOrientation) {
    // A reversed row on top or at the bottom starts at the right end, as it does on the sides.
    case toTop:
        return rev ? QPoint(A.Right + x - O, A.Top + y) : QPoint(A.Left + x - O, A.Top + y);
    case toBottom:
        return rev ? QPoint(A.Right + x - O, A.Bottom - y) : QPoint(A.Left + x - O, A.Bottom - y);
    case toLeft:
        return rev ? QPoint(A.Left + y, A.Top + O - x) : QPoint(A.Left + y, A.Bottom + O - x);
    case toRight:
        return rev ? QPoint(A.Right - y, A.Bottom + x - O) : QPoint(A.Right - y, A.Top + x - O);
    }
    return {};
}

TTabRect TTabGeometry::MapRect(const TTabRect& r, int O) const {
    const QPoint a = Map(r.Left, r.Top, O);
    const QPoint b = Map(r.Right, r.Bottom, O);
    // Mapping can swap the corners on the bottom, left and right sides, hence the normalizing.
    return TTabRect{a.x(), a.y(), b.x(), b.y()}.Normalized();
}

TTabRect TTabGeometry::LayoutDrawnRect(int index, bool selected) const {
    const auto& p = params_;
    const TvkTabData* t = tabs_.Items(index);
    TTabRect r = t->TabRect;
    // Each row is shifted by its indent, negative for a reversed run. A selected round-corner tab
    // also grows 2 pixels at both ends and 2 toward the outer edge.
    const int shift = t->Row * p.RowIndent * (p.TabSequence == tsReverse ? -1 : 1);
    r.Left += shift;
    r.Right += shift;
    if (p.TabStyle == tsRoundCorners && selected) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

TTabRect TTabGeometry::DrawnRect(int index, bool selected, int firstShownTab) const {
    return MapRect(LayoutDrawnRect(index, selected), ScrollOffset(firstShownTab));
}

// Outlines in layout space, where Bottom is the edge against the card. The polygon starts and ends
// on that edge and leaves it open.
QPolygon TTabGeometry::ShapePoints(const TTabRect& r) const {
    const int L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    const int C = params_.CutCornerSize;
    QPolygon poly;
    switch (params_.TabStyle) {
    case tsSingleSlant:
        poly << QPoint(L, B) << QPoint(L, T + 2) << QPoint(L + 2, T) << QPoint(R - (B - T), T)
             << QPoint(R, B);
        break;
    case tsDoubleSlant:
        // Each slant runs as far along the row as the tab is thick, giving 45-degree sides.
        poly << QPoint(L, B) << QPoint(L + (B - T), T) << QPoint(R - (B - T), T) << QPoint(R, B);
        break;
    case tsCutCorner:
        poly << QPoint(L, B) << QPoint(L, T) << QPoint(R - C, T) << QPoint(R, T + C) << QPoint(R, B);
        break;
    case tsRoundCorners:
        poly << QPoint(L, B) << QPoint(L, T + 2) << QPoint(L + 2, T) << QPoint(R - 2, T) << QPoint(R, T + 2)
             << QPoint(R, B);
        break;
    }
    return poly;
}

QPolygon TTabGeometry::TabPolygon(int index, bool selected, int firstShownTab) const {
    // Each point is mapped on its own instead of the rect, so slants and cut corners turn with the
    // side the tabs are on.
    const QPolygon frame = ShapePoints(LayoutDrawnRect(index, selected));
    const int O = ScrollOffset(firstShownTab);
    QPolygon out;
    for (const QPoint& pt : frame)
        out << Map(pt.x(), pt.y(), O);
    return out;
}

TTabRect TabContentRect(const TTabRect& layoutRect, TTabStyle style, int fixedDimension, int cutCornerSize,
                        bool verticalText) {
    // The same overlap rule as Overlap in the layout code; with fixedDimension 20 a single slant
    // loses 1 + 20 + 2 from its right end, then 1 more below.
    const int overlap = style == tsSingleSlant   ? fixedDimension / 2
                        : style == tsDoubleSlant ? fixedDimension
                                                 : -1;
    TTabRect r = layoutRect;
    switch (style) {
    case tsSingleSlant:
        r.Left += 1, r.Top += 1, r.Bottom -= 1;
        r.Right -= 1 + 2 * overlap + 2;
        break;
    case tsDoubleSlant:
        r.Left += overlap, r.Right -= overlap;
        break;
    case tsCutCorner:
        r.Left += 3, r.Top += 3, r.Bottom -= 3;
        r.Right -= 3 + cutCornerSize;
        break;
    case tsRoundCorners: {
        const int along = verticalText ? 2 : 4, across = verticalText ? 4 : 2;
        r.Left += along, r.Right -= along, r.Top += across, r.Bottom -= across;
        break;
    }
    }
    // A further 1-pixel inset on every side for every style.
    r.Left += 1, r.Top += 1, r.Right -= 1, r.Bottom -= 1;
    return r;
}

// The image takes its own width or height on the named side, and the text gets the rest after the
// gap. For example content 0..99, image 16 and gap 4 with ipLeft: image 0..15, text from 20. Other
// positions give both parts the whole content.
TTabContentParts SplitTabContent(const QRect& content, QSize image, TImagePosition position, int gap) {
    QRect imageRect = content, textRect = content;
    switch (position) {
    case ipLeft:
        imageRect.setWidth(image.width());
        textRect.setLeft(content.left() + image.width() + gap);
        break;
    case ipRight:
        imageRect.setLeft(content.right() + 1 - image.width());
        textRect.setRight(content.right() - image.width() - gap);
        break;
    case ipTop:
        imageRect.setHeight(image.height());
        textRect.setTop(content.top() + image.height() + gap);
        break;
    case ipBottom:
        imageRect.setTop(content.bottom() + 1 - image.height());
        textRect.setBottom(content.bottom() - image.height() - gap);
        break;
    default:
        break;
    }
    return {imageRect, textRect};
}

} // namespace kwo
