/*
 * Shows the user's customer groups in a grid and keeps Selection, the customer numbers of the
 * chosen groups, in step with the chosen rows. Choosing a row calls the group-customers service
 * for that group and adds the reply's rows to Selection under its group number. Unchoosing a row
 * removes that group's entries, and each change refreshes the count label. DoShow loads the groups
 * and, in EditMode 1, chooses again the rows whose group number is in PreviousRows. After modal
 * result 1 the opener reads Result or GetSelection, which combine Selection with the chosen state
 * of every grid row.
 */
#include "messaging/lms/uLMSGroupList.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSGroupMod.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QLabel>

namespace kwo {

namespace {

// The columns of the group grid.
enum { colNumber = 0, colGroup = 1, colFlag = 2, colGroupNo = 3 };

} // namespace

// The widths {60, 300, 0, 0} give the flag and group-number columns width 0, so each row carries
// its flag and GROUP_NO without a visible column for them.
TfLMSGroupList::TfLMSGroupList(TComponent* AOwner, QWidget* AParent, const TLMSGroupListArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSGroupList", {400, 532}), UserID(args.UserID), EditMode(args.EditMode),
      PreviousRows(args.PreviousRows) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("그룹 전송"));
    MakeLmsLabel(this, {}, QRect(20, 62, 70, 26), QStringLiteral("전체 그룹"), 13, true);
    lblGroupTotal =
        MakeLmsLabel(this, QStringLiteral("lblGroupTotal"), QRect(92, 62, 40, 26), QStringLiteral("0"));
    MakeLmsLabel(this, {}, QRect(150, 62, 70, 26), QStringLiteral("전체 고객"), 13, true);
    lblCustomTotal =
        MakeLmsLabel(this, QStringLiteral("lblCustomTotal"), QRect(222, 62, 50, 26), QStringLiteral("0"));
    btnGroupAdd = MakeFixedPictureButton(this, this, "btnGroupAdd", QRect(295, 62, 85, 27), "bt_s_n_85",
                                         "그룹 등록", -13, TColor(0x333333));
    btnGroupAdd->OnClick = [this](TObject*) { btnGroupAddClick(); };

    QWidget* heading = MakeGridHeading(this, QStringLiteral("pnlGroupHead"), QRect(20, 96, 360, 36),
                                       {{QStringLiteral("NO"), 60}, {QStringLiteral("그룹명"), 200}});
    btnAllSelect = MakeFixedPictureButton(this, heading, "btnAllSelect", QRect(270, 5, 85, 27), "bt_s_n_85",
                                          "전체선택", -13, TColor(0x333333));
    btnAllSelect->OnClick = [this](TObject*) { btnAllSelectClick(); };
    sgCustomList1 = new TLmsGrid(this, QStringLiteral("sgCustomList1"), QRect(20, 132, 360, 315),
                                 {60, 300, 0, 0}, colFlag, -1);
    sgCustomList1->OnSelectCell = [this](int row, int column) { sgCustomList1SelectCell(row, column); };
    palNoData = MakeNoDataPanel(this, QStringLiteral("palNoData"), QRect(20, 132, 360, 60));

    MakeLmsLabel(this, {}, QRect(20, 456, 70, 26), QStringLiteral("선택고객"), 13, true);
    lblSelectCnt =
        MakeLmsLabel(this, QStringLiteral("lblSelectCnt"), QRect(92, 456, 60, 26), QStringLiteral("0"));
    lblSelectCnt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(this, {}, QRect(154, 456, 20, 26), QStringLiteral("명"));

    btnConfirm = MakeFixedPictureButton(this, this, "btnConfirm", QRect(76, 486, 120, 35), "BT_M_P_120",
                                        "확인", -14, clWhite);
    // Confirm closes with modal result 1, the result the header ties to the hand-over; the close
    // button below closes with mrCancel instead.
    btnConfirm->OnClick = [this](TObject*) { SetModalResult(1); };
    btnPastList = MakeFixedPictureButton(this, this, "btnPastList", QRect(204, 486, 120, 35), "bt_m_n_120",
                                         "닫기", -14, TColor(0x333333));
    btnPastList->SetModalResult(mrCancel);
}

TfLMSGroupList::~TfLMSGroupList() {
    Selection.Clear();
}

void TfLMSGroupList::DoShow() {
    TvkScreen::DoShow();
    LoadSkinPicture(SkinModule(), "btn_delete", &FDeletePicture);
    LoadGroups();
    if (EditMode == 1 && !PreviousRows.empty()) {
        // Cleared before the groups are added again, so a second DoShow does not keep entries from
        // an earlier show next to the new ones.
        Selection.Clear();
        // The previous groups are found again by their number, not by where they stood.
        for (int row : RowsToChooseAgain(PickedRows(), PreviousRows)) {
            sgCustomList1->SetChosen(row, true);
            AddGroupNumbers(sgCustomList1->Cell(row, colGroupNo));
        }
        // Needed even when no row matched: Selection was just cleared, and without this the label
        // would keep the old count.
        ShowSelectCount();
    }
}

