/*
 * Builds the shared pieces of the messaging forms and runs their service calls through the
 * session. The free builders create Qt widgets with the form as parent, so the parent frees them.
 * TLmsGrid keeps one rule: an empty list is a single row with an empty first cell. Clear,
 * AppendRow and DeleteRow maintain it, and IsEmptyList and RowCountOfList read it. Cells are drawn
 * by a private delegate that calls PaintCell, which reads the chosen flag and the picture set
 * through SetDeletePicture; presses reach the forms only through OnSelectCell and OnLeftDown.
 */
#include "messaging/LMSParts.h"

#include "controls/ResourceLib.h"
#include "controls/vkForm.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.Requests.h"
#include "library/Session.h"
#include "messaging/uLMSCustomers.Model.h"
#include "shell/FormParts.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>

namespace kwo {

TServiceReply LmsServiceCall(const std::string& service, const std::string& requestJson,
                             const ServiceOptions& options) {
    // Without a client, a non-empty failureText is shown to the user and a default-constructed
    // reply is returned; an empty text keeps the failure silent.
    if (!gSession.WebProtocol) {
        TServiceReply none;
        if (!options.failureText.empty())
            ShowMessageBox(options.failureText);
        return none;
    }
    // The base address comes from the resource strings, so every messaging service goes to the
    // same base; the options pass through unchanged.
    return ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE), service, requestJson,
                       options);
}

void StoreUsageCode(const std::string& code) {
    gSession.TrCode = code;
}

void SendUsageCode(const std::string& code) {
    // The same store as StoreUsageCode, followed by handing the code to SendUsageLog.
    gSession.TrCode = code;
    SendUsageLog(code);
}

void SetPhoneKeyFilter(QLineEdit* edit) {
    // Backspace and Enter are editing keys of the field; every character it takes is a digit.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    // Input methods are off, so the field gets plain key input only. The validator is parented to
    // the field and freed with it. It accepts only text that matches [0-9]* in full, so an empty
    // field is valid as well.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
}

QLineEdit* MakeLmsEdit(QWidget* parent, const QString& name, const QRect& place, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(place);
    edit->setMaxLength(maxLength);
    edit->setFont(FormFont(13, false));
    // A disabled edit shows on light grey with dimmer text.
    edit->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #c9ced6; padding: 0 6px; background: white; }"
                       "QLineEdit:disabled { background: #f2f3f5; color: #555; }"));
    return edit;
}

QLabel* MakeLmsLabel(QWidget* parent, const QString& name, const QRect& place, const QString& text,
                     int pixels, bool bold) {
    // MakeFormLabel takes the size and weight before the text, which is the reverse of this
    // function's parameter order.
    QLabel* label = MakeFormLabel(parent, name, place, pixels, bold, text);
    label->setStyleSheet(QStringLiteral("color: #333333; background: transparent;"));
    return label;
}

TvkPopupGrid* MakeGroupPicker(TComponent* owner, QWidget* parent, const std::string& name,
                              const QRect& place) {
    auto* picker = new TvkPopupGrid(owner, parent);
    picker->SetName(name);
    // With AutoSize off, the bounds set below stand as given.
    picker->SetAutoSize(false);
    picker->ButtonImg()->SetImgEnabledCode("input_m");
    // This is the same placeholder text that FillGroupPicker puts first, so GroupNoOfCaption maps
    // an untouched, filled picker to "-1".
    SetCenteredCaption(picker, "선택하세요", -13, TColor(0x333333));
    picker->SetBounds(place.x(), place.y(), place.width(), place.height());
    return picker;
}

QWidget* MakeGridHeading(QWidget* parent, const QString& name, const QRect& place,
                         const std::vector<std::pair<QString, int>>& columns) {
    auto* heading = new QFrame(parent);
    heading->setObjectName(name);
    heading->setGeometry(place);
    // The rule selects by object name, so the background and top border apply to this frame only
    // and not to the QLabel children, which are frames too.
    heading->setStyleSheet(
        QStringLiteral("#%1 { background: #eef1f5; border-top: 2px solid #2b3a55; }").arg(name));
    // Labels are laid side by side from x = 0, each as wide as its column and as tall as the
    // heading. Widths 40, 120 and 80 put them at 0, 40 and 160. A width of 0 gives an invisible
    // label, matching a hidden grid column.
    int x = 0;
    for (const auto& [text, width] : columns) {
        QLabel* label = MakeFormLabel(heading, {}, QRect(x, 0, width, place.height()), 13, true, text);
        label->setAlignment(Qt::AlignCenter);
        x += width;
    }
    return heading;
}

