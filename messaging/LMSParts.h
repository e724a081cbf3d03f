#pragma once
// What the messaging screens and their dialogs share: their service call on the session's client,
// the usage codes, the string grids with 45-pixel rows (the chosen row on light grey, a "delete"
// cell drawn as the skin's delete picture), and the few builders their forms repeat.
#include "controls/vkGraphics.h"
#include "library/Lib.Service.h"

#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TvkForm;
class TComponent;
class TvkImgButton;
class TvkPopupGrid;

// A request of the messaging services on gSession.WebProtocol at the service base address. With
// no client (the session not started) nothing is sent and the call counts as a failed transfer.
TServiceReply LmsServiceCall(const std::string& service, const std::string& requestJson,
                             const ServiceOptions& options = {});

// Stores a usage code in gSession.TrCode; the second also sends it.
void StoreUsageCode(const std::string& code);
void SendUsageCode(const std::string& code);

// The key filter of the phone fields: digits, backspace (8), Enter (13) and the control
// character 25 pass; the field takes nothing else, typed or pasted.
void SetPhoneKeyFilter(QLineEdit* edit);

// A line edit of the messaging forms.
QLineEdit* MakeLmsEdit(QWidget* parent, const QString& name, const QRect& place, int maxLength);
// A caption label of the messaging forms (dark, 13 px).
QLabel* MakeLmsLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                     int pixels = 13, bool bold = false);
// A drop-down picker with the caption "선택하세요".
TvkPopupGrid* MakeGroupPicker(TComponent* owner, QWidget* parent, const std::string& name,
                              const QRect& place);
// Headings above a grid (the grids have no fixed rows): one label per column width.
QWidget* MakeGridHeading(QWidget* parent, const QString& name, const QRect& place,
                         const std::vector<std::pair<QString, int>>& columns);

// The frame of the messaging dialogs: borderless and white, `title` at the top left and the close
// button (modal result 2) at the top right, centred on the window of `owner`. Returns the button.
TvkImgButton* SetUpLmsDialog(TvkForm* form, QWidget* owner, const char* name, const QSize& size,
                             const QString& title);
// What the dialogs do when shown: the skin's pictures, and the delete picture when asked for.
void ApplyLmsSkin(TvkForm* form, TPicture* deletePicture = nullptr);
// The group number paired with the picker's caption (its item's index in `numbers`); "" when no
// item carries the caption.
std::string GroupNoOfCaption(TvkPopupGrid* picker, const std::vector<std::string>& numbers);
// Fills a group picker and its numbers from the group list reply: "선택하세요"/"-1", then each group.
void FillGroupPicker(TvkPopupGrid* picker, std::vector<std::string>& numbers, const TJSONArray& rows);

// The string grid of the messaging forms. An empty grid is one row whose first cell is empty, as
// the forms count it; RowCountOfList() gives 0 then.
class TLmsGrid : public QTableWidget {
public:
    // `widths` has one entry per column; a width of 0 hides the column. `flagColumn` holds the
    // chosen flag ("1"/"0"), `deleteColumn` the word "delete"; -1 when the grid has none.
    TLmsGrid(QWidget* parent, const QString& name, const QRect& place, const std::vector<int>& widths,
             int flagColumn, int deleteColumn);

    static constexpr int kRowHeight = 45;

    // The delete picture the "delete" cells show (owned by the form).
    void SetDeletePicture(const TPicture* picture) { DeletePicture = picture; }
    // Back to one empty row.
    void Clear();
    bool IsEmptyList() const { return rowCount() == 0 || Cell(0, 0).empty(); }
    int RowCountOfList() const { return IsEmptyList() ? 0 : rowCount(); }
    // Appends a row after the last one, or fills the one empty row.
    int AppendRow(const std::vector<std::string>& cells);
    // Removes a row; the grid keeps one empty row when the last goes.
    void DeleteRow(int row);
    std::string Cell(int row, int column) const;
    void SetCell(int row, int column, const std::string& text);
    // The chosen flag of a row ("1" or "0").
    bool Chosen(int row) const { return FlagColumn >= 0 && Cell(row, FlagColumn) == "1"; }
    void SetChosen(int row, bool chosen);
    // Every row's flag "0", then `row`'s "1".
    void ChooseOnly(int row);
    int FlagColumnIndex() const { return FlagColumn; }
    int DeleteColumnIndex() const { return DeleteColumn; }

    // A press on a cell: OnSelectCell first (any button), then OnLeftDown for the left button.
    std::function<void(int row, int column)> OnSelectCell;
    std::function<void(int row, int column)> OnLeftDown;

    // Draws a cell as the grids do (used by the item painter).
    void PaintCell(QPainter& painter, const QRect& rect, int row, int column) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    int FlagColumn;
    int DeleteColumn;
    const TPicture* DeletePicture = nullptr;
};

} // namespace kwo
