#include "shell/mainwindow/uMemo.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkInputMethod.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Lib.DateRange.h"
#include "library/Session.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <algorithm>

namespace kwo {

namespace {

constexpr int kEntryLimit = 200;
const QColor kCountGrey(128, 128, 128); // 8421504
const QColor kCountRed(255, 0, 0);      // 255

// Notes which button pressed the grid, for the delete column that answers only the left one.
class TPressWatcher : public QObject {
public:
    TPressWatcher(bool& leftPress, QObject* parent) : QObject(parent), LeftPress(leftPress) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            LeftPress = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        return false;
    }

private:
    bool& LeftPress;
};

// The number a picker's caption shows: choosing a row of a picker without a choice handler changes
// its caption, not its index, so the caption is what was chosen.
int PickedNumber(TvkPopupGrid* picker, int fallback) {
    const int number = CaptionNumber(picker->Captions()->GetCaption());
    return number > 0 ? number : fallback;
}

void PickItem(TvkPopupGrid* picker, const std::string& text) {
    for (int i = 0; i < picker->Items().Count(); ++i)
        if (picker->Items().Strings(i) == text) {
            picker->SetItemIndex(i);
            picker->Captions()->SetCaption(text);
            return;
        }
}

} // namespace

TfMemo::TfMemo(TComponent* AOwner, QWidget* AParent) : TvkScreen(AOwner, AParent, "fMemo", {648, 517}) {
    {
        TLoadingScope loading(this);
        // Whatever happened inside, the main window reloads its memo list after the book.
        THeader standard;
        standard.CloseResult = mrOk;
        MakeHeader(QStringLiteral("메모장"), standard);

        memMemo = MakeMemo(this, QStringLiteral("memMemo"), QRect(24, 70, 460, 96));
        memMemo->setPlaceholderText(QStringLiteral("메모를 입력 하여 주십시오."));
        memMemo->setStyleSheet(
            QStringLiteral("QPlainTextEdit { border: 1px solid #c9ced6; background: #ffffff; }"));
        QObject::connect(memMemo, &QPlainTextEdit::textChanged, this, [this] { UpdateCounter(); });

        pnlCount = MakeFormLabel(this, QStringLiteral("pnlCount"), QRect(384, 170, 100, 20), 13, false,
                                 QStringLiteral("200자"));
        pnlCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        btnReg = MakeFixedPictureButton(this, this, "btnReg", QRect(500, 70, 124, 35), "BT_M_P_120", "등록",
                                        -14, clWhite);
        btnReg->OnClick = [this](TObject*) { btnRegClick(); };

        btnYear = MakeDropDown(this, this, "btnYear", QRect(24, 204, 90, 27));
        btnMonth = MakeDropDown(this, this, "btnMonth", QRect(122, 204, 90, 27));
        for (int m = 1; m <= 12; ++m)
            btnMonth->Items().Add(std::to_string(m));

        btnSearch = MakeFixedPictureButton(this, this, "btnSearch", QRect(220, 204, 85, 27), "bt_s_n_85",
                                           "조회", -14, TColor(0x333333));
        btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

        auto* header = new QFrame(this);
        header->setObjectName(QStringLiteral("pnlGridHead"));
        header->setGeometry(14, 244, 620, 30);
        header->setStyleSheet(
            QStringLiteral("#pnlGridHead { background: #eef1f5; border-top: 2px solid #2b3a55; }"));
        const std::pair<const char*, QRect> heads[] = {{"내용", QRect(20, 0, 300, 30)},
                                                       {"등록일", QRect(439, 0, 112, 30)},
                                                       {"삭제", QRect(551, 0, 68, 30)}};
        for (const auto& [text, at] : heads) {
            QLabel* label = MakeFormLabel(header, {}, at, 13, true, QString::fromUtf8(text));
            label->setAlignment(text == heads[0].first ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        }

        // The book's rows: text black 20 pixels in and 4 down, the chosen row on a light grey, and
        // the delete picture centred where the cell says "delete".
        TListGrid grid = MakeListGrid(this, QStringLiteral("sgMemData"),
                                      QRect(14, 274, 620, 5 * kRowHeight + 2), {419, 132, 68}, kRowHeight);
        grid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
            if (index.column() != 2)
                return false;
            if (index.data().toString() == QLatin1String("delete") && !FDeletePicture.Empty()) {
                const QImage image = FDeletePicture.DrawImage();
                const QRect at(QPoint(0, 0), image.size());
                painter.drawImage(at.translated(cell.center() - at.center()), image);
            }
            return true;
        };
        sgMemData = grid;
        sgMemData->viewport()->installEventFilter(new TPressWatcher(FLeftPress, sgMemData));
        QObject::connect(sgMemData, &QTableWidget::cellPressed, this, [this](int row, int column) {
            SelectRow(row);
            if (column == 2 && FLeftPress)
                DeleteRow(row);
        });

        test = new TPagePanel(this, this);
        test->SetName("test");
        test->SetPageCount(5);
        test->SetTop(466);
        test->PageMoveClick = [this](TObject*, int page) { ShowMonthPage(FYear, FMonth, page); };
    }

    MemoFile = gSession.DataDir + kMemoFileName;
    // A missing or unreadable file gives an empty book; it is written at the first save.
    LoadMemoFile(tblMem, MemoFile);
}

TfMemo::~TfMemo() = default;

void TfMemo::DoShow() {
    LoadSkinPicture(SkinModule(), "BT_DELETE", &FDeletePicture);
    TvkScreen::DoShow();

    const TMemoClock now = MemoNow();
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
    FPage = std::clamp(page, 1, shown.Pages);
    memMemo->blockSignals(true);
    memMemo->clear();
    memMemo->blockSignals(false);
    UpdateCounter();
    std::vector<std::vector<std::string>> cells;
    for (const TMemoRow& row : shown.Rows)
        cells.push_back({row.Text, row.Date, row.Delete});
    FillListGrid(sgMemData, cells);
    test->SetTotalPage(shown.Pages);
    test->SetCurrentPage(FPage);
}

void TfMemo::UpdateCounter() {
    // A line break counts two, as it did in the original's boxes. The syllable being composed
    // counts as the key it is: the merchant sees the count reach the limit while composing it.
    const QString text = memMemo->toPlainText() + ComposingText(memMemo);
    const int length = int(Cp949Length(QString(text).replace('\n', QStringLiteral("\r\n")).toStdString()));
    pnlCount->setText(QStringLiteral("%1자").arg(kEntryLimit - length));
    SetTextColour(pnlCount, length <= kEntryLimit ? kCountGrey : kCountRed);
}

bool TfMemo::SaveBook() {
    if (SaveMemoFile(tblMem, MemoFile))
        return true;
    ShowMessageBox("메모를 저장하지 못하였습니다.");
    return false;
}

void TfMemo::btnRegClick() {
    const std::string text = memMemo->toPlainText().toStdString();
    const std::string refusal = CheckMemoEntry(text);
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    const TMemoClock now = MemoNow();
    AddMemo(tblMem, text, now);
    PickItem(btnYear, std::to_string(now.Year));
    PickItem(btnMonth, std::to_string(now.Month));
    SaveBook();
    ShowMonthPage(now.Year, now.Month, 1);
}

void TfMemo::btnSearchClick() {
    ShowMonthPage(PickedNumber(btnYear, FYear), PickedNumber(btnMonth, FMonth), 1);
}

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
    if (!DeleteMemoAt(tblMem, FPage, row))
        return;
    SaveBook();
    // The last memo of a page going takes the book back to the page before.
    ShowMonthPage(FYear, FMonth, FPage);
}

} // namespace kwo
