/*
 * Runs a two-tab board inside a page control whose own tabs are hidden; the two picture buttons
 * switch its pages. Each list is a TPagedList: Load calls the service for one 0-based page and
 * converts the reply into FNoticeRows or FAdviceRows, and Fill writes those rows into the grid, so
 * Fill relies on the Load that came before it. The notice Load reads Search at call time, so
 * callers set Search before SearchNotices. A row click takes the key from the grid's last column
 * and opens TfCommonDetail modally over the board.
 */
#include "shell/board/uNoticeList.h"

#include "shell/board/uAdviceRegistor.h"
#include "shell/board/uCommonDetail.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.PagedReply.h"
#include "library/Session.Service.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidget>

namespace kwo {

namespace {

constexpr int kRowHeight = 30;
// The background of the chosen row, shared by both grids through BoardCellStyle.
const QColor kSelectedRow(247, 249, 248);
// The chosen tab's caption on its dark picture, the other's on its light one.
constexpr TColor kChosenTab = clWhite;
constexpr TColor kOtherTab = TColor(0x333333);

// The board's rows: black text 4 pixels down and 20 in, the chosen row on a light grey.
TCellStyle BoardCellStyle() {
    TCellStyle style;
    style.SelectedBackground = kSelectedRow;
    style.SelectedText = Qt::black;
    style.TextLeft = 20;
    style.TextTop = 4;
    return style;
}

// The file picture centred in an attachment-mark cell.
void DrawFileIcon(QPainter& painter, const QRect& cell, const TPicture& icon) {
    if (icon.Empty())
        return;
    // Centring works by moving the image's own rect so its centre meets the cell's. A 16x16 image
    // in the cell (600,100,99,30) gives centres (7,7) and (649,114), so the image is drawn at
    // (642,107).
    const QImage image = icon.Image();
    const QRect at(QPoint(0, 0), image.size());
    painter.drawImage(at.translated(cell.center() - at.center()), image);
}

QTableWidget* MakeBoardGrid(QWidget* parent, const QString& name, const std::vector<int>& widths,
                            TListCellPainter::TCustomCell cell) {
    // Ten rows of 30 plus 2 pixels fit one page of kBoardPageSize rows. The visible columns add up
    // to 979 of the 980 pixels, so the trailing 64-pixel key column lies past the view.
    TListGrid grid = MakeListGrid(parent, name, QRect(13, 100, 980, 10 * kRowHeight + 2), widths, kRowHeight,
                                  BoardCellStyle());
    // The painter returns true when it has drawn the cell itself; false leaves the cell to the
    // grid's own drawing.
    grid.Painter->CustomCell = std::move(cell);
    return grid.Grid;
}

// Where the boards' column titles stand, over their grids.
constexpr QRect kBoardHeader(13, 70, 980, 30);

QLabel* MakeNoDataPanel(QWidget* parent, const QString& name, const char* text) {
    // The panel covers the grid's place with the same left and top; it starts hidden, and
    // TPagedList decides when it shows.
    QLabel* panel = MakeFormLabel(parent, name, QRect(13, 100, 980, 300), 15, false, QString::fromUtf8(text));
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(
        QStringLiteral("color: #5b6270; background: #ffffff; border-bottom: 1px solid #e4e7eb;"));
    panel->hide();
    return panel;
}

std::string Caption(TvkPopupGrid* picker) {
    // Reads the text the picker currently shows, which is what the search sends.
    return picker->Captions()->GetCaption();
}

void SetTabCaption(TvkImgButton* tab, TColor colour) {
    SetCaptionFont(tab, -15, colour);
    // A repaint is requested so the new caption colour appears at once.
    tab->update();
}

} // namespace

TfNoticeList::TfNoticeList(TComponent* AOwner, QWidget* AParent, const TNoticeListArgs& args)
    : TfNoticeList(AOwner, AParent) {
    // Set after every widget exists; Load reads it only when the advice list is loaded.
    UserId = args.UserId;
}

TfNoticeList::TfNoticeList(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fNoticeList", {1006, 610}) {
    TLoadingScope loading(this);
    // The two tabs are the board's header.
    btnNotice = MakePictureButton(this, this, "btnNotice", QRect(13, 18, 120, 35), "tab_off", "공지사항", -15,
                                  kChosenTab);
    btnNotice->ButtonImg()->SetImgDownedCode("tab_on");
    // Both tabs share group 1000, and the notice tab starts pressed to match page 0.
    btnNotice->SetGroupIndex(1000);
    btnNotice->SetTag(1001);
    btnNotice->SetDowned(true);
    btnNotice->OnClick = [this](TObject*) { btnNoticeClick(); };
    btnAdvice = MakePictureButton(this, this, "btnAdvice", QRect(135, 18, 120, 35), "tab_off", "1:1고객상담",
                                  -15, kOtherTab);
    btnAdvice->ButtonImg()->SetImgDownedCode("tab_on");
    btnAdvice->SetGroupIndex(1000);
    btnAdvice->SetTag(1002);
    btnAdvice->OnClick = [this](TObject*) { btnAdviceClick(); };
    btnClose = MakePictureButton(this, this, "btnClose", QRect(963, 20, 30, 30), "pop_close");
    btnClose->OnClick = [this](TObject*) { Close(); };
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("lineTabs"));
    line->setGeometry(13, 53, 980, 2);
    line->setStyleSheet(QStringLiteral("background: #2b3a55;"));

