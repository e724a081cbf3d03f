/*
 * A two-tab board dialog. The notice tab searches by date range and field over a paged grid. The
 * advice tab pages through the user's posts and can register a new one. Tab buttons switch the
 * page control and reload their list from page 0, and the pagers call the search methods with
 * their one-based page minus one. Each search reads every row before touching the grid, then
 * either fills the grid and pager or shows the tab's no-data panel. Clicking a row opens
 * TfCommonDetail modally with the key from the grid's last column. An advice detail or
 * registration that ends in mrOk reloads the advice list.
 */
#include "shell/uNoticeList.h"

#include "shell/FormParts.h"
#include "shell/uAdviceRegistor.h"
#include "shell/uCommonDetail.h"

#include "controls/ResourceLib.h"
#include "controls/vkTabs.PageControl.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"
#include "library/Session.h"

#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace kwo {

namespace {

// Row height in pixels. Each grid is ten rows plus 2 pixels tall, which is 302.
constexpr int kRowHeight = 30;
// The chosen tab's caption on its dark picture, the other's on its light one.
constexpr TColor kChosenTab = clWhite;
constexpr TColor kOtherTab = TColor(0x333333);
const QColor kSelectedRow(247, 249, 248);
// The first six notice widths and the first three advice widths each add up to 979, matching the
// header titles. The last column holds the row's key and starts at the grid's right edge.
constexpr int kNoticeWidths[] = {93, 486, 99, 92, 106, 103, 64};
constexpr int kAdviceWidths[] = {735, 98, 146, 64};

// The board's rows: black text 4 pixels down and 20 in (the notice title 3, the notice columns
// other than title and date 30), the chosen row on a light grey, and the file picture centred in
// an attachment-mark cell.
class TBoardCellPainter : public QStyledItemDelegate {
public:
    // Keeps a reference to the form to read its file picture. The delegate is parented to its
    // grid.
    TBoardCellPainter(const TfNoticeList& form, bool notice, QObject* parent)
        : QStyledItemDelegate(parent), Form(form), Notice(notice) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The save/restore pair keeps the pen and font changes below from reaching other cells.
        painter->save();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Every cell is filled first, white or kSelectedRow, and gets a separator along its
        // bottom, since the grid's own lines are switched off.
        painter->fillRect(option.rect, selected ? kSelectedRow : QColor(Qt::white));
        painter->setPen(QColor(0xe4, 0xe7, 0xeb));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QString text = index.data().toString();
        const int column = index.column();
        // The picture replaces the text only in the attachment column (2 for notices, 1 for
        // advice), and only when the cell holds exactly that list's file-mark text.
        const bool mark = Notice ? column == 2 && text == QLatin1String(kNoticeFileMark)
                                 : column == 1 && text == QLatin1String(kAdviceFileMark);
        if (mark) {
            // Without a loaded file icon, a mark cell stays blank.
            if (!Form.FileIcon().Empty()) {
                const QImage image = Form.FileIcon().Image();
                const QRect at(QPoint(0, 0), image.size());
                // Shifts the image's rect by the cell centre minus the image centre. For a 16 by
                // 16 icon in a 99 by 30 cell at the origin, the centres are (49,14) and (7,7), so
                // the image lands at (42,7).
                painter->drawImage(at.translated(option.rect.center() - at.center()), image);
            }
        } else {
            int left = 20;
            // In notice rows the title column is indented 3, the date column (4) is indented 20
            // and the rest 30. Advice cells are all indented 20.
            if (Notice)
                left = column == 1 ? 3 : column == 4 ? 20 : 30;
            painter->setPen(Qt::black);
            painter->setFont(option.font);
            // The text is top-aligned 4 pixels down, not centred vertically.
            painter->drawText(option.rect.adjusted(left, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, text);
        }
        painter->restore();
    }

private:
    const TfNoticeList& Form;
    bool Notice;
};

QTableWidget* MakeBoardGrid(QWidget* parent, const QString& name, const int* widths, int columns) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    // The grid sits right under the 30-pixel header drawn at y 70.
    grid->setGeometry(13, 100, 980, 10 * kRowHeight + 2);
    grid->setColumnCount(columns);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Fixed row sizes keep every row kRowHeight high, so ten rows fill the grid before the
    // vertical scroll bar is needed.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, widths[c]);
    grid->setShowGrid(false);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setFont(FormFont(13, false));
    return grid;
}

