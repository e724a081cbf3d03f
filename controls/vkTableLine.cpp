/*
 * Lays out and paints a table-shaped line control, a grid of rows and columns with striped
 * backgrounds, inner lines and a partial outline. TSizeString keeps each row or column size as a
 * "name=value" line, where the name is the 1-based index. The control holds one such list for rows
 * and one for columns. SetCount and Refit keep each list in step with the control's height or
 * width when the count, the fixed-size mode or the bounds change. Loading a size list instead sets
 * the count and the bounds from the list. Paint turns the lists into positions by summing sizes.
 */
#include "controls/vkTableLine.h"

#include <QPainter>
#include <charconv>

namespace kwo {

// ---- TSizeString

void TSizeString::Assign(const TPersistent& Source) {
    // Copies only from another TSizeString. Any other source leaves the lines unchanged.
    if (auto* s = dynamic_cast<const TSizeString*>(&Source))
        FLines = s->FLines;
}

// Parses the text after the first '='. A line with no '=', an empty value, trailing non-digits or
// an out-of-range number gives 0, so "3=40" gives 40 and "3=40px" gives 0. `Line` must be a valid
// index.
int TSizeString::ValueAt(size_t Line) const {
    const std::string& l = FLines[Line];
    const size_t eq = l.find('=');
    if (eq == std::string::npos)
        return 0;
    int v = 0;
    const char* b = l.data() + eq + 1;
    const char* e = l.data() + l.size();
    auto [p, ec] = std::from_chars(b, e, v);
    return ec == std::errc() && p == e ? v : 0;
}

// Compares the part before the first '=' with `Name` using SameText. Returns the first match, or
// -1 when no line matches.
int TSizeString::FindName(const std::string& Name) const {
    for (size_t i = 0; i < FLines.size(); ++i) {
        const size_t eq = FLines[i].find('=');
        if (eq != std::string::npos && SameText(std::string_view(FLines[i]).substr(0, eq), Name))
            return int(i);
    }
    return -1;
}

// Names the new line one past Count(), so appending to two lines gives "3=Size".
void TSizeString::AddSize(int Size) {
    FLines.push_back(std::to_string(Count() + 1) + "=" + std::to_string(Size));
}

// Looks the size up by its name, Index+1, not by position. Index 0 finds "1=", and a missing name
// gives 0.
int TSizeString::GetSize(int Index) const {
    if (FLines.empty())
        return 0;
    const int line = FindName(std::to_string(Index + 1));
    return line < 0 ? 0 : ValueAt(size_t(line));
}

// Replaces the named line in place, or appends it at the end if the name is absent.
void TSizeString::SetSize(int Index, int Size) {
    const std::string name = std::to_string(Index + 1);
    const int line = FindName(name);
    if (line < 0)
        FLines.push_back(name + "=" + std::to_string(Size));
    else
        FLines[size_t(line)] = name + "=" + std::to_string(Size);
}

int TSizeString::Total() const {
    int sum = 0;
    for (size_t i = 0; i < FLines.size(); ++i)
        sum += ValueAt(i);
    return sum;
}

// Sums all but the last A lines. Returns 0 when there is at most one line or fewer than A+1 lines.
// With sizes 20, 30 and 50 and A=1, the result is 50.
int TSizeString::LeadingTotal(int A) const {
    if (Count() <= 1 || Count() < A + 1)
        return 0;
    int sum = 0;
    for (size_t i = 0; i < FLines.size() - size_t(A); ++i)
        sum += ValueAt(i);
    return sum;
}

// When not fixed, the total is split evenly and the last line takes the remainder: 65 over 3 gives
// 21, 21 and 23. When fixed and growing, the last existing line and every new line share what the
// leading lines leave. For example, 20 and 45 in 65 growing to N=4 gives e=(65-20)/3=15, so the
// sizes become 20, 15, 15 and 15.
void TSizeString::SetCount(int ATotal, int N, bool Fixed) {
    if (N <= 0)
        return;
    if (!Fixed) {
        Clear();
        const int each = ATotal / N;
        for (int i = 0; i < N - 1; ++i)
            AddSize(each);
        AddSize(ATotal - each * (N - 1));
        return;
    }
    const int count = Count();
    if (N < count) {
        // The rows that go give their height to the last one that stays.
        int freed = 0;
        for (int i = N; i < count; ++i)
            freed += GetSize(i);
        const int keep = GetSize(N - 1) + freed;
        // Drops lines by position after their sizes were read by name.
        FLines.resize(size_t(N));
        SetSize(N - 1, keep);
    } else if (N > count) {
        const int e = (ATotal - LeadingTotal(1)) / (N - count + 1);
        if (count > 0)
            SetSize(count - 1, e);
        for (int i = count; i < N; ++i)
            AddSize(e);
    }
}

// When not fixed, every line is reset to ATotal/c, so 65 over 2 gives 32 and 32. When fixed, the
// whole difference goes to the last line: a total of 65 refitted to 80 adds 15 to it.
void TSizeString::Refit(int ATotal, bool Fixed) {
    if (!Fixed) {
        const int c = Count();
        if (c == 0)
            return;
        Clear();
        for (int i = 0; i < c; ++i)
            AddSize(ATotal / c);
        return;
    }
    const int diff = ATotal - Total();
    if (diff != 0 && Count() > 0)
        SetSize(Count() - 1, GetSize(Count() - 1) + diff);
}

// ---- TvkTableLine

TvkTableLine::TvkTableLine(TComponent* AOwner, QWidget* AParent) : TvkGraphicControl(AOwner, AParent) {
    // Any colour change repaints the control.
    FColors.OnChange = [this](TObject*) { Invalidate(); };
    SetBounds(Left(), Top(), 65, 65);
    FColumnSizes.Clear();
    FRowSizes.Clear();
    // A new control starts with one column and one row, each covering its full 65 px side.
    FColumnSizes.SetCount(Width(), 1, false);
    FRowSizes.SetCount(Height(), 1, false);
}

// Queries for ISkinControl or IInterface return the ISkinControl view of this control. Every other
// query goes to the base class.
bool TvkTableLine::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISkinControl::IID || iid == IID_IInterface) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkGraphicControl::GetInterface(iid, obj);
}