TvkImgButton* SetUpLmsDialog(TvkForm* form, QWidget* owner, const char* name, const QSize& size,
                             const QString& title) {
    form->SetName(name);
    // The form is frameless, so the caption label, rule line and close button made below stand in
    // for a title bar.
    form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    form->setWindowTitle(title);
    form->setFixedSize(size);
    form->setStyleSheet(QStringLiteral("TvkForm { border: 1px solid #c9ced6; }"));
    FillBackground(form, Qt::white);
    // The caption ends 60 pixels short of the right edge, which leaves room for the close button
    // placed 44 pixels in from that edge.
    MakeLmsLabel(form, QStringLiteral("lblCaption"), QRect(20, 12, size.width() - 80, 32), title, 18, true);
    auto* line = new QFrame(form);
    line->setObjectName(QStringLiteral("lineCaption"));
    line->setGeometry(20, 50, size.width() - 40, 2);
    line->setStyleSheet(QStringLiteral("background: #2b3a55;"));
    auto* close = new TvkImgButton(form, form);
    close->SetName("btnClose");
    close->ButtonImg()->SetImgEnabledCode("header_close");
    close->SetBounds(size.width() - 44, 12, 30, 30);
    // A click both sets mrCancel as the modal result and closes the form.
    close->SetModalResult(mrCancel);
    close->OnClick = [form](TObject*) { form->Close(); };
    // The dialog is centred on the owner's top-level window, not on the owner widget. For example,
    // a 400x300 dialog on a window centred at (800, 450) moves to (600, 300).
    if (owner) {
        QWidget* top = owner->window();
        form->move(top->frameGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
    } else {
        form->CenterOnScreen();
    }
    return close;
}

void ApplyLmsSkin(TvkForm* form, TPicture* deletePicture) {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(form, nullptr, nullptr, skin, nullptr);
    // The delete picture is loaded only when the caller passes one to fill; a grid then shows it
    // through SetDeletePicture.
    if (deletePicture)
        LoadSkinPicture(skin, "btn_delete", deletePicture);
    // This runs after ApplySkin, so the form ends white whatever the skin set.
    FillBackground(form, Qt::white);
}

std::string GroupNoOfCaption(TvkPopupGrid* picker, const std::vector<std::string>& numbers) {
    const std::string caption = picker->Captions()->GetCaption();
    // This is a linear search for the first item whose text equals the caption, so with duplicate
    // group names the first one's number wins. The index is bounded by both the item count and
    // numbers.size(), so items beyond the numbers give "".
    for (int i = 0; i < picker->Items().Count() && i < static_cast<int>(numbers.size()); ++i)
        if (picker->Items().Strings(i) == caption)
            return numbers[static_cast<std::size_t>(i)];
    return {};
}

// Appends to both lists without clearing them, keeping item i paired with numbers[i]. A refill of
// an already filled picker repeats the placeholder.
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

namespace {

// Hands every cell's drawing to TLmsGrid::PaintCell. It is parented to the grid and holds a
// reference to it, so it lives no longer than the grid.
class TLmsCellPainter : public QStyledItemDelegate {
public:
    explicit TLmsCellPainter(TLmsGrid& grid) : QStyledItemDelegate(&grid), Grid(grid) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Only the cell rectangle and position are passed on; the option's state, such as
        // selection or focus, is never drawn.
        Grid.PaintCell(*painter, option.rect, index.row(), index.column());
    }

private:
    TLmsGrid& Grid;
};

} // namespace

TLmsGrid::TLmsGrid(QWidget* parent, const QString& name, const QRect& place, const std::vector<int>& widths,
                   int flagColumn, int deleteColumn)
    : QTableWidget(parent), FlagColumn(flagColumn), DeleteColumn(deleteColumn) {
    setObjectName(name);
    setGeometry(place);
    setColumnCount(static_cast<int>(widths.size()));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Rows are a fixed kRowHeight (45) pixels and cannot be resized by the user.
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        setColumnHidden(c, widths[static_cast<std::size_t>(c)] == 0);
    }
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    // There is no editing or selection: the chosen row shows through the flag column in PaintCell,
    // not through Qt's selection.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::NoFocus);
    setFont(FormFont(13, false));
    setItemDelegate(new TLmsCellPainter(*this));
    // Starts with the one empty row that stands for an empty list.
    Clear();
}

