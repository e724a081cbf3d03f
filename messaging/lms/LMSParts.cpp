/*
 * Builds the widgets of the LMS screens: colored labels, a group drop-down filled from JSON rows,
 * a grid heading, a no-data panel, and TLmsGrid, which wraps a QTableWidget. TLmsGrid keeps at
 * least one row at all times, and a list counts as empty when its first cell is blank. Rows are
 * chosen through a flag column, and ChosenFlags keeps persistent indexes to the flagged cells so
 * they follow rows through removals. Painting goes through a custom cell callback, which shows
 * mapped pictures or fitted text. Mouse presses on the viewport are handed to the OnSelectCell and
 * OnLeftDown callbacks.
 */
#include "messaging/lms/LMSParts.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "library/Lib.Picture.h"
#include "library/Session.Requests.h"
#include "library/Session.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QTableWidget>

#include <algorithm>

namespace kwo {

void StoreUsageCode(const std::string& code) {
    gSession.TrCode = code;
}

// Stores the code just as StoreUsageCode does, then also passes it to SendUsageLog.
void SendUsageCode(const std::string& code) {
    gSession.TrCode = code;
    SendUsageLog(code);
}

void SetPhoneKeyFilter(QLineEdit* edit) {
    AcceptDigitsOnly(edit);
}

QLabel* MakeLmsLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                     int pixels, bool bold) {
    return MakeColorLabel(parent, name, place, pixels, bold, kLmsText, text);
}

TvkPopupGrid* MakeGroupPicker(TComponent* owner, QWidget* parent, const std::string& name,
                              const QRect& place) {
    // The drop-down shows the same placeholder caption that FillGroupPicker adds as its first
    // item.
    return MakeDropDown(owner, parent, name, place, "선택하세요");
}

// Items and numbers are matched by position, and the first item whose caption equals the current
// caption wins. When no item matches, or the match lies past the end of numbers, the result is
// empty. The placeholder item maps to "-1".
std::string GroupNoOfCaption(TvkPopupGrid* picker, const std::vector<std::string>& numbers) {
    const std::string caption = picker->Captions()->GetCaption();
    for (int i = 0; i < picker->Items().Count() && i < static_cast<int>(numbers.size()); ++i)
        if (picker->Items().Strings(i) == caption)
            return numbers[static_cast<std::size_t>(i)];
    return {};
}

// Appends without clearing first, so the picker and the vector must start empty to keep them
// aligned. Index 0 is then the placeholder with number "-1", and row i of the JSON lands at index
// i+1.
void FillGroupPicker(TvkPopupGrid* picker, std::vector<std::string>& numbers, const TJSONArray& rows) {
    picker->Items().Add("선택하세요");
    numbers.push_back("-1");
    for (int i = 0; i < rows.Length(); ++i) {
        const TJSONObject row = rows.GetJSONObject(i);
        const std::string name = row.GetString("GROUP_NAME");
        const std::string no = row.GetString("GROUP_NO");
        picker->Items().Add(name);
        numbers.push_back(no);
    }
}

QWidget* MakeGridHeading(QWidget* parent, const QString& name, const QRect& place,
                         const std::vector<std::pair<QString, int>>& columns) {
    auto* heading = new QFrame(parent);
    heading->setObjectName(name);
    heading->setGeometry(place);
    // The style uses an object-name selector, so the background and top border apply only to the
    // frame and not to its labels.
    heading->setStyleSheet(
        QStringLiteral("#%1 { background: #eef1f5; border-top: 2px solid #2b3a55; }").arg(name));
    int x = 0;
    // Labels are placed left to right and each one takes its own width, so column positions are
    // running sums: widths 60 and 120 put the second label at x=60.
    for (const auto& [text, width] : columns) {
        QLabel* label = MakeFormLabel(heading, {}, QRect(x, 0, width, place.height()), 13, true, text);
        label->setAlignment(Qt::AlignCenter);
        x += width;
    }
    return heading;
}

QWidget* MakeNoDataPanel(QWidget* parent, const QString& name, const QRect& place) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(place);
    panel->setStyleSheet(QStringLiteral("#%1 { background: white; }").arg(name));
    // The message is one grid row high and sits at the top of the panel, which starts hidden until
    // a caller shows it.
    MakeLmsLabel(panel, {}, QRect(0, 0, place.width(), TLmsGrid::kRowHeight),
                 QStringLiteral("조회 결과가 없습니다."))
        ->setAlignment(Qt::AlignCenter);
    panel->hide();
    return panel;
}