void TvkTableLine::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                             HMODULE ColorModule) {
    ApplySkinToObject(this, FontModule, TextModule, ImageModule, ColorModule);
}

void TvkTableLine::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkGraphicControl::DefinePublishedObjects(List);
    // Publishes the two size lists and the colours as named sub-objects, after the base class's
    // own.
    List.push_back({"ColumnSizes", "TSizeString", &FColumnSizes});
    List.push_back({"RowSizes", "TSizeString", &FRowSizes});
    List.push_back({"Colors", "TColorsProperty", &FColors});
}

void TvkTableLine::SetTableFrame(TTableFrame Value) {
    if (SetField(FTableFrame, Value))
        Invalidate();
}

void TvkTableLine::SetRow(int Value) {
    // Counts of zero or less are ignored. Repainting happens only when SetField reports a change.
    if (Value <= 0 || !SetField(FRow, Value))
        return;
    // While a form is built its lists are given as they are meant to be.
    if (!IsLoading())
        FRowSizes.SetCount(Height(), FRow, FRowFixedSize);
    Invalidate();
}

void TvkTableLine::SetColumn(int Value) {
    if (Value <= 0 || !SetField(FColumn, Value))
        return;
    if (!IsLoading())
        FColumnSizes.SetCount(Width(), FColumn, FColumnFixedSize);
    Invalidate();
}

void TvkTableLine::SetRowFixed(int Value) {
    // A fixed count of 0 means no fixed band. Negative counts are ignored.
    if (Value >= 0 && SetField(FRowFixed, Value))
        Invalidate();
}

void TvkTableLine::SetColumnFixed(int Value) {
    if (Value >= 0 && SetField(FColumnFixed, Value))
        Invalidate();
}