void TLmsGrid::Clear() {
    // Setting the count to 0 first drops every existing item, so the single row that follows has
    // no items and Cell gives "" for each column.
    setRowCount(0);
    setRowCount(1);
}

int TLmsGrid::AppendRow(const std::vector<std::string>& cells) {
    // On a cleared grid, rowCount is 1 and cell (0,0) is empty, so row 0 is filled and no row is
    // added. With 3 filled rows, the grid grows to 4 and row 3 is filled. A row whose first cell
    // is "" still counts as empty, so the next append overwrites it.
    int row = rowCount();
    if (IsEmptyList())
        row = 0;
    else
        setRowCount(row + 1);
    // Every column is written, with missing cells as "", so a reused row keeps no old text.
    for (int c = 0; c < columnCount(); ++c)
        SetCell(row, c,
                c < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(c)] : std::string());
    return row;
}

void TLmsGrid::DeleteRow(int row) {
    if (row < 0 || row >= rowCount())
        return;
    // Removing the only row would leave none, so Clear keeps the one empty row instead.
    if (rowCount() == 1) {
        Clear();
        return;
    }
    removeRow(row);
}

std::string TLmsGrid::Cell(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    // A cell that was never given an item reads as "".
    return it ? it->text().toStdString() : std::string();
}

void TLmsGrid::SetCell(int row, int column, const std::string& text) {
    // An existing item is reused; otherwise the grid takes ownership of a new one.
    if (QTableWidgetItem* it = item(row, column))
        it->setText(QString::fromStdString(text));
    else
        setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

void TLmsGrid::SetChosen(int row, bool chosen) {
    // On a grid without a flag column this does nothing, and Chosen stays false for every row.
    if (FlagColumn >= 0)
        SetCell(row, FlagColumn, chosen ? "1" : "0");
}

void TLmsGrid::ChooseOnly(int row) {
    // Every row is written. A row out of range chooses nothing, and all flags end as "0".
    for (int r = 0; r < rowCount(); ++r)
        SetChosen(r, r == row);
}

void TLmsGrid::PaintCell(QPainter& painter, const QRect& rect, int row, int column) const {
    // save and restore keep this cell's pen and font from carrying over to the next cell drawn.
    painter.save();
    painter.fillRect(rect, Chosen(row) ? QColor(236, 236, 236) : QColor(Qt::white));
    painter.setPen(QColor(0xe4, 0xe7, 0xeb));
    // A one-pixel line at the bottom edge stands in for the grid lines turned off in the
    // constructor.
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    const QString text = QString::fromStdString(Cell(row, column));
    // A delete cell whose text is exactly "delete" never shows the word. With no picture set, or
    // an empty one, the cell stays blank.
    if (column == DeleteColumn && text == QLatin1String("delete")) {
        if (DeletePicture && !DeletePicture->Empty()) {
            const QImage image = DeletePicture->DrawImage();
            const QRect at(QPoint(0, 0), image.size());
            // The image keeps its own size and is centred by shifting its rectangle by the
            // difference between the two centres.
            painter.drawImage(at.translated(rect.center() - at.center()), image);
        }
    } else {
        // A group cell breaks its line with LF CR or a lone CR; either shows as one line break.
        QString shown = text;
        // The order matters: "\n\r" is folded first, because replacing its \r alone would make two
        // breaks.
        shown.replace(QLatin1String("\n\r"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        painter.setPen(Qt::black);
        painter.setFont(font());
        // The text is inset 4 pixels on each side and centred both ways.
        painter.drawText(rect.adjusted(4, 0, -4, 0), Qt::AlignCenter, shown);
    }
    painter.restore();
}

void TLmsGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Presses outside every cell reach neither handler. The base handler is never called, so a
    // press goes only to these callbacks.
    if (!index.isValid())
        return;
    const int row = index.row();
    const int column = index.column();
    const bool left = event->button() == Qt::LeftButton;
    if (OnSelectCell)
        OnSelectCell(row, column);
    if (left && OnLeftDown)
        OnLeftDown(row, column);
}

} // namespace kwo
