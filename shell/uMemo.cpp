/*
 * Runs the memo book dialog: a text box with a remaining-length counter, a register button, year
 * and month pickers with a search button, a five-row grid of one month's memos and a page panel.
 * Every change goes through tblMem and is written to MemoFile by SaveBook, then the grid is
 * rebuilt by ShowMonthPage. FYear, FMonth and FPage record the page on screen, and SelectRow and
 * DeleteRow turn a grid row into a memo through them, so they are valid only after a ShowMonthPage
 * call. DoShow loads the delete picture that the cell painter reads and opens the current month.
 */
#include "shell/uMemo.h"

#include "shell/FormParts.h"

#include "controls/ResourceLib.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Session.h"

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace kwo {

namespace {

// UpdateCounter shows this limit minus the length typed: 195 shows "5자" in grey, 200 shows "0자"
// still grey, and 203 shows "-3자" in red.
constexpr int kEntryLimit = 200;
const QColor kSelectedRow(247, 248, 248); // 16316919
const QColor kCountGrey(128, 128, 128);   // 8421504
const QColor kCountRed(255, 0, 0);        // 255

// The book's rows: text black 20 pixels in and 4 down, the chosen row on a light grey, and the
// delete picture centred where the cell says "delete".
class TMemoCellPainter : public QStyledItemDelegate {
public:
    // Keeps a reference to the form and asks it for the delete picture at every paint, so the
    // picture loaded in DoShow shows up without replacing the delegate.
    TMemoCellPainter(const TfMemo& form, QObject* parent) : QStyledItemDelegate(parent), Form(form) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The whole cell is filled here and the base paint is never called, so the style's own
        // selection highlight never shows; only this grey marks the chosen row.
        painter->fillRect(option.rect, selected ? kSelectedRow : QColor(Qt::white));
        painter->setPen(QColor(0xe4, 0xe7, 0xeb));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QString text = index.data().toString();
        // The delete column draws only a picture, and only when the cell text is exactly "delete"
        // and a picture was loaded; otherwise the cell stays blank.
        if (index.column() == 2) {
            if (text == QLatin1String("delete") && !Form.DeletePicture().Empty()) {
                const QImage image = Form.DeletePicture().DrawImage();
                const QRect at(QPoint(0, 0), image.size());
                // Centres by moving the image by the difference of the two centres: a 20x20 image
                // (centre 9,9) in the cell 551..618 by 0..29 (centre 584,14) lands at 575,5.
                painter->drawImage(at.translated(option.rect.center() - at.center()), image);
            }
        } else {
            painter->setPen(Qt::black);
            painter->setFont(option.font);
            const QRect area = option.rect.adjusted(20, 4, -4, 0);
            // Line breaks become spaces and carriage returns are dropped so a multi-line memo
            // stays on one line, which is then cut with an ellipsis to fit the area.
            const QString line = option.fontMetrics.elidedText(QString(text).replace('\n', ' ').remove('\r'),
                                                               Qt::ElideRight, area.width());
            painter->drawText(area, Qt::AlignLeft | Qt::AlignTop, line);
        }
        painter->restore();
    }

private:
    const TfMemo& Form;
};

// Notes which button pressed the grid, for the delete column that answers only the left one.
class TPressWatcher : public QObject {
public:
    TPressWatcher(bool& leftPress, QObject* parent) : QObject(parent), LeftPress(leftPress) {}
    // Installed on the grid's viewport, this filter sees each press before the grid emits
    // cellPressed for it, so FLeftPress already describes that press; returning false lets the
    // grid handle it as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            LeftPress = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
    }

private:
    bool& LeftPress;
};

// Gives the fallback when nothing is picked or the picked text is not a number, so a search never
// starts from an empty picker.
int PickedNumber(TvkPopupGrid* picker, int fallback) {
    const int index = picker->ItemIndex();
    if (index < 0 || index >= picker->Items().Count())
        return fallback;
    try {
        return std::stoi(picker->Items().Strings(index));
    } catch (const std::exception&) {
        return fallback;
    }
}