// Pairs each grid row's group number with its chosen state, in grid order; DoShow uses it to find
// previous choices and GetSelection uses it for the hand-over.
std::vector<TPickedGroupRow> TfLMSGroupList::PickedRows() const {
    std::vector<TPickedGroupRow> rows;
    rows.reserve(static_cast<std::size_t>(sgCustomList1->RowCountOfList()));
    for (int r = 0; r < sgCustomList1->RowCountOfList(); ++r)
        rows.push_back({sgCustomList1->Cell(r, colGroupNo), sgCustomList1->Chosen(r)});
    return rows;
}

TLMSRecipients TfLMSGroupList::Result() const {
    TLMSRecipients recipients;
    GetSelection(recipients.Numbers, recipients.GroupNos);
    return recipients;
}

void TfLMSGroupList::GetSelection(std::vector<std::string>& numbers,
                                  std::vector<std::string>& groupNos) const {
    // The hand-over is built from both the numbers gathered in Selection and the chosen state of
    // every grid row.
    HandOverGroupSelection(Selection, PickedRows(), numbers, groupNos);
}

// A LeaveAsIs outcome keeps the grid and labels as they were. An empty list clears the grid and
// shows the no-data panel, but returns before the two total labels are set, so they keep their
// earlier values.
void TfLMSGroupList::LoadGroups() {
    const TLmsGroupList list = FetchGroupList(UserID);
    if (list.What == TLmsGroupList::Outcome::LeaveAsIs)
        return;
    sgCustomList1->Clear();
    palNoData->setVisible(list.Rows.empty());
    if (list.Rows.empty())
        return;
    for (size_t i = 0; i < list.Rows.size(); ++i) {
        const TLmsGroup& group = list.Rows[i];
        // Rows are numbered from 1 and start unchosen with flag "0"; for example three groups get
        // NO cells 1, 2 and 3.
        sgCustomList1->AppendRow({std::to_string(i + 1), GroupCellText(group), "0", group.No});
    }
    lblGroupTotal->setText(QString::number(list.Rows.size()));
    // The customer total is read from the last row's TotalUsers field, not summed over the rows.
    lblCustomTotal->setText(QString::fromStdString(list.Rows.back().TotalUsers));
}

// A failed call or a reply without OBJ returns before ShowSelectCount, so it changes neither
// Selection nor the label. Each call is one service round trip, so choosing many groups means one
// request per group.
void TfLMSGroupList::AddGroupNumbers(const std::string& groupNo) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply =
        CallService(kGroupCustomersService, GroupCustomersRequest(UserID, groupNo), options);
    if (!reply.Success() || !reply.HasObj())
        return;
    // Entries already added stay when a later row lacks its number.
    Selection.AddGroupRows(groupNo, reply.Json.GetJSONArray("OBJ"));
    ShowSelectCount();
}

void TfLMSGroupList::RemoveGroupNumbers(const std::string& groupNo) {
    // With Selection empty there is nothing to remove; the label is refreshed either way.
    if (!Selection.Empty())
        Selection.RemoveGroup(groupNo);
    ShowSelectCount();
}

void TfLMSGroupList::ShowSelectCount() {
    lblSelectCnt->setText(QString::number(Selection.Count()));
}

// The column is ignored, so a click anywhere on a row toggles it. Flag "0" means unchosen, so such
// a click chooses the row and fetches its customers; any other flag unchooses it and drops that
// group's entries.
void TfLMSGroupList::sgCustomList1SelectCell(int row, int) {
    if (sgCustomList1->IsEmptyList())
        return;
    const bool chosen = sgCustomList1->Cell(row, colFlag) == "0";
    sgCustomList1->SetChosen(row, chosen);
    if (chosen)
        AddGroupNumbers(sgCustomList1->Cell(row, colGroupNo));
    else
        RemoveGroupNumbers(sgCustomList1->Cell(row, colGroupNo));
}

void TfLMSGroupList::btnAllSelectClick() {
    // Selection is rebuilt from scratch rather than added to, so groups that were already chosen
    // are not added a second time; every row then costs one service call.
    Selection.Clear();
    for (int r = 0; r < sgCustomList1->RowCountOfList(); ++r) {
        sgCustomList1->SetChosen(r, true);
        AddGroupNumbers(sgCustomList1->Cell(r, colGroupNo));
    }
    ShowSelectCount();
}

void TfLMSGroupList::btnGroupAddClick() {
    TLMSGroupModArgs args;
    args.UserID = UserID;
    args.EditMode = 0;
    // The group screen opens in add mode (EditMode 0). Only result 1, which that screen sets after
    // a successful save, reloads the list, and the reload rebuilds every row with flag "0".
    if (OpenScreen(this, kLMSGroupModScreen, args) == 1)
        LoadGroups();
}

} // namespace kwo
