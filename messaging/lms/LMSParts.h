#pragma once
// What the messaging screens and their dialogs share beyond the kit: the usage codes, the phone
// key filter, the group pickers, grid headings, and the string grids with 45-pixel rows whose
// chosen rows are drawn on light grey and whose "delete" cells show the skin's delete picture; the
// attached picture as the screens show it.
#include "controls/vkColor.h"
#include "controls/vkGraphics.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Picture.h"

#include <QColor>
#include <QFontMetrics>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

namespace kwo {

class TComponent;
class TvkPopupGrid;

// The text colour of the messaging forms' labels.
inline const QColor kLmsText(0x33, 0x33, 0x33);

// Stores a usage code in gSession.TrCode; the second also sends it.
void StoreUsageCode(const std::string& code);
void SendUsageCode(const std::string& code);

// The key filter of the phone fields: the field takes digits only, typed or pasted (backspace and
// Enter stay editing keys), with the input method off.
void SetPhoneKeyFilter(QLineEdit* edit);

// A label of the messaging forms (dark, 13 px unless told otherwise).
QLabel* MakeLmsLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                     int pixels = 13, bool bold = false);
// A drop-down picker with the caption "선택하세요".
TvkPopupGrid* MakeGroupPicker(TComponent* owner, QWidget* parent, const std::string& name,
                              const QRect& place);
// The group number paired with the picker's caption (its item's index in `numbers`); "" when no
// item carries the caption.
std::string GroupNoOfCaption(TvkPopupGrid* picker, const std::vector<std::string>& numbers);
// Fills a group picker and its numbers from the group list reply: "선택하세요"/"-1", then each
// group. A row without its name or number raises; the items added before it stay.
void FillGroupPicker(TvkPopupGrid* picker, std::vector<std::string>& numbers, const TJSONArray& rows);
// Headings above a grid (the grids have no fixed rows): one label per column width.
QWidget* MakeGridHeading(QWidget* parent, const QString& name, const QRect& place,
                         const std::vector<std::pair<QString, int>>& columns);
// The "조회 결과가 없습니다." panel over an empty grid.
QWidget* MakeNoDataPanel(QWidget* parent, const QString& name, const QRect& place);

// A grid cell's text as drawn in `width` pixels: its line breaks (LF, CR LF, LF CR or a lone CR)
// as LF, at most `maxLines` lines, and a line too wide for the cell, or the last shown when lines
// were left out, ending in "…" instead of spilling over the cell's edges.
QString FitCellText(const QString& text, const QFontMetrics& metrics, int width, int maxLines);

// The attached picture as the picture reader drew it, fitted into `box` with its proportions kept;
// null for none. Only its pixels are scaled: nothing is decoded here.
QPixmap AttachedPicture(const TShownPicture& shown, QSize box);

// A string grid of the messaging forms, made with the kit's list grid and cell painter. An empty
// grid is one row whose first cell is empty, as the forms count it; RowCountOfList() gives 0 then.
class TLmsGrid : public QObject {
public:
    static constexpr int kRowHeight = 45;

    // `widths` has one entry per column; a width of 0 hides the column. `flagColumn` holds the
    // chosen flag ("1"/"0"), `deleteColumn` the word "delete"; -1 when the grid has none.
    TLmsGrid(QWidget* parent, const QString& name, const QRect& place, const std::vector<int>& widths,
             int flagColumn, int deleteColumn);

    QTableWidget* Table() const { return Grid; }
    // The delete picture the "delete" cells show (owned by the form).
    void SetDeletePicture(const TPicture* picture) { DeletePicture = picture; }
    // Cells of `column` holding `word` show `picture` (owned by the form), centred, instead of the
    // word.
    void SetCellPicture(int column, const std::string& word, const TPicture* picture) {
        CellPictures[{column, word}] = picture;
    }
    // The picture a cell shows in place of its text; nullptr when it shows its text.
    const TPicture* CellPicture(int row, int column) const;

    // Back to one empty row.
    void Clear();
    bool IsEmptyList() const;
    int RowCountOfList() const;
    int RowCount() const;
    // Appends a row after the last one, or fills the one empty row; returns its index.
    int AppendRow(const std::vector<std::string>& cells);
    // Removes a row; the grid keeps one empty row when the last goes.
    void DeleteRow(int row);
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    // The chosen flag of a row is "1".
    bool Chosen(int row) const { return FlagColumn >= 0 && Cell(row, FlagColumn) == "1"; }
    void SetChosen(int row, bool chosen);
    // Every row's flag "0", then `row`'s "1". Only the rows whose flag changes are touched, so a click
    // costs the same in a list of any length.
    void ChooseOnly(int row);

    // A press on a cell: OnSelectCell first (any button), then OnLeftDown for the left button.
    std::function<void(int row, int column)> OnSelectCell;
    std::function<void(int row, int column)> OnLeftDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool PaintCell(QPainter& painter, const QRect& rect, int row, int column) const;

    QTableWidget* Grid = nullptr;
    int FlagColumn;
    int DeleteColumn;
    const TPicture* DeletePicture = nullptr;
    std::map<std::pair<int, std::string>, const TPicture*> CellPictures;
    // The flag cells holding "1"; they follow their rows when rows before them come or go.
    std::vector<QPersistentModelIndex> ChosenFlags;
};

} // namespace kwo