TLmsGrid::TLmsGrid(QWidget* parent, const QString& name, const QRect& place, const std::vector<int>& widths,
                   int flagColumn, int deleteColumn)
    : QObject(parent), FlagColumn(flagColumn), DeleteColumn(deleteColumn) {
    TListGrid grid = MakeListGrid(parent, name, place, widths, kRowHeight);
    Grid = grid.Grid;
    // A column with width 0 is hidden, which keeps data columns that are never shown.
    for (int c = 0; c < static_cast<int>(widths.size()); ++c)
        Grid->setColumnHidden(c, widths[static_cast<std::size_t>(c)] == 0);
    // A long customer list scrolls; the chosen rows are the grid's own flags, not a selection.
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Grid->setSelectionMode(QAbstractItemView::NoSelection);
    // The callback captures this, so it must not outlive the grid object.
    grid.Painter->CustomCell = [this](QPainter& painter, const QRect& rect, const QModelIndex& index) {
        return PaintCell(painter, rect, index.row(), index.column());
    };
    Grid->viewport()->installEventFilter(this);
    Clear();
}

// Setting the count to 0 first discards every item, so the single row left behind is blank and the
// list counts as empty.
void TLmsGrid::Clear() {
    ChosenFlags.clear();
    Grid->setRowCount(0);
    Grid->setRowCount(1);
}

bool TLmsGrid::IsEmptyList() const {
    // This relies on column 0 being blank only in the placeholder row that Clear leaves.
    return Grid->rowCount() == 0 || Cell(0, 0).empty();
}

int TLmsGrid::RowCountOfList() const {
    return IsEmptyList() ? 0 : Grid->rowCount();
}

int TLmsGrid::RowCount() const {
    return Grid->rowCount();
}

// The first appended row fills the placeholder instead of adding a row. Cells beyond columnCount
// are ignored, and missing cells are set blank.
int TLmsGrid::AppendRow(const std::vector<std::string>& cells) {
    int row = Grid->rowCount();
    if (IsEmptyList())
        row = 0;
    else
        Grid->setRowCount(row + 1);
    for (int c = 0; c < Grid->columnCount(); ++c)
        SetCell(row, c,
                c < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c)] : std::string());
    return row;
}

void TLmsGrid::DeleteRow(int row) {
    if (row < 0 || row >= Grid->rowCount())
        return;
    // Removing the last row would break the one-row rule, so the grid is cleared instead, which
    // also drops every flag.
    if (Grid->rowCount() == 1)
        Clear();
    else
        Grid->removeRow(row);
}