// The column titles over a grid: white on grey 102.
void MakeGridHeader(QWidget* parent, const QString& name,
                    const std::vector<std::pair<const char*, int>>& titles) {
    auto* header = new QFrame(parent);
    header->setObjectName(name);
    header->setGeometry(13, 70, 980, 30);
    // The id selector limits the grey to the frame itself; the labels set their own transparent
    // background.
    header->setStyleSheet(QStringLiteral("#%1 { background: rgb(102, 102, 102); }").arg(name));
    // Each label starts where the previous one ended. For the notice titles that gives 0, 93, 579,
    // 678, 770 and 876.
    int left = 0;
    for (const auto& [title, width] : titles) {
        QLabel* label =
            MakeFormLabel(header, {}, QRect(left, 0, width, 30), 13, true, QString::fromUtf8(title));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
        left += width;
    }
}

QLabel* MakeNoDataPanel(QWidget* parent, const QString& name, const char* text) {
    // Covers the grid area from the same top-left, and stays hidden until NoticeEmpty or
    // AdviceEmpty shows it.
    QLabel* panel = MakeFormLabel(parent, name, QRect(13, 100, 980, 300), 15, false, QString::fromUtf8(text));
    panel->setAlignment(Qt::AlignCenter);
    panel->setStyleSheet(
        QStringLiteral("color: #5b6270; background: #ffffff; border-bottom: 1px solid #e4e7eb;"));
    panel->hide();
    return panel;
}

TvkPopupGrid* MakePicker(TvkForm* form, QWidget* parent, const std::string& name, const QRect& place) {
    auto* picker = new TvkPopupGrid(form, parent);
    picker->SetName(name);
    picker->SetAutoSize(false);
    picker->ButtonImg()->SetImgEnabledCode("local_on2");
    // Starts with an empty caption; DoShow fills it.
    SetCenteredCaption(picker, "", -13, TColor(0x333333));
    picker->SetBounds(place.x(), place.y(), place.width(), place.height());
    return picker;
}

std::string Caption(TvkPopupGrid* picker) {
    return picker->Captions()->GetCaption();
}

void Show(TvkPopupGrid* picker, const std::string& text) {
    picker->Captions()->SetCaption(text);
}

std::string TwoDigits(int value) {
    char text[8];
    // Pads to at least two digits: 3 gives "03", 12 gives "12".
    std::snprintf(text, sizeof text, "%.2d", value);
    return text;
}

int Number(const std::string& text) {
    try {
        // stoi reads a leading number and ignores what follows, so "07" gives 7 and "2024x" gives
        // 2024. Empty or non-numeric text, or a value beyond int range, throws and gives 0.
        return std::stoi(text);
    } catch (const std::exception&) {
        return 0;
    }
}

void SetTabCaption(TvkImgButton* tab, TColor colour) {
    SetCaptionFont(tab, -15, colour);
    // Repaints the tab so the new caption colour shows at once.
    tab->update();
}

// Reads the list rows whole before anything is shown: a row without a key the grid needs raises
// and the grid keeps what it showed.
template <class TRow, class TRead> std::vector<TRow> ReadRows(const TJSONArray& items, TRead read) {
    std::vector<TRow> rows;
    for (int i = 0; i < items.Length(); ++i)
        rows.push_back(read(items.GetJSONObject(i)));
    return rows;
}

} // namespace