// Picks the first item equal to the text; when none matches, the picker keeps its earlier choice
// and caption.
void PickItem(TvkPopupGrid* picker, const std::string& text) {
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == text) {
            picker->SetItemIndex(i);
            picker->Captions()->SetCaption(text);
            return;
        }
}

} // namespace

TfMemo::TfMemo(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    {
        TLoadingScope loading(this);
        setObjectName(QStringLiteral("fMemo"));
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        setFixedSize(648, 517);
        setAutoFillBackground(true);
        setStyleSheet(QStringLiteral("TfMemo { border: 1px solid #c9ced6; }"));

        labCaption = MakeFormLabel(this, QStringLiteral("labCaption"), QRect(24, 14, 300, 34), 22, true,
                                   QStringLiteral("메모장"));
        auto* line = new QFrame(this);
        line->setObjectName(QStringLiteral("lineCaption"));
        line->setGeometry(24, 54, 600, 2);
        line->setStyleSheet(QStringLiteral("background: #2b3a55;"));

        btnClose = new TvkImgButton(this, this);
        btnClose->SetName("btnClose");
        btnClose->ButtonImg()->SetImgEnabledCode("header_close");
        btnClose->SetBounds(602, 16, 30, 30);
        // Whatever happened inside, the main window reloads its memo list after the book.
        btnClose->SetModalResult(mrOk);
        btnClose->OnClick = [this](TObject*) {
            if (!IsModal())
                hide();
        };

        memMemo = new QPlainTextEdit(this);
        memMemo->setObjectName(QStringLiteral("memMemo"));
        memMemo->setGeometry(24, 70, 460, 96);
        memMemo->setFont(FormFont(14, false));
        memMemo->setPlaceholderText(QStringLiteral("메모를 입력 하여 주십시오."));
        memMemo->setStyleSheet(
            QStringLiteral("QPlainTextEdit { border: 1px solid #c9ced6; background: #ffffff; }"));
        // Recounts on every edit; ShowMonthPage blocks this signal while it clears the box and
        // calls UpdateCounter itself.
        QObject::connect(memMemo, &QPlainTextEdit::textChanged, this, [this] { UpdateCounter(); });

        pnlCount = MakeFormLabel(this, QStringLiteral("pnlCount"), QRect(384, 170, 100, 20), 13, false,
                                 QStringLiteral("200자"));
        pnlCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        btnReg = new TvkImgButton(this, this);
        btnReg->SetName("btnReg");
        btnReg->SetAutoSize(false);
        btnReg->ButtonImg()->SetImgEnabledCode("BT_M_P_120");
        SetCenteredCaption(btnReg, "등록", -14, clWhite);
        btnReg->SetBounds(500, 70, 124, 35);
        btnReg->OnClick = [this](TObject*) { btnRegClick(); };

        btnYear = new TvkPopupGrid(this, this);
        btnYear->SetName("btnYear");
        btnYear->SetAutoSize(false);
        btnYear->ButtonImg()->SetImgEnabledCode("local_on2");
        SetCenteredCaption(btnYear, "", -14, TColor(0x333333));
        btnYear->SetBounds(24, 204, 90, 27);
        btnMonth = new TvkPopupGrid(this, this);
        btnMonth->SetName("btnMonth");
        btnMonth->SetAutoSize(false);
        btnMonth->ButtonImg()->SetImgEnabledCode("local_on2");
        SetCenteredCaption(btnMonth, "", -14, TColor(0x333333));
        btnMonth->SetBounds(122, 204, 90, 27);
        // Months are added without leading zeros so that PickItem with std::to_string(month) finds
        // them.
        for (int m = 1; m <= 12; ++m)
            btnMonth->Items().Add(std::to_string(m));

        btnSearch = new TvkImgButton(this, this);
        btnSearch->SetName("btnSearch");
        btnSearch->SetAutoSize(false);
        btnSearch->ButtonImg()->SetImgEnabledCode("bt_s_n_85");
        SetCenteredCaption(btnSearch, "조회", -14, TColor(0x333333));
        btnSearch->SetBounds(220, 204, 85, 27);
        btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

        auto* header = new QFrame(this);
        header->setObjectName(QStringLiteral("pnlGridHead"));
        header->setGeometry(14, 244, 620, 30);
        header->setStyleSheet(
            QStringLiteral("#pnlGridHead { background: #eef1f5; border-top: 2px solid #2b3a55; }"));
        // The last two labels end where grid columns 1 and 2 end (419 + 132 = 551, 551 + 68 =
        // 619), so the headings sit over the columns set below.
        const std::pair<const char*, QRect> heads[] = {{"내용", QRect(20, 0, 300, 30)},
                                                       {"등록일", QRect(439, 0, 112, 30)},
                                                       {"삭제", QRect(551, 0, 68, 30)}};
        for (const auto& [text, at] : heads) {
            QLabel* label = MakeFormLabel(header, {}, at, 13, true, QString::fromUtf8(text));
            label->setAlignment(text == heads[0].first ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        }

        sgMemData = new QTableWidget(this);
        sgMemData->setObjectName(QStringLiteral("sgMemData"));
        // Five fixed-height rows plus two pixels fit without a scroll bar, and both scroll bars
        // are off, so a page is never taller than five rows.
        sgMemData->setGeometry(14, 274, 620, 5 * kRowHeight + 2);
        sgMemData->setColumnCount(3);
        sgMemData->horizontalHeader()->hide();
        sgMemData->verticalHeader()->hide();
        sgMemData->verticalHeader()->setDefaultSectionSize(kRowHeight);
        sgMemData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        const int widths[3] = {419, 132, 68};
        for (int c = 0; c < 3; ++c)
            sgMemData->setColumnWidth(c, widths[c]);
        sgMemData->setShowGrid(false);
        sgMemData->setFrameShape(QFrame::NoFrame);
        sgMemData->setSelectionBehavior(QAbstractItemView::SelectRows);
        sgMemData->setSelectionMode(QAbstractItemView::SingleSelection);
        sgMemData->setEditTriggers(QAbstractItemView::NoEditTriggers);
        sgMemData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sgMemData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        sgMemData->setFocusPolicy(Qt::NoFocus);
        sgMemData->setFont(FormFont(13, false));
        sgMemData->setItemDelegate(new TMemoCellPainter(*this, sgMemData));
        sgMemData->viewport()->installEventFilter(new TPressWatcher(FLeftPress, sgMemData));
        // Any press loads the row's memo into the text box; only a left press in the delete column
        // also asks to delete it.
        QObject::connect(sgMemData, &QTableWidget::cellPressed, this, [this](int row, int column) {
            SelectRow(row);
            if (column == 2 && FLeftPress)
                DeleteRow(row);
        });

        test = new TPagePanel(this, this);
        test->SetName("test");
        test->SetPageCount(5);
        test->SetTop(466);
        // Paging reuses the month that is on screen, not the pickers' current choice, so changing
        // a picker without pressing search does not change what the pages show.
        test->PageMoveClick = [this](TObject*, int page) { ShowMonthPage(FYear, FMonth, page); };
    }

    // LoadMainMemos reads the same DataDir + kMemoFileName path, so the main window's memo list
    // sees what this book saves.
    MemoFile = gSession.DataDir + kMemoFileName;
    // A missing or unreadable file gives an empty book; it is written at the first save.
    LoadMemoFile(tblMem, MemoFile);

    // With a parent, the dialog is centred on the parent's top-level window rather than on the
    // parent widget itself.
    if (AParent) {
        QWidget* top = AParent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        CenterOnScreen();
    }
}

TfMemo::~TfMemo() = default;

void TfMemo::DoShow() {
    // The skin and the delete picture are loaded again at every show, before the grid is filled,
    // so the painter finds the picture on the first paint.
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    LoadSkinPicture(skin, "BT_DELETE", &FDeletePicture);
    FillBackground(this, Qt::white);
    TvkForm::DoShow();

    const TMemoClock now = Now();
    // The year list is cleared first because it is rebuilt from the current year at every show;
    // the month list is built once in the constructor.
    btnYear->Items().Clear();
    for (const std::string& year : MemoYearItems(now.Year))
        btnYear->Items().Add(year);
    PickItem(btnYear, std::to_string(now.Year));
    PickItem(btnMonth, std::to_string(now.Month));
    ShowMonthPage(now.Year, now.Month, 1);
}

void TfMemo::ShowMonthPage(int year, int month, int page) {
    const TMemoPage shown = ShowMemoMonth(tblMem, year, month, page);
    FYear = year;
    FMonth = month;
    // The requested page is held to the pages there are: asking for page 3 of a month with 2 pages
    // shows page 2, which DeleteRow relies on.
    FPage = std::clamp(page, 1, shown.Pages);
    // Signals are blocked so clearing the box does not fire textChanged; the counter is reset by
    // the explicit call that follows.
    memMemo->blockSignals(true);
    memMemo->clear();
    memMemo->blockSignals(false);
    UpdateCounter();
    sgMemData->clearContents();
    sgMemData->setRowCount(int(shown.Rows.size()));
    for (int r = 0; r < int(shown.Rows.size()); ++r) {
        const TMemoRow& row = shown.Rows[size_t(r)];
        sgMemData->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(row.Text)));
        sgMemData->setItem(r, 1, new QTableWidgetItem(QString::fromStdString(row.Date)));
        sgMemData->setItem(r, 2, new QTableWidgetItem(QString::fromStdString(row.Delete)));
    }
    // The rebuilt rows start with no row chosen, so the text box, just cleared, matches the grid.
    sgMemData->clearSelection();
    test->SetTotalPage(shown.Pages);
    test->SetCurrentPage(FPage);
}