std::string TLmsGrid::Cell(int row, int column) const {
    const QTableWidgetItem* item = Grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void TLmsGrid::SetCell(int row, int column, const std::string& text) {
    // A write outside the grid is ignored.
    if (row < 0 || row >= Grid->rowCount() || column < 0 || column >= Grid->columnCount())
        return;
    if (QTableWidgetItem* item = Grid->item(row, column))
        item->setText(QString::fromStdString(text));
    else
        Grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
    if (column != FlagColumn)
        return;
    // Entries for this row and entries left invalid by removed rows are dropped before a "1" is
    // added back, so each flagged row keeps at most one entry.
    std::erase_if(ChosenFlags,
                  [row](const QPersistentModelIndex& flag) { return !flag.isValid() || flag.row() == row; });
    if (text == "1")
        ChosenFlags.emplace_back(Grid->model()->index(row, column));
}

void TLmsGrid::SetChosen(int row, bool chosen) {
    // Without a flag column no choice is stored, but the grid still repaints.
    if (FlagColumn >= 0)
        SetCell(row, FlagColumn, chosen ? "1" : "0");
    Grid->viewport()->update();
}

void TLmsGrid::ChooseOnly(int row) {
    // Rows are collected first because SetChosen changes ChosenFlags, which cannot be done while
    // looping over it. A row of -1 unchoses every row.
    std::vector<int> others;
    for (const QPersistentModelIndex& flag : ChosenFlags)
        if (flag.isValid() && flag.row() != row)
            others.push_back(flag.row());
    for (int r : others)
        SetChosen(r, false);
    if (row >= 0 && row < Grid->rowCount() && !Chosen(row))
        SetChosen(row, true);
}

QString FitCellText(const QString& text, const QFontMetrics& metrics, int width, int maxLines) {
    // A group cell breaks its line with LF CR or a lone CR; either shows as one line break.
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\n\r"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Example with maxLines 2: "a\r\nb\rc" becomes the lines a, b and c. The text is cut to a and
    // b, and b becomes "b…".
    QStringList lines = unified.split(QLatin1Char('\n'));
    const QString ellipsis(QChar(0x2026));
    const bool cut = lines.size() > maxLines;
    if (cut)
        lines = lines.mid(0, maxLines);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (cut && i == lines.size() - 1) {
            // Drop characters until the line with its mark fits.
            QString last = lines[i];
            // The ellipsis marks the cut even when the last line already fits. Characters are
            // dropped only while that line with the ellipsis is wider than width.
            while (!last.isEmpty() && metrics.horizontalAdvance(last + ellipsis) > width)
                last.chop(1);
            lines[i] = last + ellipsis;
        } else {
            lines[i] = metrics.elidedText(lines[i], Qt::ElideRight, width);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

const TPicture* TLmsGrid::CellPicture(int row, int column) const {
    const std::string text = Cell(row, column);
    // The delete column shows DeletePicture for the text "delete". Other cells look up the pair of
    // column and text in CellPictures.
    if (column == DeleteColumn && text == "delete")
        return DeletePicture;
    const auto pictured = CellPictures.find({column, text});
    return pictured == CellPictures.end() ? nullptr : pictured->second;
}

bool TLmsGrid::PaintCell(QPainter& painter, const QRect& rect, int row, int column) const {
    if (Chosen(row)) {
        // The bottom pixel is left unfilled, so the row's grey shade stops one pixel short of the
        // next row.
        painter.fillRect(rect.adjusted(0, 0, 0, -1), QColor(236, 236, 236));
    }
    const QString text = QString::fromStdString(Cell(row, column));
    if (const TPicture* picture = CellPicture(row, column);
        picture || (column == DeleteColumn && text == QLatin1String("delete"))) {
        if (picture && !picture->Empty()) {
            const QImage image = picture->DrawImage();
            const QRect at(QPoint(0, 0), image.size());
            painter.drawImage(at.translated(rect.center() - at.center()), image);
        }
        return true;
    }
    const QRect area = rect.adjusted(4, 0, -4, 0);
    const QFontMetrics metrics(Grid->font());
    const QString shown =
        FitCellText(text, metrics, area.width(), std::max(1, area.height() / metrics.lineSpacing()));
    painter.setPen(Qt::black);
    painter.setFont(Grid->font());
    painter.drawText(area, Qt::AlignCenter, shown);
    return true;
}

bool TLmsGrid::eventFilter(QObject* watched, QEvent* event) {
    // Only presses and double-clicks on the viewport are handled here, and every other event
    // passes through to QObject.
    if (watched != Grid->viewport() ||
        (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return QObject::eventFilter(watched, event);
    auto* press = static_cast<QMouseEvent*>(event);
    const QModelIndex index = Grid->indexAt(press->position().toPoint());
    if (index.isValid()) {
        const int row = index.row();
        const int column = index.column();
        const bool left = press->button() == Qt::LeftButton;
        if (OnSelectCell)
            OnSelectCell(row, column);
        if (left && OnLeftDown)
            OnLeftDown(row, column);
    }
    // Each press is consumed, even one outside any cell, so the table's own selection and editing
    // never see it. A double-click fires both callbacks again.
    return true;
}

QPixmap AttachedPicture(const TShownPicture& shown, QSize box) {
    // The number of pixels must equal Width times Height, or an empty pixmap is returned. Rows are
    // read as Width 32-bit premultiplied ARGB pixels, with no padding between rows.
    if (shown.Empty() || std::size_t(shown.Width) * std::size_t(shown.Height) != shown.Pixels.size())
        return {};
    // A copy: the pixmap must not share the pixels of a picture that is let go.
    const QImage image = QImage(reinterpret_cast<const uchar*>(shown.Pixels.data()), shown.Width,
                                shown.Height, shown.Width * 4, QImage::Format_ARGB32_Premultiplied)
                             .copy();
    // The image is scaled to the largest size that fits the box while keeping its aspect ratio, so
    // small images are enlarged as well. When the box is empty or the size would not change, the
    // image is returned as it is.
    const QSize fitted = image.size().scaled(box, Qt::KeepAspectRatio);
    if (fitted.isEmpty() || fitted == image.size())
        return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace kwo