TfNoticeList::TfNoticeList(TComponent* AOwner, QWidget* AParent) : TvkForm(AOwner, AParent) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fNoticeList"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(1006, 610);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TfNoticeList { border: 1px solid #c9ced6; }"));

    btnNotice =
        MakePictureButton(this, this, "btnNotice", QRect(13, 18, 120, 35), "tab_off", "공지사항", -15);
    btnNotice->ButtonImg()->SetImgDownedCode("tab_on");
    btnNotice->SetGroupIndex(1000);
    // Both tabs share group index 1000, and the notice tab starts down, matching page 0, which is
    // shown first.
    btnNotice->SetTag(1001);
    btnNotice->SetDowned(true);
    btnNotice->OnClick = [this](TObject*) { btnNoticeClick(); };
    btnAdvice = MakePictureButton(this, this, "btnAdvice", QRect(135, 18, 120, 35), "tab_off", "1:1고객상담",
                                  -15, clWhite);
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
    // The page control's own tabs are hidden; the two picture buttons switch pages instead.
    pgcCoustom->HideAllTabs();

    // The search bar.
    auto* searchBar = new TvkImage(this, FNoticePage);
    searchBar->SetName("vkImage1");
    searchBar->Picture()->SetImageCode("data_search");
    searchBar->SetBounds(53, 8, 900, 50);
    btnStYear = MakePicker(this, FNoticePage, "btnStYear", QRect(68, 20, 76, 27));
    btnStMonth = MakePicker(this, FNoticePage, "btnStMonth", QRect(148, 20, 56, 27));
    btnStDay = MakePicker(this, FNoticePage, "btnStDay", QRect(208, 20, 56, 27));
    MakeFormLabel(FNoticePage, QStringLiteral("lblRange"), QRect(268, 20, 16, 27), 14, false,
                  QStringLiteral("~"))
        ->setAlignment(Qt::AlignCenter);
    btnEnYear = MakePicker(this, FNoticePage, "btnEnYear", QRect(288, 20, 76, 27));
    btnEnMonth = MakePicker(this, FNoticePage, "btnEnMonth", QRect(368, 20, 56, 27));
    btnEnDay = MakePicker(this, FNoticePage, "btnEnDay", QRect(428, 20, 56, 27));
    // Month lists are fixed at 01 to 12. Day lists depend on the month and are filled by
    // FillDayList.
    for (int m = 1; m <= 12; ++m) {
        btnStMonth->Items().Add(TwoDigits(m));
        btnEnMonth->Items().Add(TwoDigits(m));
    }
    // Picking a month refills that side's day list from the year caption as it stands. For
    // example, February of a leap year gets 29 days. Changing only the year does not refill the
    // list.
    btnStMonth->OnSelectValue = [this](TObject*, int, const std::string& month) {
        FillDayList(Number(Caption(btnStYear)), Number(month), false);
    };
    btnEnMonth->OnSelectValue = [this](TObject*, int, const std::string& month) {
        FillDayList(Number(Caption(btnEnYear)), Number(month), true);
    };
    btnGbn = MakePicker(this, FNoticePage, "btnGbn", QRect(500, 20, 100, 27));
    for (const char* item : kSearchFieldItems)
        btnGbn->Items().Add(item);
    edtSearchInput = new QLineEdit(FNoticePage);
    edtSearchInput->setObjectName(QStringLiteral("edtSearchInput"));
    edtSearchInput->setGeometry(606, 20, 240, 27);
    edtSearchInput->setFont(FormFont(13, false));
    edtSearchInput->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid #c9ced6; background: #ffffff; padding: 0 4px; }"));
    QObject::connect(edtSearchInput, &QLineEdit::returnPressed, this,
                     [this] { CatchToMessageBox([this] { btnSearchClick(); }); });
    btnSearch = MakePictureButton(this, FNoticePage, "btnSearch", QRect(854, 20, 85, 27), "bt_s_n_85", "조회",
                                  -13, TColor(0x333333));
    btnSearch->SetAutoSize(false);
    btnSearch->SetBounds(854, 20, 85, 27);
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

    // Six titles over a seven-column grid; the seventh column is the row key.
    MakeGridHeader(
        FNoticePage, QStringLiteral("Panel2"),
        {{"번호", 93}, {"제목", 486}, {"첨부파일", 99}, {"등록자", 92}, {"등록일", 106}, {"조회수", 103}});
    sgMemData = MakeBoardGrid(FNoticePage, QStringLiteral("sgMemData"), kNoticeWidths, 7);
    sgMemData->setItemDelegate(new TBoardCellPainter(*this, true, sgMemData));
    QObject::connect(sgMemData, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgMemDataSelectCell(row); }); });
    pnlNoData = MakeNoDataPanel(FNoticePage, QStringLiteral("pnlNoData"), kNoNoticeResultText);
    NoticePager = new TPagePanel(this, FNoticePage);
    NoticePager->SetName("NoticePager");
    NoticePager->SetPageCount(kBoardPageButtons);
    NoticePager->SetTop(472);
    // The pager reports pages from 1.
    NoticePager->PageMoveClick = [this](TObject*, int page) { NoticePageChanged(page); };

    btnRegAvice = MakePictureButton(this, FAdvicePage, "btnRegAvice", QRect(863, 20, 130, 35), "bt_m_p_130",
                                    "상담 등록하기", -14, clWhite);
    btnRegAvice->SetAutoSize(false);
    btnRegAvice->SetBounds(863, 20, 130, 35);
    btnRegAvice->OnClick = [this](TObject*) { btnRegAviceClick(); };
    MakeGridHeader(FAdvicePage, QStringLiteral("Panel1"), {{"제목", 735}, {"첨부파일", 98}, {"등록일", 146}});
    sgAdviceData = MakeBoardGrid(FAdvicePage, QStringLiteral("sgAdviceData"), kAdviceWidths, 4);
    sgAdviceData->setItemDelegate(new TBoardCellPainter(*this, false, sgAdviceData));
    QObject::connect(sgAdviceData, &QTableWidget::cellClicked, this,
                     [this](int row, int) { CatchToMessageBox([&] { sgAdviceDataSelectCell(row); }); });
    palAdviceNoData = MakeNoDataPanel(FAdvicePage, QStringLiteral("palAdviceNoData"), kNoAdviceText);
    AdvicePager = new TPagePanel(this, FAdvicePage);
    AdvicePager->SetName("AdvicePager");
    AdvicePager->SetPageCount(kBoardPageButtons);
    AdvicePager->SetTop(472);
    AdvicePager->PageMoveClick = [this](TObject*, int page) { AdvicePageChanged(page); };

    pgcCoustom->SetActivePageIndex(0);

    if (AParent) {
        QWidget* top = AParent->window();
        move(top->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    } else {
        CenterOnScreen();
    }
}

