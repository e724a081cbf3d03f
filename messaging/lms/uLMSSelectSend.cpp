/*
 * A modal screen that builds a list of recipient numbers for a message. Picking a row in the group
 * grid (left) loads that group's customers into the customer grid (middle). The add buttons copy
 * the chosen customers, or all of them, into the send list (right), and a row there is removed
 * through its delete column. Confirm ends the screen with modal result 1, after which Result and
 * GetNumbers read the send list's first column in row order. In edit mode 1 each show starts the
 * send list with PreviousNumbers. Adding a customer from here reloads the groups.
 */
#include "messaging/lms/uLMSSelectSend.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCustomMod.h"
#include "messaging/lms/uLMSCustomers.Model.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QLabel>

namespace kwo {

namespace {

// Primary buttons get the other picture and a white caption; the others get a dark grey caption.
TvkImgButton* Button(TfLMSSelectSend* form, const std::string& name, const QRect& place,
                     const std::string& caption, bool primary) {
    TvkImgButton* button =
        MakeFixedPictureButton(form, form, name, place, primary ? "BT_M_P_120" : "bt_m_n_120", caption, -14,
                               primary ? clWhite : TColor(0x333333));
    return button;
}

} // namespace

TfLMSSelectSend::TfLMSSelectSend(TComponent* AOwner, QWidget* AParent, const TLMSSelectSendArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSSelectSend", {944, 699}), UserID(args.UserID), EditMode(args.EditMode),
      PreviousNumbers(args.PreviousNumbers) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("선택 전송"));
    MakeLmsLabel(this, {}, QRect(20, 62, 70, 26), QStringLiteral("전체 그룹"), 13, true);
    lblGroupTotal =
        MakeLmsLabel(this, QStringLiteral("lblGroupTotal"), QRect(92, 62, 50, 26), QStringLiteral("0"));
    MakeLmsLabel(this, {}, QRect(150, 62, 70, 26), QStringLiteral("전체 고객"), 13, true);
    lblCustomTotal =
        MakeLmsLabel(this, QStringLiteral("lblCustomTotal"), QRect(222, 62, 60, 26), QStringLiteral("0"));
    btnCustomAdd = Button(this, "btnCustomAdd", QRect(804, 58, 120, 35), "고객 등록", false);
    btnCustomAdd->OnClick = [this](TObject*) { btnCustomAddClick(); };

    // Groups, their customers, and the send list, left to right.
    MakeGridHeading(this, QStringLiteral("pnlGroupHead"), QRect(20, 100, 250, 36),
                    {{QStringLiteral("NO"), 50}, {QStringLiteral("그룹명"), 200}});
    // Each group row holds four cells (number, group text, group No, "0"), and the last two are
    // zero-width, so the group No in column 2 stays hidden but can still be read by
    // sgCustomList1SelectCell.
    sgCustomList1 =
        new TLmsGrid(this, QStringLiteral("sgCustomList1"), QRect(20, 136, 250, 470), {50, 200, 0, 0}, 3, -1);
    sgCustomList1->OnSelectCell = [this](int row, int column) { sgCustomList1SelectCell(row, column); };
    pnlGroupNoData = MakeNoDataPanel(this, QStringLiteral("pnlGroupNoData"), QRect(20, 136, 250, 60));

    MakeGridHeading(this, QStringLiteral("pnlCustomHead"), QRect(284, 100, 330, 36),
                    {{QStringLiteral("받는 사람"), 170}, {QStringLiteral("메모"), 160}});
    // Customer rows are the formatted phone, the memo and a hidden "0". Column 0's text is what
    // the add buttons copy into the send list.
    sgCustomList2 =
        new TLmsGrid(this, QStringLiteral("sgCustomList2"), QRect(284, 136, 330, 470), {170, 160, 0}, 2, -1);
    sgCustomList2->OnSelectCell = [this](int row, int column) { sgCustomList2SelectCell(row, column); };
    pnlCustomNoData = MakeNoDataPanel(this, QStringLiteral("pnlCustomNoData"), QRect(284, 136, 330, 60));
    lblCustomCnt =
        MakeLmsLabel(this, QStringLiteral("lblCustomCnt"), QRect(504, 612, 80, 26), QStringLiteral("0"));
    lblCustomCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(this, {}, QRect(588, 612, 20, 26), QStringLiteral("명"));