void TfMemo::UpdateCounter() {
    // A line break counts two, as it did in the original's boxes.
    const int length =
        int(Cp949Length(memMemo->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString()));
    // The number can go negative when the text is over the limit.
    pnlCount->setText(QStringLiteral("%1자").arg(kEntryLimit - length));
    QPalette pal = pnlCount->palette();
    pal.setColor(QPalette::WindowText, length <= kEntryLimit ? kCountGrey : kCountRed);
    pnlCount->setPalette(pal);
}

// On failure the message is shown but the change stays in tblMem; callers redisplay either way,
// and the next successful save writes it.
bool TfMemo::SaveBook() {
    if (SaveMemoFile(tblMem, MemoFile))
        return true;
    ShowMessageBox("메모를 저장하지 못하였습니다.");
    return false;
}

void TfMemo::btnRegClick() {
    const std::string text = memMemo->toPlainText().toStdString();
    const std::string refusal = CheckMemoEntry(text);
    // CheckMemoEntry returns the refusal text to show, and an empty string means the memo is
    // accepted.
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    const TMemoClock now = Now();
    AddMemo(tblMem, text, now);
    // The pickers move to the current month so that a later search stays on the month the new memo
    // is shown in.
    PickItem(btnYear, std::to_string(now.Year));
    PickItem(btnMonth, std::to_string(now.Month));
    SaveBook();
    ShowMonthPage(now.Year, now.Month, 1);
}

void TfMemo::btnSearchClick() {
    ShowMonthPage(PickedNumber(btnYear, FYear), PickedNumber(btnMonth, FMonth), 1);
}

// The grid row is only a position on the page: MemoTextAt finds the memo from FPage and the row,
// and a row with no date is the empty-list row.
void TfMemo::SelectRow(int row) {
    QTableWidgetItem* date = sgMemData->item(row, 1);
    if (!date || date->text().isEmpty())
        return; // the "no memo" row has nothing behind it
    memMemo->setPlainText(QString::fromStdString(MemoTextAt(tblMem, FPage, row)));
}

void TfMemo::DeleteRow(int row) {
    QTableWidgetItem* date = sgMemData->item(row, 1);
    if (!date || date->text().isEmpty())
        return;
    if (AskMessageBox("메모삭제", "메모를 삭제하시겠습니까?", mbYes | mbNo) != mrYes)
        return;
    // A false result leaves the file untouched and the grid as it was.
    if (!DeleteMemoAt(tblMem, FPage, row))
        return;
    SaveBook();
    // The last memo of a page going takes the book back to the page before.
    ShowMonthPage(FYear, FMonth, FPage);
}

} // namespace kwo