TfNoticeList::~TfNoticeList() = default;

void TfNoticeList::DoShow() {
    FillBackground(this, Qt::white);
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    // Reloads the file picture into FFileIcon on each show; the cell painter reads it through
    // FileIcon().
    LoadSkinPicture(skin, "ic_file", &FFileIcon);
    TvkForm::DoShow();
    pnlNoData->hide();
    palAdviceNoData->hide();

    const QDate today = QDate::currentDate();
    for (TvkPopupGrid* year : {btnStYear, btnEnYear}) {
        year->Items().Clear();
        // Each year list holds the current year and the two before it, newest first: Y, Y-1, Y-2.
        for (int y = today.year(); y > today.year() - 3; --y)
            year->Items().Add(std::to_string(y));
        Show(year, std::to_string(today.year()));
    }
    for (TvkPopupGrid* month : {btnStMonth, btnEnMonth})
        Show(month, TwoDigits(today.month()));
    for (TvkPopupGrid* day : {btnStDay, btnEnDay})
        Show(day, TwoDigits(today.day()));
    Show(btnGbn, kSearchFieldAll);
    // Both day lists get the current month's days. The captions already show today, so the clamp
    // in FillDayList leaves them as they are.
    FillDayList(today.year(), today.month(), false);
    FillDayList(today.year(), today.month(), true);

    // The first list is not limited by date.
    Search.ClearDates();
    // The search box text is still sent with type ALL on each show.
    Search.SearchValue = edtSearchInput->text().toStdString();
    Search.SearchType = "ALL";
    pgcCoustom->SetActivePageIndex(0);
    SearchNotices(0);
}