    pgcCoustom = new TvkPageControl(this, this);
    pgcCoustom->SetName("pgcCoustom");
    pgcCoustom->SetBounds(0, 60, 1006, 550);
    pgcCoustom->SetShowShadow(false);
    FNoticePage = new TvkTabSheet(this, pgcCoustom);
    FNoticePage->SetName("tsNotice");
    FNoticePage->BGColor()->SetColor(clWhite);
    FAdvicePage = new TvkTabSheet(this, pgcCoustom);
    FAdvicePage->SetName("tsAdvice");
    FAdvicePage->BGColor()->SetColor(clWhite);
    // Only the two picture buttons switch pages.
    pgcCoustom->HideAllTabs();

    // The search bar: period, field, keyword.
    auto* searchBar = new TvkImage(this, FNoticePage);
    searchBar->SetName("vkImage1");
    searchBar->Picture()->SetImageCode("data_search");
    searchBar->SetBounds(53, 8, 900, 50);
    TDatePickerStyle dates;
    dates.YearWidth = 76;
    dates.MonthWidth = 56;
    dates.DayWidth = 56;
    dates.Gap = 4;
    FPeriod = std::make_unique<TDateRangePickers>(
        this, FNoticePage, std::array<std::string, 3>{"btnStYear", "btnStMonth", "btnStDay"},
        std::array<std::string, 3>{"btnEnYear", "btnEnMonth", "btnEnDay"}, QPoint(68, 20), QPoint(288, 20),
        dates);
    // Kept so btnSearchClick can read the six pickers' captions directly.
    btnStYear = FPeriod->From.Year, btnStMonth = FPeriod->From.Month, btnStDay = FPeriod->From.Day;
    btnEnYear = FPeriod->To.Year, btnEnMonth = FPeriod->To.Month, btnEnDay = FPeriod->To.Day;
    MakeFormLabel(FNoticePage, QStringLiteral("lblRange"), QRect(268, 20, 16, 27), 14, false,
                  QStringLiteral("~"))
        ->setAlignment(Qt::AlignCenter);
    btnGbn = MakeDropDown(this, FNoticePage, "btnGbn", QRect(500, 20, 100, 27), kSearchFieldAll);
    // The items follow the initial caption "전체", which is not one of them, so SearchTypeOfCaption
    // maps it to "ALL".
    for (const char* item : kSearchFieldItems)
        btnGbn->Items().Add(item);
    edtSearchInput =
        MakeLineEdit(FNoticePage, QStringLiteral("edtSearchInput"), QRect(606, 20, 240, 27), 0, false, 13);
    // Enter in the keyword box runs the same search, and any exception is shown in a message box.
    QObject::connect(edtSearchInput, &QLineEdit::returnPressed, this,
                     [this] { CatchToMessageBox([this] { btnSearchClick(); }); });
    btnSearch = MakeFixedPictureButton(this, FNoticePage, "btnSearch", QRect(854, 20, 85, 27), "bt_s_n_85",
                                       "조회", -13, TColor(0x333333));
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