    btnTotalAdd = Button(this, "btnTotalAdd", QRect(624, 300, 80, 35), "전체 추가", false);
    btnTotalAdd->OnClick = [this](TObject*) { btnTotalAddClick(); };
    btnSelectAdd = Button(this, "btnSelectAdd", QRect(624, 344, 80, 35), "선택 추가", true);
    btnSelectAdd->OnClick = [this](TObject*) { btnSelectAddClick(); };

    MakeGridHeading(this, QStringLiteral("pnlSendHead"), QRect(714, 100, 210, 36),
                    {{QStringLiteral("휴대폰 번호"), 140}, {QStringLiteral("삭제"), 70}});
    // Send rows are the number and the text "delete"; a press in column 1 goes to
    // sgSendListMouseDown.
    sgSendList =
        new TLmsGrid(this, QStringLiteral("sgSendList"), QRect(714, 136, 210, 470), {140, 70}, -1, 1);
    sgSendList->OnLeftDown = [this](int row, int column) { sgSendListMouseDown(row, column); };
    lblTotalCnt =
        MakeLmsLabel(this, QStringLiteral("lblTotalCnt"), QRect(814, 612, 80, 26), QStringLiteral("0"));
    lblTotalCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(this, {}, QRect(898, 612, 20, 26), QStringLiteral("명"));

    btnConfirm = Button(this, "btnConfirm", QRect(340, 648, 120, 35), "확인", true);
    // Modal result 1 is the value the opener treats as the hand-over to read GetNumbers/Result.
    btnConfirm->OnClick = [this](TObject*) { SetModalResult(1); };
    btnClose2 = Button(this, "btnClose2", QRect(484, 648, 120, 35), "닫기", false);
    btnClose2->SetModalResult(mrCancel);
}

// The delete picture is handed to the send grid before any row is appended, including the previous
// numbers below. Clearing all three grids makes every show start empty.
void TfLMSSelectSend::DoShow() {
    TvkScreen::DoShow();
    LoadSkinPicture(SkinModule(), "btn_delete", &FDeletePicture);
    sgSendList->SetDeletePicture(&FDeletePicture);
    sgCustomList1->Clear();
    sgCustomList2->Clear();
    sgSendList->Clear();
    LoadGroups();
    // For example, two previous numbers in mode 1 give two send rows and a total of 2. In any
    // other mode the send list stays empty.
    if (EditMode == 1 && !PreviousNumbers.empty()) {
        AppendToSendList(PreviousNumbers);
    }
}

TLMSRecipients TfLMSSelectSend::Result() const {
    TLMSRecipients recipients;
    GetNumbers(recipients.Numbers);
    return recipients;
}

void TfLMSSelectSend::GetNumbers(std::vector<std::string>& numbers) const {
    for (int r = 0; r < sgSendList->RowCountOfList(); ++r)
        numbers.push_back(sgSendList->Cell(r, 0));
}

// On LeaveAsIs it returns before clearing anything, so the grid and both total labels keep what
// they showed. On an empty list the grid is cleared and the no-data panel is shown, but the totals
// are not reset.
void TfLMSSelectSend::LoadGroups() {
    const TLmsGroupList list = FetchGroupList(UserID);
    if (list.What == TLmsGroupList::Outcome::LeaveAsIs)
        return;
    sgCustomList1->Clear();
    pnlGroupNoData->setVisible(list.Rows.empty());
    if (list.Rows.empty())
        return;
    for (size_t i = 0; i < list.Rows.size(); ++i) {
        const TLmsGroup& group = list.Rows[i];
        // Row numbers are 1-based: the first group (i = 0) shows "1".
        sgCustomList1->AppendRow({std::to_string(i + 1), GroupCellText(group, "\r"), group.No, "0"});
    }
    lblGroupTotal->setText(QString::number(list.Rows.size()));
    // The customer total is the last group row's TotalUsers as received, not a sum over the
    // groups.
    lblCustomTotal->setText(QString::fromStdString(list.Rows.back().TotalUsers));
}

void TfLMSSelectSend::sgCustomList1SelectCell(int row, int) {
    // A row whose hidden group No is empty loads nothing and changes no selection.
    const std::string groupNo = sgCustomList1->Cell(row, 2);
    if (groupNo.empty())
        return;
    LoadGroupCustomers(groupNo);
    sgCustomList1->ChooseOnly(row);
}