bool TfNoticeList::FillDayList(int year, int month, bool end) {
    const QDate first(year, month, 1);
    // An impossible year or month, such as 0 from an unreadable caption, gives an invalid date.
    // The day list is then left unchanged and the result is false.
    if (!first.isValid())
        return false;
    const int days = first.daysInMonth();
    TvkPopupGrid* day = end ? btnEnDay : btnStDay;
    day->Items().Clear();
    for (int d = 1; d <= days; ++d)
        day->Items().Add(TwoDigits(d));
    // A day past the month's end is pulled back to the last day: a shown 31 with April gives 30.
    if (Number(Caption(day)) > days)
        Show(day, TwoDigits(days));
    return true;
}

void TfNoticeList::NoticeEmpty() {
    // Drops the rows, hides the pager with no pages, and shows the no-data panel over the grid
    // area.
    sgMemData->setRowCount(0);
    NoticePager->SetTotalPage(0);
    NoticePager->hide();
    pnlNoData->show();
}

void TfNoticeList::AdviceEmpty() {
    sgAdviceData->setRowCount(0);
    AdvicePager->SetTotalPage(0);
    AdvicePager->hide();
    palAdviceNoData->show();
}

void TfNoticeList::ShowNoticeRows(const std::vector<TNoticeRow>& rows, int totalPages) {
    pnlNoData->hide();
    NoticePager->show();
    // clearContents followed by setRowCount replaces every item. The row's Id goes into the
    // seventh, key column, which the click handler reads.
    sgMemData->clearContents();
    sgMemData->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TNoticeRow& row = rows[size_t(r)];
        const std::string cells[] = {
            row.Number, NoticeTitleShown(row.Title), row.FileMark, row.Writer, row.Date, row.Hits, row.Id};
        for (int c = 0; c < 7; ++c)
            sgMemData->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    // Cleared so that no row starts on the selected grey.
    sgMemData->clearSelection();
    NoticePager->SetTotalPage(totalPages);
}

void TfNoticeList::ShowAdviceRows(const std::vector<TAdviceRow>& rows, int totalPages) {
    // SearchAdvice has already hidden the no-data panel before calling this.
    AdvicePager->show();
    sgAdviceData->clearContents();
    sgAdviceData->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const TAdviceRow& row = rows[size_t(r)];
        const std::string cells[] = {row.Subject, row.FileMark, row.Date, row.SeqNo};
        for (int c = 0; c < 4; ++c)
            sgAdviceData->setItem(r, c, new QTableWidgetItem(QString::fromStdString(cells[c])));
    }
    sgAdviceData->clearSelection();
    AdvicePager->SetTotalPage(totalPages);
}

void TfNoticeList::SearchNotices(int page) {
    if (!gSession.WebProtocol)
        return;
    TServiceReply reply = ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                                      kNoticeService, NoticeListRequest(Search, page));
    // No result at all leaves the grid as it is, and so does a successful reply without OBJ. An
    // unsuccessful result or an empty OBJ shows the empty state.
    if (!reply.HasResult())
        return;
    if (!reply.Success())
        return NoticeEmpty();
    if (!reply.HasObj())
        return;
    const TJSONArray items = reply.Json.GetJSONArray("OBJ");
    if (items.Length() == 0)
        return NoticeEmpty();
    // Reading every row first means a row missing a key throws here, before the grid or pager
    // changes.
    const auto rows = ReadRows<TNoticeRow>(items, NoticeRowOf);
    // The last row's TOTPAGE plus one, but never below 1: 0 gives 1, 2 gives 3, and a negative
    // value still gives 1.
    ShowNoticeRows(rows, std::max(1, items.GetJSONObject(items.Length() - 1).GetInt("TOTPAGE") + 1));
}