void TvkTableLine::SetRowFixedSize(bool Value) {
    if (!SetField(FRowFixedSize, Value))
        return;
    // Switching the mode refits at once: turning it off spreads the sizes evenly, turning it on
    // moves any mismatch into the last row.
    FRowSizes.Refit(Height(), FRowFixedSize);
    Invalidate();
}

void TvkTableLine::SetColumnFixedSize(bool Value) {
    if (!SetField(FColumnFixedSize, Value))
        return;
    FColumnSizes.Refit(Width(), FColumnFixedSize);
    Invalidate();
}

void TvkTableLine::SetRowSizes(const std::vector<std::string>& Lines) {
    // The row count and the control's height both follow the given lines. The height becomes the
    // sum of their values.
    FRowSizes.SetLines(Lines);
    FRow = FRowSizes.Count();
    SetBounds(Left(), Top(), Width(), FRowSizes.Total());
    Invalidate();
}

void TvkTableLine::SetColumnSizes(const std::vector<std::string>& Lines) {
    FColumnSizes.SetLines(Lines);
    FColumn = FColumnSizes.Count();
    SetBounds(Left(), Top(), FColumnSizes.Total(), Height());
    Invalidate();
}

void TvkTableLine::SetRotation(TRotation Value) {
    if (SetField(FRotation, Value))
        Invalidate();
}

// Returns the top edge of row N as the sum of the sizes before it, so RowPos(0) is 0. Each call
// walks the list, and Paint calls it once per row.
int TvkTableLine::RowPos(int N) const {
    int pos = 0;
    for (int i = 0; i < N; ++i)
        pos += FRowSizes.GetSize(i);
    return pos;
}

int TvkTableLine::ColumnPos(int N) const {
    int pos = 0;
    for (int i = 0; i < N; ++i)
        pos += FColumnSizes.GetSize(i);
    return pos;
}

void TvkTableLine::Resize() {
    TvkGraphicControl::Resize();
    // Zero extents are skipped, so a collapsed control keeps its sizes.
    if (Width() > 0)
        FColumnSizes.Refit(Width(), FColumnFixedSize);
    if (Height() > 0)
        FRowSizes.Refit(Height(), FRowFixedSize);
}

namespace {

// A pen line from (x1, y1) towards (x2, y2) as the platform draws it: the end point itself is
// left out, and a wide pen is centred on the path. Table lines are only ever level or upright.
void DrawLineTo(QPainter& c, int x1, int y1, int x2, int y2, TColor colour, int width, TPenStyle style) {
    if (style == TPenStyle::psClear || (x1 == x2 && y1 == y2))
        return;
    // The pen's w/2 pixels go before the path. For example, width 3 at y=10 covers rows 9 to 11.
    // Drawn forwards, the span runs from x1 to x2-1. Drawn backwards, it runs from x2+1 to x1, so
    // the start is kept and the end is left out either way.
    const int w = std::max(1, width);
    const int before = w / 2;
    QRect r;
    if (y1 == y2) {
        const int from = std::min(x1, x2 + (x2 < x1 ? 1 : 0));
        const int to = x2 > x1 ? x2 - 1 : x1;
        r = QRect(QPoint(from, y1 - before), QPoint(to, y1 - before + w - 1));
    } else {
        const int from = std::min(y1, y2 + (y2 < y1 ? 1 : 0));
        const int to = y2 > y1 ? y2 - 1 : y1;
        r = QRect(QPoint(x1 - before, from), QPoint(x1 - before + w - 1, to));
    }
    // Solid and inside-frame pens fill the rectangle directly. Other styles clip to the same
    // rectangle and stroke along its centre at half-pixel offsets, so the pattern lands on exactly
    // those pixels.
    if (style == TPenStyle::psSolid || style == TPenStyle::psInsideFrame) {
        c.fillRect(r, ToQColor(colour));
        return;
    }
    // Patterned pens: the pattern along the same pixels.
    QPen pen = MakePen(colour, w, style);
    c.save();
    c.setClipRect(r);
    c.setPen(pen);
    if (y1 == y2)
        c.drawLine(QPointF(r.left(), r.center().y() + 0.5), QPointF(r.right() + 1, r.center().y() + 0.5));
    else
        c.drawLine(QPointF(r.center().x() + 0.5, r.top()), QPointF(r.center().x() + 0.5, r.bottom() + 1));
    c.restore();
}

// A rectangle fill as the platform fills: right and bottom edges exclusive.
void FillRect(QPainter& c, int left, int top, int right, int bottom, TColor colour) {
    // An empty or inverted rectangle draws nothing.
    if (right > left && bottom > top)
        c.fillRect(QRect(left, top, right - left, bottom - top), ToQColor(colour));
}

} // namespace