// The count and the customer grid are reset before the fetch, so on LeaveAsIs the grid is left
// empty with a count of 0 and the no-data panel keeps its former visibility.
void TfLMSSelectSend::LoadGroupCustomers(const std::string& groupNo) {
    lblCustomCnt->setText(QStringLiteral("0"));
    sgCustomList2->Clear();
    const TLmsGroupCustomers customers =
        FetchGroupCustomers(UserID, groupNo, "등록된 고객이 없습니다. 고객관리에서 등록해 주십시오.");
    if (customers.What == TLmsGroupList::Outcome::LeaveAsIs)
        return;
    if (customers.What == TLmsGroupList::Outcome::None) {
        sgCustomList2->Clear();
        pnlCustomNoData->show();
        return;
    }
    const TJSONArray& rows = customers.Rows;
    pnlCustomNoData->hide();
    for (int i = 0; i < rows.Length(); ++i) {
        const TLmsCustomer customer = ReadCustomerRow(rows.GetJSONObject(i), false);
        sgCustomList2->AppendRow({FormatListPhone(customer.Phone), customer.Memo, "0"});
    }
    lblCustomCnt->setText(QString::number(rows.Length()));
}

// Each press on a customer row flips its chosen mark. Presses on the empty list are ignored.
void TfLMSSelectSend::sgCustomList2SelectCell(int row, int) {
    if (sgCustomList2->IsEmptyList())
        return;
    sgCustomList2->SetChosen(row, !sgCustomList2->Chosen(row));
}

// Numbers are appended after the existing rows in the given order. A number already listed gets
// another row.
void TfLMSSelectSend::AppendToSendList(const std::vector<std::string>& numbers) {
    for (const auto& number : numbers)
        sgSendList->AppendRow({number, "delete"});
    ShowTotalCount();
}

void TfLMSSelectSend::ShowTotalCount() {
    lblTotalCnt->setText(QString::number(sgSendList->RowCountOfList()));
}

// The chosen marks are not cleared afterwards, so pressing again adds the same numbers again. With
// none chosen, a message is shown and nothing is added.
void TfLMSSelectSend::btnSelectAddClick() {
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(sgCustomList2->RowCountOfList()));
    for (int r = 0; r < sgCustomList2->RowCountOfList(); ++r)
        if (sgCustomList2->Chosen(r))
            numbers.push_back(sgCustomList2->Cell(r, 0));
    if (numbers.empty()) {
        ShowMessageBox("선택된 전화번호가 없습니다.");
        return;
    }
    AppendToSendList(numbers);
}

// Copies every customer row regardless of its chosen mark. The empty check uses IsEmptyList, not
// the row count.
void TfLMSSelectSend::btnTotalAddClick() {
    if (sgCustomList2->IsEmptyList()) {
        ShowMessageBox("선택된 전화번호가 없습니다.");
        return;
    }
    std::vector<std::string> numbers;
    numbers.reserve(static_cast<std::size_t>(sgCustomList2->RowCountOfList()));
    for (int r = 0; r < sgCustomList2->RowCountOfList(); ++r)
        numbers.push_back(sgCustomList2->Cell(r, 0));
    AppendToSendList(numbers);
}

// Only column 1 deletes, and only after the user answers Yes.
void TfLMSSelectSend::sgSendListMouseDown(int row, int column) {
    if (column != 1 || sgSendList->IsEmptyList())
        return;
    if (AskMessageBox("안내", "목록을 삭제하시겠습니까?", mbYes | mbNo) == mrYes)
        DeleteRow(sgSendList, row);
}

// The total label is recounted after each deletion.
void TfLMSSelectSend::DeleteRow(TLmsGrid* grid, int row) {
    grid->DeleteRow(row);
    ShowTotalCount();
}

// Opens the customer screen in mode 0. On result 1 the groups are reloaded and the customer grid
// is emptied rather than refilled, so a group must be picked again.
void TfLMSSelectSend::btnCustomAddClick() {
    TLMSCustomModArgs args;
    args.UserID = UserID;
    args.EditMode = 0;
    if (OpenScreen(this, kLMSCustomModScreen, args) == 1) {
        LoadGroups();
        pnlCustomNoData->show();
        sgCustomList2->Clear();
    }
}

} // namespace kwo