void TfNoticeList::SearchAdvice(int page) {
    if (!gSession.WebProtocol)
        return;
    TServiceReply reply = ServiceCall(*gSession.WebProtocol, ResourceString(IDS_URL_SERVICE_BASE),
                                      kAdviceListService, AdviceListRequest(UserId, page));
    if (!reply.HasResult())
        return;
    if (!reply.Success())
        return AdviceEmpty();
    if (!reply.HasObj())
        return;
    // Hidden before the length check; AdviceEmpty shows it again when OBJ is empty.
    palAdviceNoData->hide();
    const TJSONArray items = reply.Json.GetJSONArray("OBJ");
    if (items.Length() == 0)
        return AdviceEmpty();
    const auto rows = ReadRows<TAdviceRow>(items, AdviceRowOf);
    ShowAdviceRows(rows, std::max(1, items.GetJSONObject(items.Length() - 1).GetInt("TOTPAGE") + 1));
}

void TfNoticeList::NoticePageChanged(int page) {
    // One-based pager page to zero-based request page.
    SearchNotices(page - 1);
}

void TfNoticeList::AdvicePageChanged(int page) {
    SearchAdvice(page - 1);
}

void TfNoticeList::btnSearchClick() {
    // The commas join the assignments. Each date part is stored as its picker shows it,
    // zero-padded.
    Search.StartYear = Caption(btnStYear), Search.StartMonth = Caption(btnStMonth),
    Search.StartDay = Caption(btnStDay);
    Search.EndYear = Caption(btnEnYear), Search.EndMonth = Caption(btnEnMonth),
    Search.EndDay = Caption(btnEnDay);
    // Start and end are compared as whole numbers. When the end is earlier, a message is shown and
    // no search runs, but the new dates are already stored in Search, and later page clicks use
    // them.
    if (Number(Search.EndDate()) < Number(Search.StartDate())) {
        ShowMessageBox("조회시작일이 조회종료일보다 큼니다.");
        return;
    }
    Search.SearchType = SearchTypeOfCaption(Caption(btnGbn));
    Search.SearchValue = edtSearchInput->text().toStdString();
    // Resetting the pager to 1 keeps its shown page in step with the requested page 0.
    NoticePager->SetCurrentPage(1);
    SearchNotices(0);
}

void TfNoticeList::btnNoticeClick() {
    SetTabCaption(btnNotice, kChosenTab);
    SetTabCaption(btnAdvice, kOtherTab);
    // Switching to notices drops the date limits but keeps the last search type and text.
    Search.ClearDates();
    pgcCoustom->SetActivePageIndex(0);
    NoticePager->SetCurrentPage(1);
    SearchNotices(0);
}

void TfNoticeList::btnAdviceClick() {
    SetTabCaption(btnNotice, kOtherTab);
    SetTabCaption(btnAdvice, kChosenTab);
    pgcCoustom->SetActivePageIndex(1);
    // The advice list always reopens at its first page.
    AdvicePager->SetCurrentPage(1);
    SearchAdvice(0);
}

void TfNoticeList::ReloadAdvice() {
    AdvicePager->SetCurrentPage(1);
    SearchAdvice(0);
}

void TfNoticeList::sgMemDataSelectCell(int row) {
    // Column 6 holds the notice Id. A missing or empty key opens nothing.
    QTableWidgetItem* key = sgMemData->item(row, 6);
    if (!key || key->text().isEmpty())
        return;
    TfCommonDetail detail(nullptr, this);
    detail.Kind = "1";
    // FromMain is "0" here. The notice board's row handler opens the same screen with "1".
    detail.FromMain = "0";
    detail.ItemId = key->text().toStdString();
    detail.ShowModal();
}

void TfNoticeList::sgAdviceDataSelectCell(int row) {
    QTableWidgetItem* key = sgAdviceData->item(row, 3);
    if (!key || key->text().isEmpty())
        return;
    int result = 0;
    {
        TfCommonDetail detail(nullptr, this);
        detail.Kind = "2";
        detail.FromMain = "0";
        detail.ItemId = key->text().toStdString();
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
        // EditMode 0 is used for a new post; mrOk from the editor reloads the list from page 1.
        editor.EditMode = 0;
        result = editor.ShowModal();
    }
    if (result == mrOk)
        ReloadAdvice();
}

} // namespace kwo
