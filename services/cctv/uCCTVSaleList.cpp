/*
 * A dialog that lists one day's sales, five to a page, and hands back the one whose "view" cell is
 * pressed. A TPagedList drives the paging: its Load callback calls the sale list service with the
 * search box's current values, and ShowRowsInGrid turns each sale into a row through SaleCells.
 * DoShow loads the view picture and the POS list, sets the date picker to today and loads page 0.
 * A press on a "view" cell reads its row back through SaleChoiceOfRow, stores the results and
 * closes with 1; the results are cleared before every load and every press, so Result reflects
 * only a completed choice.
 */
#include "services/cctv/uCCTVSaleList.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "library/Lib.Clock.h"
#include "library/Lib.DateRange.h"
#include "library/Lib.PagedReply.h"
#include "library/Session.Service.h"
#include "shell/account/AccountInputs.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>

namespace kwo {

namespace {

constexpr int kRowHeight = 45;
// The widths add up to 628, the width of the header frame and of the grid, and must match
// kColumnTitles so each title sits over its column.
const std::vector<int> kColumnWidths{96, 102, 123, 70, 140, 97};
const std::vector<std::pair<const char*, int>> kColumnTitles{
    {"매출일자", 96}, {"결제시간", 102}, {"BILL", 123}, {"POS", 70}, {"결제금액", 140}, {"결제보기", 97}};
constexpr int kListLeft = 9, kHeaderTop = 150, kGridTop = 182;

// Every column centred with no text inset, and a selected cell painted on the same white as the
// rest.
TCellStyle SaleCellStyle() {
    TCellStyle style;
    style.SelectedBackground = Qt::white;
    style.Alignments.assign(kColumnWidths.size(), Qt::AlignCenter);
    style.TextLeft = 0;
    return style;
}

} // namespace

// CompNo and CompIdx are first read when DoShow loads the POS list and a page, so they only need
// to be set before the dialog is shown.
TfCCTVSaleList::TfCCTVSaleList(TComponent* AOwner, QWidget* AParent, const TCCTVSaleListArgs& args)
    : TfCCTVSaleList(AOwner, AParent) {
    CompNo = args.CompNo;
    CompIdx = args.CompIdx;
}

TfCCTVSaleList::TfCCTVSaleList(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fCCTVSaleList", {646, 597}) {
    TLoadingScope loading(this);
    MakeHeader("CCTV 결제 화면보기");

    // The search box: POS, sale kind, day of sale.
    auto* search = new QFrame(this);
    search->setObjectName(QStringLiteral("pnlSearch"));
    search->setGeometry(kListLeft, 70, 628, 64);
    search->setStyleSheet(QStringLiteral("#pnlSearch { background: #f4f5f7; border: 1px solid #e4e7eb; }"));
    MakeFormLabel(search, QStringLiteral("lblPosNum"), QRect(10, 6, 90, 20), 12, true,
                  QStringLiteral("POS번호"));
    popPosNum = MakeDropDown(this, search, "popPosNum", QRect(10, 28, 90, 27));
    // Only "전체" until LoadPosList adds the POS numbers from the server.
    FillPicker(popPosNum, {kAllPosItem}, kAllPosItem);
    MakeFormLabel(search, QStringLiteral("lblSaleGbn"), QRect(108, 6, 80, 20), 12, true,
                  QStringLiteral("매출구분"));
    popSaleGbn = MakeDropDown(this, search, "popSaleGbn", QRect(108, 28, 80, 27));
    FillPicker(popSaleGbn, kSaleKindItems, "정상");
    MakeFormLabel(search, QStringLiteral("lblSaleDate"), QRect(196, 6, 120, 20), 12, true,
                  QStringLiteral("매출일자"));
    TDatePickerStyle dates;
    dates.YearWidth = 80, dates.MonthWidth = 60, dates.DayWidth = 60, dates.Gap = 4;
    FDate = std::make_unique<TDatePicker>(
        this, search, std::array<std::string, 3>{"btnStYear1", "btnStMonth1", "btnStDay1"}, QPoint(196, 28),
        dates);
    btnStYear1 = FDate->Year, btnStMonth1 = FDate->Month, btnStDay1 = FDate->Day;
    btnSearch = MakeFixedPictureButton(this, search, "btnSearch", QRect(530, 28, 85, 27), "bt_s_n_85", "조회",
                                       -13, TColor(0x333333));
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

    // The column titles, white on grey.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    header->setGeometry(kListLeft, kHeaderTop, 628, 32);
    header->setStyleSheet(QStringLiteral("#pnlHeader { background: rgb(102, 102, 102); }"));
    // `left` runs 0, 96, 198, 321, 391, 531, laying the titles edge to edge.
    int left = 0;
    for (const auto& [title, width] : kColumnTitles) {
        QLabel* label = MakeColorLabel(header, {}, QRect(left, 0, width, 32), 13, true, Qt::white,
                                       QString::fromUtf8(title));
        label->setAlignment(Qt::AlignCenter);
        left += width;
    }

    // 227 pixels high: five rows of 45 plus 2.
    TListGrid grid = MakeListGrid(this, QStringLiteral("sgSearchItem1"),
                                  QRect(kListLeft, kGridTop, 628, kSaleRowsPerPage * kRowHeight + 2),
                                  kColumnWidths, kRowHeight, SaleCellStyle());
    // Only a "view" cell of column 5 is painted here, with the skin picture centred; every other
    // cell returns false and is left to the grid's style, while a "view" cell returns true even
    // when the picture did not load.
    grid.Painter->CustomCell = [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
        if (index.column() != 5 || index.data().toString() != QLatin1String(kSaleViewMark))
            return false;
        if (!FViewPicture.Empty()) {
            const QImage image = FViewPicture.Image();
            const QRect at(QPoint(0, 0), image.size());
            painter.drawImage(at.translated(cell.center() - at.center()), image);
        }
        return true;
    };
    sgSearchItem1 = grid.Grid;
    // Presses are wrapped in CatchToMessageBox, so an exception while reading the row goes there
    // instead of out of the slot.
    QObject::connect(sgSearchItem1, &QTableWidget::cellPressed, this, [this](int row, int column) {
        CatchToMessageBox([&] { sgSearchItem1MouseDown(row, column); });
    });

    // Lies over the grid's rows and is handed to FSales together with the page panel; it starts
    // hidden.
    palNoData = MakeFormLabel(this, QStringLiteral("palNoData"),
                              QRect(kListLeft, kGridTop, 628, kSaleRowsPerPage * kRowHeight), 15, false,
                              QString::fromUtf8(kNoSaleText));
    palNoData->setAlignment(Qt::AlignCenter);
    palNoData->setStyleSheet(QStringLiteral("color: #5b6270; background: #ffffff;"));
    palNoData->hide();

    PagePanel = new TPagePanel(this, this);
    PagePanel->SetName("PagePanel");
    PagePanel->SetPageCount(10);
    PagePanel->SetTop(512);
    FSales = std::make_unique<TPagedList>(PagePanel, palNoData);
    // The pickers and the date are read at every load, so moving to another page uses whatever the
    // search box shows at that moment, not the values of the last search.
    FSales->Load = [this](int page) {
        TServiceReply reply =
            CallService(kCctvSaleListService,
                        SaleListRequest(CompNo, CompIdx, FDate->Text(), PickerText(popPosNum),
                                        PickerText(popSaleGbn), page),
                        {ServiceOptions::Msg::ShowUnlessE000});
        TPagedReply sales = ReadPagedReply(reply);
        // A success without any sale list is an empty day too: the panel, and no page to move to.
        if (reply.Success() && !reply.HasObj()) {
            sales.State = TPagedState::Empty;
            PagePanel->SetTotalPage(0);
        }
        return sales;
    };
    // Each sale object of a page becomes one grid row through SaleCells.
    ShowRowsInGrid(*FSales, sgSearchItem1, SaleCells);
    ClearResults();
}

TfCCTVSaleList::~TfCCTVSaleList() = default;

// With no chosen sale, SaleTime stays the default TLocalTime and the other fields keep their
// cleared values.
TCctvSaleChoice TfCCTVSaleList::Result() const {
    TCctvSaleChoice choice;
    if (SaleTime)
        choice.SaleTime = *SaleTime;
    choice.BillNo = BillNo, choice.PosNo = PosNo, choice.SaleAmount = SaleAmount;
    return choice;
}

void TfCCTVSaleList::ClearResults() {
    SaleTime.reset();
    BillNo.clear();
    PosNo.clear();
    SaleAmount = 0;
}

void TfCCTVSaleList::DoShow() {
    TvkScreen::DoShow();
    // The view picture is loaded before the first page, so the cell painter has it to draw.
    LoadSkinPicture(SkinModule(), "btn_cctv_view", &FViewPicture);
    palNoData->hide();
    // The POS list and the date are set before LoadSales(0), whose Load callback reads them.
    LoadPosList();
    const TLocalTime now = LocalNow();
    FDate->SetYears(now.Year);
    FDate->SetDate(TYmd::FromLocal(now));
    LoadSales(0);
}

void TfCCTVSaleList::LoadPosList() {
    // Refilling from "전체" alone keeps a second show from listing each POS twice.
    FillPicker(popPosNum, {kAllPosItem}, kAllPosItem);
    // The POS list is a convenience: a failed transfer leaves "전체" alone, without a word, and its
    // message is shown as the view page's recorder list shows it, never for an empty list ("E000").
    ServiceOptions options{ServiceOptions::Msg::ShowUnlessE000};
    options.failureText.clear();
    const TServiceReply reply = CallService(kCctvPosListService, PosListRequest(CompNo, CompIdx), options);
    if (!reply.Success() || !reply.HasObj())
        return;
    const TJSONArray terminals = reply.Json.GetJSONArray("OBJ");
    for (int i = 0; i < terminals.Length(); ++i)
        popPosNum->Items().Add(terminals.GetJSONObject(i).GetString("POS_NO"));
}

void TfCCTVSaleList::LoadSales(int page) {
    // Results are cleared first, so a choice made on an earlier page never outlives a new search.
    ClearResults();
    FSales->ShowPage(page);
}

void TfCCTVSaleList::sgSearchItem1MouseDown(int row, int column) {
    // Only column 5 chooses; other cells and rows out of range do nothing and keep any earlier
    // results.
    if (column != 5 || row < 0 || row >= sgSearchItem1->rowCount())
        return;
    ClearResults();
    std::vector<std::string> cells;
    for (int c = 0; c < sgSearchItem1->columnCount(); ++c) {
        const QTableWidgetItem* item = sgSearchItem1->item(row, c);
        // Every column is copied, an empty item as empty text, so SaleChoiceOfRow finds each cell
        // at its position.
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    const auto choice = SaleChoiceOfRow(cells);
    // An unreadable row leaves the results cleared and the dialog open.
    if (!choice)
        return;
    SaleTime = choice->SaleTime;
    BillNo = choice->BillNo;
    PosNo = choice->PosNo;
    SaleAmount = choice->SaleAmount;
    // Closes with 1 only after all four results are set.
    SetModalResult(1);
}

} // namespace kwo