void TvkTableLine::Paint(QPainter& Canvas) {
    const int w = Width(), h = Height();
    // Background.
    if (FRotation == TRotation::raHolizon && FRow > 1) {
        for (int i = 0; i < FRow; ++i) {
            const TColor brush = i < FRowFixed ? FColors.GetFixedColor()
                                 : i % 2 == 0  ? FColors.GetOddColor()
                                               : FColors.GetEvenColor();
            const int bottom = i == FRow - 1 ? h - 1 : RowPos(i + 1);
            FillRect(Canvas, 0, RowPos(i), w, bottom, brush);
        }
    } else if (FRotation == TRotation::raVertical && FColumn > 1) {
        for (int i = 0; i < FColumn; ++i) {
            const TColor brush = i < FColumnFixed ? FColors.GetFixedColor()
                                 : i % 2 == 0     ? FColors.GetOddColor()
                                                  : FColors.GetEvenColor();
            const int right = i == FColumn - 1 ? w - 1 : ColumnPos(i + 1);
            FillRect(Canvas, ColumnPos(i), 0, right, h, brush);
        }
    } else {
        // With a single band, the fixed colour is used when the fixed count along the rotation is
        // at least 1. Without a rotation, the odd colour is always used.
        const bool fixed = FRotation == TRotation::raVertical  ? FColumnFixed >= 1
                           : FRotation == TRotation::raHolizon ? FRowFixed >= 1
                                                               : false;
        FillRect(Canvas, 0, 0, w + 1, h, fixed ? FColors.GetFixedColor() : FColors.GetOddColor());
    }

    // Inner lines.
    const TColor in = FColors.GetInLineColor();
    const int inW = FColors.GetInLineDepth();
    const TPenStyle inS = FColors.GetInLineStyle();
    // Inner lines are drawn only at boundaries between rows or columns, never at either edge.
    for (int n = 1; n < FRow; ++n)
        DrawLineTo(Canvas, 0, RowPos(n), w, RowPos(n), in, inW, inS);
    for (int n = 1; n < FColumn; ++n)
        DrawLineTo(Canvas, ColumnPos(n), 0, ColumnPos(n), h, in, inW, inS);

    // Outline: top and left move inward for thick pens, bottom and right do not.
    const TColor out = FColors.GetOutLineColor();
    const int d = FColors.GetOutLineDepth();
    const TPenStyle outS = FColors.GetOutLineStyle();
    // For example, depth 3 gives an inset of 1, so the centred pen covers rows 0 to 2 and stays
    // inside the control. Depth 1 gives no inset.
    const int inset = d >= 2 ? d / 2 : 0;
    if (FTableFrame.Contains(TTableFrameKind::tfTop))
        DrawLineTo(Canvas, 0, inset, w, inset, out, d, outS);
    if (FTableFrame.Contains(TTableFrameKind::tfLeft))
        DrawLineTo(Canvas, inset, 0, inset, h, out, d, outS);
    if (FTableFrame.Contains(TTableFrameKind::tfBottom))
        DrawLineTo(Canvas, 0, h - 1, w - 1, h - 1, out, d, outS);
    if (FTableFrame.Contains(TTableFrameKind::tfRight))
        DrawLineTo(Canvas, w - 1, 0, w - 1, h - 1, out, d, outS);
}

} // namespace kwo