    // The notices: number, title, attachment, writer, date, views, and the key beyond the view.
    MakeGridHeader(FNoticePage, QStringLiteral("Panel2"), kBoardHeader,
                   {{QStringLiteral("번호"), 93},
                    {QStringLiteral("제목"), 486},
                    {QStringLiteral("첨부파일"), 99},
                    {QStringLiteral("등록자"), 92},
                    {QStringLiteral("등록일"), 106},
                    {QStringLiteral("조회수"), 103}});
    sgMemData = MakeBoardGrid(FNoticePage, QStringLiteral("sgMemData"), {93, 486, 99, 92, 106, 103, 64},
                              [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
                                  const int column = index.column();
                                  const QString text = index.data().toString();
                                  // The attachment column never draws its text: the file picture
                                  // appears only for the exact mark, and any other value leaves
                                  // the cell blank.
                                  if (column == 2) {
                                      if (text == QLatin1String(kNoticeFileMark))
                                          DrawFileIcon(painter, cell, FFileIcon);
                                      return true;
                                  }
                                  if (column == 4)
                                      return false; // the date: the grid's own 20 pixels
                                  // The title starts 3 pixels in, the short columns 30.
                                  painter.setPen(Qt::black);
                                  painter.drawText(cell.adjusted(column == 1 ? 3 : 30, 4, 0, 0),
                                                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
                                  return true;
                              });
    // Only the clicked row matters; the key is read from that row's hidden column.
    QObject::connect(sgMemData, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgMemDataSelectCell(row); }); });
    pnlNoData = MakeNoDataPanel(FNoticePage, QStringLiteral("pnlNoData"), kNoNoticeResultText);
    NoticePager = new TPagePanel(this, FNoticePage);
    NoticePager->SetName("NoticePager");
    NoticePager->SetPageCount(kBoardPageButtons);
    NoticePager->SetTop(472);
    FNotices = std::make_unique<TPagedList>(NoticePager, pnlNoData);
    // Load turns every row into a TNoticeRow before storing any, using whatever Search holds at
    // that moment.
    FNotices->Load = [this](int page) {
        TPagedReply reply = ReadPagedReply(CallService(kNoticeService, NoticeListRequest(Search, page)));
        // Read whole first: a row without a key the grid needs changes nothing.
        std::vector<TNoticeRow> rows;
        for (const TJSONObject& row : reply.Rows)
            rows.push_back(NoticeRowOf(row));
        FNoticeRows = std::move(rows);
        return reply;
    };
    // The JSON rows passed in are ignored, and the grid is filled from FNoticeRows. The title is
    // shortened here, and Id goes into column 6, which sgMemDataSelectCell reads.
    FNotices->Fill = [this](const std::vector<TJSONObject>&) {
        std::vector<std::vector<std::string>> cells;
        for (const TNoticeRow& row : FNoticeRows)
            cells.push_back({row.Number, NoticeTitleShown(row.Title), row.FileMark, row.Writer, row.Date,
                             row.Hits, row.Id});
        FillListGrid(sgMemData, cells);
    };
    FNotices->Clear = [this] { sgMemData->setRowCount(0); };

    // The user's advice posts: subject, attachment, date, and the key beyond the view.
    btnRegAvice = MakeFixedPictureButton(this, FAdvicePage, "btnRegAvice", QRect(863, 20, 130, 35),
                                         "bt_m_p_130", "상담 등록하기", -14, clWhite);
    btnRegAvice->OnClick = [this](TObject*) { btnRegAviceClick(); };
    MakeGridHeader(
        FAdvicePage, QStringLiteral("Panel1"), kBoardHeader,
        {{QStringLiteral("제목"), 735}, {QStringLiteral("첨부파일"), 98}, {QStringLiteral("등록일"), 146}});
    sgAdviceData = MakeBoardGrid(FAdvicePage, QStringLiteral("sgAdviceData"), {735, 98, 146, 64},
                                 [this](QPainter& painter, const QRect& cell, const QModelIndex& index) {
                                     // Only the attachment column is drawn by hand; subject, date
                                     // and key use the grid's own drawing.
                                     if (index.column() != 1)
                                         return false;
                                     if (index.data().toString() == QLatin1String(kAdviceFileMark))
                                         DrawFileIcon(painter, cell, FFileIcon);
                                     return true;
                                 });
    QObject::connect(sgAdviceData, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgAdviceDataSelectCell(row); }); });
    palAdviceNoData = MakeNoDataPanel(FAdvicePage, QStringLiteral("palAdviceNoData"), kNoAdviceText);
    AdvicePager = new TPagePanel(this, FAdvicePage);
    AdvicePager->SetName("AdvicePager");
    AdvicePager->SetPageCount(kBoardPageButtons);
    AdvicePager->SetTop(472);
    FAdvice = std::make_unique<TPagedList>(AdvicePager, palAdviceNoData);
    FAdvice->Load = [this](int page) {
        // The request is sent even when UserId is empty.
        TPagedReply reply = ReadPagedReply(CallService(kAdviceListService, AdviceListRequest(UserId, page)));
        std::vector<TAdviceRow> rows;
        for (const TJSONObject& row : reply.Rows)
            rows.push_back(AdviceRowOf(row));
        FAdviceRows = std::move(rows);
        return reply;
    };
    FAdvice->Fill = [this](const std::vector<TJSONObject>&) {
        std::vector<std::vector<std::string>> cells;
        for (const TAdviceRow& row : FAdviceRows)
            cells.push_back({row.Subject, row.FileMark, row.Date, row.SeqNo});
        FillListGrid(sgAdviceData, cells);
    };
    FAdvice->Clear = [this] { sgAdviceData->setRowCount(0); };

    pgcCoustom->SetActivePageIndex(0);
}

