/*
 * Lists the user's sent messages for a chosen period, a page at a time, lets the user check rows,
 * and lets the user pick one message to take back. A paged list drives the grid: Load calls the
 * send-history service for a page, Fill rebuilds the grid from the reply's rows, and Clear empties
 * it. When the last Load found an empty list, Clear adds one sample message instead. DoShow sets
 * the period to the last fourteen days and shows the first page, and a search checks the period
 * before loading. Picking a row closes with result 1 and its message; closing gives result 2.
 */
#include "messaging/lms/uLMSPastSendList.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSSend.Model.h"
#include "messaging/lms/uWaitSplash.h"

#include "controls/PagePanel.h"
#include "controls/PagedList.h"
#include "controls/ResourceLib.h"
#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QLabel>
#include <QTableWidget>

namespace kwo {

namespace {

// The check column's words (the flag "0" or "1") and the pick column's, each drawn as the skin's
// picture of that name.
const char* const kUnchecked = "check";
const char* const kChecked = "checked";
const char* const kPick = "select";

// The send time in two lines: the date, then the time.
std::string TwoLines(const std::string& sentAt) {
    // Only the first blank is replaced, so text without a blank comes back unchanged.
    std::string out = sentAt;
    if (const auto blank = out.find(' '); blank != std::string::npos)
        out[blank] = '\n';
    return out;
}

} // namespace

TfLMSPastSendList::TfLMSPastSendList(TComponent* AOwner, QWidget* AParent, const TLMSPastSendListArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSPastSendList", {647, 673}), UserID(args.UserID) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("과거 전송 내역"));
    MakeLmsLabel(this, QStringLiteral("lblNote"), QRect(24, 62, 400, 22), QString::fromUtf8(kTwoWeeksText),
                 12)
        ->setStyleSheet(QStringLiteral("color: #d9534f; background: transparent;"));
    MakeLmsLabel(this, {}, QRect(24, 92, 40, 27), QStringLiteral("기간"), 13, true);
    TDatePickerStyle style;
    style.YearWidth = 70;
    style.MonthWidth = 50;
    style.DayWidth = 50;
    style.Gap = 4;
    Period = std::make_unique<TDateRangePickers>(
        this, this, std::array<std::string, 3>{"btnStYear1", "btnStMonth1", "btnStDay1"},
        std::array<std::string, 3>{"btnEnYear1", "btnEnMonth1", "btnEnDay1"}, QPoint(66, 92), QPoint(320, 92),
        style);
    MakeLmsLabel(this, {}, QRect(256, 92, 60, 27), QStringLiteral("~"))->setAlignment(Qt::AlignCenter);
    btnSearch = MakeFixedPictureButton(this, this, "btnSearch", QRect(538, 92, 85, 27), "bt_s_n_85", "조회",
                                       -13, TColor(0x333333));
    btnSearch->OnClick = [this](TObject*) { btnSearchClick(); };

    btnSelectAll = MakeFixedPictureButton(this, this, "btnSelectAll", QRect(24, 132, 60, 24), "bt_s_n_85",
                                          "전체선택", -11, TColor(0x333333));
    btnSelectAll->OnClick = [this](TObject*) { btnSelectAllClick(); };
    MakeGridHeading(this, QStringLiteral("pnlSendHead"), QRect(24, 158, 599, 32),
                    {{QString(), 40},
                     {QStringLiteral("NO"), 40},
                     {QStringLiteral("전송일"), 110},
                     {QStringLiteral("유형"), 50},
                     {QStringLiteral("내용"), 279},
                     {QStringLiteral("선택"), 80}});
    // The last column, colFlag, has width 0; it holds the flag "0" or "1" that SetChecked keeps in
    // step with the check picture.
    sgSendList = new TLmsGrid(this, QStringLiteral("sgSendList"), QRect(24, 190, 599, 290),
                              {40, 40, 110, 50, 279, 80, 0}, colFlag, -1);
    sgSendList->Table()->setWordWrap(true);
    // The pictures bound here stay empty until DoShow loads FCheck, FChecked and FSelect.
    sgSendList->SetCellPicture(colCheck, kUnchecked, &FCheck);
    sgSendList->SetCellPicture(colCheck, kChecked, &FChecked);
    sgSendList->SetCellPicture(colSelect, kPick, &FSelect);
    sgSendList->OnLeftDown = [this](int row, int column) { sgSendListMouseDown(row, column); };

    SendPager = new TPagePanel(this, this);
    SendPager->SetName("SendPager");
    SendPager->SetPageCount(10);
    SendPager->SetTop(490);
    FList = std::make_unique<TPagedList>(SendPager, nullptr);
    FList->Load = [this](int page) {
        const TDateRange range = Period->Range();
        FSample = false;
        TServiceReply reply;
        {
            // The splash's scope ends right after the call, so it is destroyed before the reply is
            // read.
            std::unique_ptr<TfWaitSplash> wait(new TfWaitSplash(this));
            wait->ShowNow();
            reply = CallService(kSendHistoryService, PastSendRequest(UserID, range.From, range.To, page),
                                {.msg = ServiceOptions::Msg::ShowUnlessE000});
        }
        // Nothing sent in the period: one sample message that can be picked like any other.
        FSample = reply.IsEmptyList();
        return ReadPagedReply(reply);
    };
    FList->Fill = [this](const std::vector<TJSONObject>& rows) {
        // Read whole first: a row without a key the grid needs changes nothing.
        std::vector<TPastMessage> messages;
        for (const TJSONObject& row : rows)
            messages.push_back(ReadPastMessage(row));
        sgSendList->Clear();
        for (const TPastMessage& m : messages)
            sgSendList->AppendRow({kUnchecked, m.Number, TwoLines(m.SentAt), m.Type, m.Message, kPick, "0"});
    };
    FList->Clear = [this] {
        sgSendList->Clear();
        if (FSample) {
            // The sample's text comes from a setting and falls back to kDefaultSampleMessage; it
            // gets the same cells as a real row, so it can be checked and picked like one.
            const TPastMessage m =
                SamplePastMessage(SettingValue(kSettingSampleMessage, kDefaultSampleMessage));
            sgSendList->AppendRow({kUnchecked, m.Number, TwoLines(m.SentAt), m.Type, m.Message, kPick, "0"});
        }
    };

    btnClose2 = MakeFixedPictureButton(this, this, "btnClose2", QRect(264, 620, 120, 35), "BT_M_P_120",
                                       "닫기", -14, clWhite);
    // Closing gives result 2 and picking gives result 1, so the opener can tell the two apart.
    btnClose2->OnClick = [this](TObject*) { SetModalResult(2); };
}

TfLMSPastSendList::~TfLMSPastSendList() = default;

void TfLMSPastSendList::DoShow() {
    TvkScreen::DoShow();
    LoadSkinPicture(SkinModule(), "check", &FCheck);
    LoadSkinPicture(SkinModule(), "checked", &FChecked);
    LoadSkinPicture(SkinModule(), "btn_select", &FSelect);
    const TYmd today = TYmd::FromLocal(LocalNow());
    // Starting at today minus 13 days and ending today gives a fourteen-day span, both ends
    // included.
    Period->SetRange(today.AddDays(-13), today);
    SearchSendHistory(0);
}

void TfLMSPastSendList::SearchSendHistory(int page) {
    const TDateRange range = Period->Range();
    // A non-empty refusal text means the period is not accepted; it is shown and no page is
    // requested.
    if (const std::string refusal = PastSendPeriodRefusal(range.From, range.To); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    FList->ShowPage(page);
}

void TfLMSPastSendList::btnSearchClick() {
    // The pager is moved to page 1, and the search restarts at page 0 of the period now shown.
    SendPager->SetCurrentPage(1);
    SearchSendHistory(0);
}

void TfLMSPastSendList::SetChecked(int row, bool checked) {
    // The picture word and the hidden flag change together; the flag is what a click reads to
    // decide the toggle.
    sgSendList->SetCell(row, colCheck, checked ? kChecked : kUnchecked);
    sgSendList->SetCell(row, colFlag, checked ? "1" : "0");
}

void TfLMSPastSendList::btnSelectAllClick() {
    // Checks every row on the page shown; there is no matching action that unchecks them all.
    for (int r = 0; r < sgSendList->RowCountOfList(); ++r)
        SetChecked(r, true);
}

void TfLMSPastSendList::sgSendListMouseDown(int row, int column) {
    // Clicks on an empty list or outside the rows are ignored before any cell is read.
    if (sgSendList->IsEmptyList() || row < 0 || row >= sgSendList->RowCountOfList())
        return;
    if (column == colSelect) {
        // Only the message text is carried back, read from the grid's message column.
        PickedMessage = sgSendList->Cell(row, colMessage);
        SetModalResult(1);
    } else if (column == colCheck) {
        SetChecked(row, sgSendList->Cell(row, colFlag) != "1");
    }
}

} // namespace kwo