TfNoticeList::~TfNoticeList() = default;

void TfNoticeList::DoShow() {
    TvkScreen::DoShow();
    // The icon is loaded before the first fill at the end of DoShow, so the attachment cells can
    // draw it.
    LoadSkinPicture(SkinModule(), "ic_file", &FFileIcon);
    pnlNoData->hide();
    palAdviceNoData->hide();

    // Both dates show today; the years are this one and the two before.
    const TYmd today = TYmd::FromLocal(LocalNow());
    // The pickers show today, but their values reach Search only through btnSearchClick.
    FPeriod->SetRange(today, today);
    btnGbn->Captions()->SetCaption(kSearchFieldAll);

    // The first list is not limited by date.
    Search.ClearDates();
    // The keyword box keeps its earlier text, and the first load sends it.
    Search.SearchValue = edtSearchInput->text().toStdString();
    Search.SearchType = "ALL";
    pgcCoustom->SetActivePageIndex(0);
    // The keyword box takes the focus: a focused tab button would show its plain picture.
    edtSearchInput->setFocus();
    SearchNotices(0);
}

void TfNoticeList::SearchNotices(int page) {
    FNotices->ShowPage(page);
}

void TfNoticeList::SearchAdvice(int page) {
    FAdvice->ShowPage(page);
}

void TfNoticeList::btnSearchClick() {
    Search.StartYear = Caption(btnStYear), Search.StartMonth = Caption(btnStMonth),
    Search.StartDay = Caption(btnStDay);
    Search.EndYear = Caption(btnEnYear), Search.EndMonth = Caption(btnEnMonth),
    Search.EndDay = Caption(btnEnDay);
    // A non-empty text from CheckDateRange is a refusal; it is shown and no request is made.
    if (const std::string refusal = CheckDateRange(Search.StartDate(), Search.EndDate()); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    Search.SearchType = SearchTypeOfCaption(Caption(btnGbn));
    Search.SearchValue = edtSearchInput->text().toStdString();
    // The page bar counts from 1 while the list counts from 0, so both mean the first page.
    NoticePager->SetCurrentPage(1);
    SearchNotices(0);
}

void TfNoticeList::btnNoticeClick() {
    SetTabCaption(btnNotice, kChosenTab);
    SetTabCaption(btnAdvice, kOtherTab);
    // Dates are cleared but the keyword and field are kept, so going back to notices lists them
    // without a period.
    Search.ClearDates();
    pgcCoustom->SetActivePageIndex(0);
    NoticePager->SetCurrentPage(1);
    SearchNotices(0);
}

void TfNoticeList::btnAdviceClick() {
    SetTabCaption(btnNotice, kOtherTab);
    SetTabCaption(btnAdvice, kChosenTab);
    pgcCoustom->SetActivePageIndex(1);
    // The advice list always starts again from its first page.
    AdvicePager->SetCurrentPage(1);
    SearchAdvice(0);
}

void TfNoticeList::ReloadAdvice() {
    AdvicePager->SetCurrentPage(1);
    SearchAdvice(0);
}

void TfNoticeList::sgMemDataSelectCell(int row) {
    // A click where there is no row, or where the key is empty, opens nothing.
    QTableWidgetItem* key = sgMemData->item(row, 6);
    if (!key || key->text().isEmpty())
        return;
    // Over the board itself, without a backdrop of its own.
    TfCommonDetail detail(nullptr, this, TCommonDetailArgs{"1", key->text().toStdString(), "0", {}});
    detail.ShowModal();
}

void TfNoticeList::sgAdviceDataSelectCell(int row) {
    QTableWidgetItem* key = sgAdviceData->item(row, 3);
    if (!key || key->text().isEmpty())
        return;
    int result = 0;
    {
        // The inner scope destroys the detail before the list reloads.
        TfCommonDetail detail(nullptr, this, TCommonDetailArgs{"2", key->text().toStdString(), "0", {}});
        result = detail.ShowModal();
    }
    // A deleted post: the list from its first page.
    if (result == mrOk)
        ReloadAdvice();
}

void TfNoticeList::btnRegAviceClick() {
    int result = 0;
    {
        TfAdviceRegistor editor(nullptr, this);
        // A fresh post is being written (EditMode 0); only an mrOk result reloads the list.
        editor.EditMode = 0;
        result = editor.ShowModal();
    }
    if (result == mrOk)
        ReloadAdvice();
}

} // namespace kwo
