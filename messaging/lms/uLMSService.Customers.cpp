// Tab 3 of the messaging screen: the merchant's customer groups and the customers in them.
#include "messaging/lms/uLMSService.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/uLMSCustomers.Model.h"
#include "messaging/workbook/Workbook.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IFileChooser.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Download.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace kwo {

namespace {

// Relative link to the sample workbook. btnExcelDownClick appends it to ServiceBaseUrl() and saves
// the download under the path the user picks, which defaults to SMS_SAMPLE.xls.
constexpr const char* kSampleLink =
    "TULK_BBS/LinkFile.jsp?fileUrl=sample&fileExt=xls&pFileName=SMS_SAMPLE&lFileName=SMS_SAMPLE";

// The primary flag picks both the picture and the caption colour: a white caption on "bt_s_p_85",
// or a 0x333333 caption on "bt_s_n_85". This helper sits in an unnamed namespace, so the
// same-named helper in the compose tab's file does not clash with it.
TvkImgButton* MakeSmallButton(TfLMSService* form, QWidget* parent, const std::string& name,
                              const QRect& place, const std::string& caption, bool primary = false) {
    TvkImgButton* button =
        MakeFixedPictureButton(form, parent, name, place, primary ? "bt_s_p_85" : "bt_s_n_85", caption, -13,
                               primary ? clWhite : TColor(0x333333));
    return button;
}

} // namespace

// Creates every widget of the customer tab. The loaders and click handlers below dereference these
// members, so this must run before any of them.
void TfLMSService::BuildCustomerPage() {
    QWidget* page = tabCustomer;
    MakeLmsLabel(page, {}, QRect(24, 14, 70, 26), QStringLiteral("가맹점명"), 13, true);
    lblShopNm = MakeLmsLabel(page, QStringLiteral("lblShopNm"), QRect(96, 14, 300, 26), {});
    MakeLmsLabel(page, {}, QRect(600, 14, 70, 26), QStringLiteral("전체 그룹"), 13, true);
    // Starts at "0"; LoadGroups resets this label and then fills it.
    lblGroupTotal =
        MakeLmsLabel(page, QStringLiteral("lblGroupTotal"), QRect(672, 14, 60, 26), QStringLiteral("0"));
    lblGroupTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(734, 14, 20, 26), QStringLiteral("개"));
    MakeLmsLabel(page, {}, QRect(770, 14, 70, 26), QStringLiteral("전체 고객"), 13, true);
    lblCustomTotal =
        MakeLmsLabel(page, QStringLiteral("lblCustomTotal"), QRect(842, 14, 60, 26), QStringLiteral("0"));
    lblCustomTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    MakeLmsLabel(page, {}, QRect(904, 14, 20, 26), QStringLiteral("명"));

    btnGroupItem1 = MakePictureButton(this, page, "btnGroupItem1", QRect(24, 48, 120, 35), "tab_off",
                                      "그룹 등록", -14, clBlack);
    btnGroupItem2 = MakePictureButton(this, page, "btnGroupItem2", QRect(146, 48, 120, 35), "tab_off",
                                      "고객 등록", -14, clBlack);
    // btnGroupItem1Click tells the two buttons apart only by these tags: 2001 shows the
    // group-registration page, and any other tag shows the customer-registration page.
    btnGroupItem1->SetTag(2001);
    btnGroupItem2->SetTag(2002);
    for (TvkImgButton* b : {btnGroupItem1, btnGroupItem2}) {
        b->SetAutoSize(false);
        b->ButtonImg()->SetImgDownedCode("tab_on");
        // The mouse is their only way in. Reached by the focus chain (a click in a grid focuses the
        // page, which hands the focus on), the chosen one drew its light picture under its white
        // caption.
        b->setFocusPolicy(Qt::NoFocus);
        b->SetGroupIndex(3);
        // Both buttons share one handler and pass themselves as the sender, so the handler can
        // recolour their captions and read the tag.
        b->OnClick = [this, b](TObject*) { btnGroupItem1Click(b); };
    }
    // Matches SetActivePageIndex(0) further down, so the downed button and the visible page agree
    // at start.
    btnGroupItem1->SetDowned(true);

    // Page index follows creation order: 0 is the group sheet and 1 is the customer sheet. The
    // click handler switches between them by those indexes.
    pgcCustomAdd = new TvkPageControl(this, page);
    pgcCustomAdd->SetName("pgcCustomAdd");
    pgcCustomAdd->SetBounds(24, 84, 912, 52);
    pgcCustomAdd->SetShowShadow(false);
    auto* addGroup = new TvkTabSheet(this, pgcCustomAdd);
    addGroup->SetName("tabGroupAdd");
    addGroup->BGColor()->SetColor(TColor(0xF7F5F4));
    auto* addCustomer = new TvkTabSheet(this, pgcCustomAdd);
    addCustomer->SetName("tabCustomAdd");
    addCustomer->BGColor()->SetColor(TColor(0xF7F5F4));
    // With the tabs hidden, the two picture buttons above are the only way to change the visible
    // sheet.
    pgcCustomAdd->HideAllTabs();

    MakeLmsLabel(addGroup, {}, QRect(16, 10, 60, 32), QStringLiteral("그룹명"), 13, true);
    edtGroupNm = MakeLineEdit(addGroup, QStringLiteral("edtGroupNm"), QRect(80, 10, 300, 32), 20);
    btnGroupAdd = MakeSmallButton(this, addGroup, "btnGroupAdd", QRect(392, 12, 85, 27), "등록", true);
    btnGroupAdd->OnClick = [this](TObject*) { btnGroupAddClick(); };

    MakeLmsLabel(addCustomer, {}, QRect(16, 10, 60, 32), QStringLiteral("그룹명"), 13, true);
    // LoadGroups fills this picker. Its first item is the "선택하세요" placeholder, followed by one
    // item per group, in step with GroupNumbers.
    popGroupList = MakeGroupPicker(this, addCustomer, "popGroupList", QRect(80, 10, 200, 32));
    MakeLmsLabel(addCustomer, {}, QRect(296, 10, 80, 32), QStringLiteral("휴대폰 번호"), 13, true);
    edtPhoneNum = MakeLineEdit(addCustomer, QStringLiteral("edtPhoneNum"), QRect(380, 10, 150, 32), 11);
    SetPhoneKeyFilter(edtPhoneNum);
    MakeLmsLabel(addCustomer, {}, QRect(546, 10, 40, 32), QStringLiteral("메모"), 13, true);
    edtMemo = MakeLineEdit(addCustomer, QStringLiteral("edtMemo"), QRect(590, 10, 200, 32), 24);
    btnCustomAdd = MakeSmallButton(this, addCustomer, "btnCustomAdd", QRect(804, 12, 85, 27), "등록", true);
    btnCustomAdd->OnClick = [this](TObject*) { btnCustomAddClick(); };
    pgcCustomAdd->SetActivePageIndex(0);

    // Groups on the left.
    MakeLmsLabel(page, {}, QRect(24, 148, 200, 28), QStringLiteral("그룹관리"), 15, true);
    btnGroupMod = MakeSmallButton(this, page, "btnGroupMod", QRect(239, 148, 85, 27), "수정");
    btnGroupMod->OnClick = [this](TObject*) { btnGroupModClick(); };
    MakeGridHeading(
        page, QStringLiteral("pnlGroupHead"), QRect(24, 182, 300, 34),
        {{QStringLiteral("NO"), 50}, {QStringLiteral("그룹명"), 180}, {QStringLiteral("삭제"), 70}});
    // Seven columns, of which only the first three are visible. The zero-width columns hold the
    // group number (3), "0" (4), the group name (5) and its customer count (6), as LoadGroups
    // appends them. Handlers read these hidden cells back by index.
    sgCustomList1 = new TLmsGrid(page, QStringLiteral("sgCustomList1"), QRect(24, 216, 300, 344),
                                 {50, 180, 70, 0, 0, 0, 0}, 4, 2);
    // A click on a cell loads that group's customers, unless it is on the delete column (2).
    sgCustomList1->OnSelectCell = [this](int row, int column) { sgCustomList1SelectCell(row, column); };
    // A press on the delete column (2) asks for confirmation and then deletes the group.
    sgCustomList1->OnLeftDown = [this](int row, int column) { sgCustomList1MouseDown(row, column); };
    // Placed over the top of the grid's area; LoadGroups shows it only when the server returns no
    // groups.
    pnlGroupNoData = MakeNoDataPanel(page, QStringLiteral("pnlGroupNoData"), QRect(24, 216, 300, 60));

    // The customers of the chosen group on the right.
    MakeLmsLabel(page, {}, QRect(344, 148, 200, 28), QStringLiteral("그룹별 고객 관리"), 15, true);
    btnCustomMod = MakeSmallButton(this, page, "btnCustomMod", QRect(641, 148, 85, 27), "수정");
    btnCustomMod->OnClick = [this](TObject*) { btnCustomModClick(); };
    btnExcelDown = MakeSmallButton(this, page, "btnExcelDown", QRect(731, 148, 100, 27), "엑셀양식 다운");
    btnExcelDown->OnClick = [this](TObject*) { btnExcelDownClick(); };
    btnExcelAdd = MakeSmallButton(this, page, "btnExcelAdd", QRect(836, 148, 100, 27), "엑셀양식 등록", true);
    btnExcelAdd->OnClick = [this](TObject*) { btnExcelAddClick(); };
    MakeGridHeading(page, QStringLiteral("pnlCustomHead"), QRect(344, 182, 592, 34),
                    {{QStringLiteral("NO"), 50},
                     {QStringLiteral("그룹명"), 140},
                     {QStringLiteral("휴대폰 번호"), 150},
                     {QStringLiteral("메모"), 182},
                     {QStringLiteral("삭제"), 70}});
    // Five visible columns: NO, group, phone, memo and delete (4). The hidden columns are the
    // customer's sequence number (5), "0" (6) and the group number (7), which the delete and edit
    // handlers read back.
    sgCustomList2 = new TLmsGrid(page, QStringLiteral("sgCustomList2"), QRect(344, 216, 592, 344),
                                 {50, 140, 150, 182, 70, 0, 0, 0}, 6, 4);
    sgCustomList2->OnSelectCell = [this](int row, int column) { sgCustomList2SelectCell(row, column); };
    sgCustomList2->OnLeftDown = [this](int row, int column) { sgCustomList2MouseDown(row, column); };
    pnlCustomNoData = MakeNoDataPanel(page, QStringLiteral("pnlCustomNoData"), QRect(344, 216, 592, 60));

    // Both grids are given the address of the one FDeletePicture member rather than a picture of
    // their own.
    sgCustomList1->SetDeletePicture(&FDeletePicture);
    sgCustomList2->SetDeletePicture(&FDeletePicture);
}

// Recolours both captions so that only the sender's reads white. It then switches the sheet and
// empties the inputs of the sheet being shown, so each visit starts from blank fields.
void TfLMSService::btnGroupItem1Click(TvkImgButton* sender) {
    // The chosen sub-tab's caption reads white on its dark picture, as the tab buttons' do.
    for (TvkImgButton* b : {btnGroupItem1, btnGroupItem2}) {
        b->Captions()->GetEnableFont()->SetColor(b == sender ? clWhite : clBlack);
        b->update();
    }
    if (sender->Tag() == 2001) {
        pgcCustomAdd->SetActivePageIndex(0);
        edtGroupNm->clear();
        SendUsageCode("31422");
    } else {
        // Reached by tag 2002. The picker's caption goes back to the placeholder, which LoadGroups
        // pairs with "-1" in GroupNumbers, and btnCustomAddClick refuses "-1" until a real group
        // is picked.
        pgcCustomAdd->SetActivePageIndex(1);
        edtPhoneNum->clear();
        edtMemo->clear();
        popGroupList->Captions()->SetCaption("선택하세요");
        popGroupList->update();
        SendUsageCode("31424");
    }
}

// The picker, GroupNumbers and both totals are emptied before the fetch, so their contents come
// only from this load.
void TfLMSService::LoadGroups() {
    popGroupList->Captions()->SetCaption("선택하세요");
    popGroupList->Items().Clear();
    GroupNumbers.clear();
    lblGroupTotal->setText(QStringLiteral("0"));
    lblCustomTotal->setText(QStringLiteral("0"));

    const TLmsGroupList list = FetchGroupList(UserId(), false);
    // When the outcome is LeaveAsIs, the group grid and the no-data panel are not touched.
    if (list.What == TLmsGroupList::Outcome::LeaveAsIs)
        return;
    sgCustomList1->Clear();
    pnlGroupNoData->setVisible(list.Rows.empty());
    // With no groups the picker keeps no items at all, not even the placeholder, and GroupNumbers
    // stays empty.
    if (list.Rows.empty())
        return;
    // The placeholder at index 0 paired with "-1" keeps the picker items and GroupNumbers
    // index-aligned: item i+1 is group i. For example, three groups give four items and the
    // numbers {"-1", g0, g1, g2}.
    popGroupList->Items().Add("선택하세요");
    GroupNumbers.push_back("-1");
    for (size_t i = 0; i < list.Rows.size(); ++i) {
        const TLmsGroup& group = list.Rows[i];
        // The "delete" text sits in column 2, the delete column. Columns 3 to 6 are the hidden
        // data that the select, delete and edit handlers read back.
        sgCustomList1->AppendRow(
            {std::to_string(i + 1), GroupCellText(group), "delete", group.No, "0", group.Name, group.Count});
        popGroupList->Items().Add(group.Name);
        GroupNumbers.push_back(group.No);
    }
    // The group total is the number of rows returned. The customer total comes from the last row's
    // TotalUsers field; back() is reached only when Rows is non-empty, because of the early return
    // above.
    lblGroupTotal->setText(QString::number(list.Rows.size()));
    lblCustomTotal->setText(QString::fromStdString(list.Rows.back().TotalUsers));
}

void TfLMSService::sgCustomList1SelectCell(int row, int column) {
    if (sgCustomList1->IsEmptyList())
        return;
    // A click in the delete column still marks the row below but does not reload the customers.
    // The deletion itself is handled on mouse-down.
    if (column != 2) {
        // Remembered so that DeleteCustomer and btnCustomModClick can reload this same group's
        // customers later.
        CurrentGroupNo = sgCustomList1->Cell(row, 3);
        CurrentGroupName = sgCustomList1->Cell(row, 5);
        LoadGroupCustomers(CurrentGroupNo, CurrentGroupName);
    }
    // The chosen mark set here is what btnGroupModClick finds through Chosen(r).
    sgCustomList1->ChooseOnly(row);
}

void TfLMSService::sgCustomList1MouseDown(int row, int column) {
    // Only the delete column of a filled grid asks anything; any other press returns at once.
    if (column != 2 || sgCustomList1->IsEmptyList())
        return;
    const std::string groupNo = sgCustomList1->Cell(row, 3);
    if (AskMessageBox("안내", "해당 그룹을 삭제하시겠습니까?", mbYes | mbNo) == mrYes)
        DeleteGroup(groupNo);
}

// FetchGroupCustomers reports its result with the group list's Outcome values. LeaveAsIs keeps the
// grid as it is, None empties it and shows the no-data panel, and any other outcome refills it
// from the rows.
void TfLMSService::LoadGroupCustomers(const std::string& groupNo, const std::string& groupName) {
    const TLmsGroupCustomers customers =
        FetchGroupCustomers(UserId(), groupNo, "등록된 고객이 없습니다. 고객을 등록해 주십시오.");
    if (customers.What == TLmsGroupList::Outcome::LeaveAsIs)
        return;
    if (customers.What == TLmsGroupList::Outcome::None) {
        ShowCustomerNoData();
        return;
    }
    const TJSONArray& rows = customers.Rows;
    pnlCustomNoData->hide();
    sgCustomList2->Clear();
    for (int i = 0; i < rows.Length(); ++i) {
        const TLmsCustomer customer = ReadCustomerRow(rows.GetJSONObject(i));
        // The group name comes from the parameter, not from the server row. The phone is stored
        // formatted, so btnCustomModClick strips the dashes again before passing it on.
        sgCustomList2->AppendRow({std::to_string(i + 1), groupName, FormatListPhone(customer.Phone),
                                  customer.Memo, "delete", customer.SeqNo, "0", groupNo});
    }
    // The grid is refilled in place, so without this a newly chosen group could open at the old
    // scroll position.
    sgCustomList2->Table()->scrollToTop();
}

void TfLMSService::ShowCustomerNoData() {
    sgCustomList2->Clear();
    pnlCustomNoData->show();
}

// Any column, including delete, only marks the row. Deletion is handled on mouse-down.
void TfLMSService::sgCustomList2SelectCell(int row, int) {
    if (sgCustomList2->IsEmptyList())
        return;
    sgCustomList2->ChooseOnly(row);
}

void TfLMSService::sgCustomList2MouseDown(int row, int column) {
    // Column 4 is the customer grid's delete column.
    if (column != 4 || sgCustomList2->IsEmptyList())
        return;
    // The hidden sequence number identifies the customer to the delete service.
    const std::string seqNo = sgCustomList2->Cell(row, 5);
    if (AskMessageBox("안내", "목록을 삭제하시겠습니까?", mbYes | mbNo) == mrYes)
        DeleteCustomer(seqNo);
}

void TfLMSService::DeleteGroup(const std::string& groupNo) {
    ServiceOptions options;
    // The server's messages are shown except the E000 case; a failed reply returns before anything
    // on screen changes.
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply =
        CallService(kGroupDeleteService, GroupDeleteRequest(UserId(), groupNo), options);
    if (!reply.Success())
        return;
    ShowMessageBox("삭제 되었습니다.");
    // Reloading refreshes both totals and the picker, which both contain the deleted group.
    LoadGroups();
    // The customers shown may belong to the group that is gone.
    ShowCustomerNoData();
}

void TfLMSService::DeleteCustomer(const std::string& seqNo) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply =
        CallService(kCustomerDeleteService, CustomerDeleteRequest(UserId(), seqNo), options);
    if (!reply.Success())
        return;
    ShowMessageBox("삭제 되었습니다.");
    // Groups are reloaded too, because the group rows and the customer total hold counts that
    // change.
    LoadGroups();
    // Uses the group remembered by the last click in the group grid, not the group column of the
    // deleted row.
    LoadGroupCustomers(CurrentGroupNo, CurrentGroupName);
}

void TfLMSService::btnGroupAddClick() {
    const std::string name = edtGroupNm->text().toStdString();
    // Only an empty name is caught here; any other text is passed to the save service.
    if (name.empty()) {
        ShowMessageBox("그룹명을 입력해 주십시오.");
        return;
    }
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = CallService(kGroupSaveService, GroupAddRequest(UserId(), name), options);
    // A reply that was never transferred returns without recording usage.
    if (!reply.Transferred)
        return;
    // A transferred but unsuccessful reply skips the reload yet still records usage below.
    if (reply.Success()) {
        ShowMessageBox("등록되었습니다.");
        LoadGroups();
    }
    SendUsageCode("31423");
}

void TfLMSService::btnCustomAddClick() {
    const std::string caption = popGroupList->Captions()->GetCaption();
    // Refused before any lookup of the caption's group.
    if (caption.empty()) {
        ShowMessageBox("그룹을 등록하여 주십시오.");
        return;
    }
    // The group of the caption's item; without a loaded list no item carries the caption.
    const std::string groupNo = GroupNoOfCaption(popGroupList, GroupNumbers);
    // "-1" is the placeholder's number, and empty covers a caption that no loaded item carries.
    if (groupNo.empty() || groupNo == "-1") {
        ShowMessageBox("그룹명을 선택해 주십시오.");
        return;
    }
    const std::string phone = edtPhoneNum->text().toStdString();
    // Only emptiness is checked here; the memo may be empty.
    if (phone.empty()) {
        ShowMessageBox("휴대폰 번호를 입력해 주십시오.");
        return;
    }
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply =
        CallService(kCustomerAddService,
                    CustomerAddRequest(UserId(), phone, edtMemo->text().toStdString(), groupNo), options);
    if (!reply.Transferred)
        return;
    if (reply.Success()) {
        ShowMessageBox("등록되었습니다.");
        edtPhoneNum->clear();
        edtMemo->clear();
        // LoadGroups also resets the picker caption to the placeholder, so the next customer needs
        // a group chosen again. The group number and totals are refreshed as well.
        LoadGroups();
    }
    SendUsageCode("31425");
}

void TfLMSService::btnGroupModClick() {
    int chosen = -1;
    // Takes the first chosen row among rows whose hidden group number (column 3) is not empty. The
    // condition stops the loop once a row is found.
    for (int r = 0; r < sgCustomList1->RowCount() && chosen < 0; ++r)
        if (!sgCustomList1->Cell(r, 3).empty() && sgCustomList1->Chosen(r))
            chosen = r;
    if (chosen < 0) {
        ShowMessageBox("그룹을 선택하여 주십시오.");
        return;
    }
    TLMSGroupModArgs args;
    args.UserID = UserId();
    args.GroupNo = sgCustomList1->Cell(chosen, 3);
    args.GroupName = sgCustomList1->Cell(chosen, 5);
    // The hidden customer count (column 6) goes to the edit screen with the number and name.
    args.CustomerCount = sgCustomList1->Cell(chosen, 6);
    args.EditMode = 1;
    const int result = OpenScreen(this, kLMSGroupModScreen, args);
    // The list is reloaded only when the edit screen returns 1. Usage is recorded either way once
    // a group was chosen.
    if (result == 1)
        LoadGroups();
    SendUsageCode("31421");
}

void TfLMSService::btnCustomModClick() {
    int chosen = -1;
    // Column 5 holds the customer's sequence number, so rows without one are passed over.
    for (int r = 0; r < sgCustomList2->RowCount() && chosen < 0; ++r)
        if (!sgCustomList2->Cell(r, 5).empty() && sgCustomList2->Chosen(r))
            chosen = r;
    if (chosen < 0) {
        ShowMessageBox("고객을 선택하여 주십시오.");
        return;
    }
    TLMSCustomModArgs args;
    args.UserID = UserId();
    args.GroupName = sgCustomList2->Cell(chosen, 1);
    args.GroupNo = sgCustomList2->Cell(chosen, 7);
    args.Memo = sgCustomList2->Cell(chosen, 3);
    // Column 2 holds the phone as formatted for the list, so the dashes are removed before it goes
    // to the edit screen.
    args.PhoneNo = WithoutDashes(sgCustomList2->Cell(chosen, 2));
    args.SeqNo = sgCustomList2->Cell(chosen, 5);
    args.EditMode = 1;
    const int result = OpenScreen(this, kLMSCustomModScreen, args);
    // Only this group's customers are reloaded, and no usage is recorded on this path.
    if (result == 1)
        LoadGroupCustomers(CurrentGroupNo, CurrentGroupName);
}

void TfLMSService::btnExcelDownClick() {
    const std::string target =
        ChooseFileToSave("엑셀양식 다운", "Excel File (*.xls *.xlsx)", "SMS_SAMPLE.xls", gSession.CacheDir);
    // A cancelled chooser returns an empty path. Without a web protocol in the session nothing is
    // downloaded, and usage is still recorded below.
    if (!target.empty() && gSession.WebProtocol) {
        // The sample is a workbook the import reads back: no larger than the import takes.
        const auto maxBytes = static_cast<long long>(TWorkbookLimits{}.MaxFileBytes);
        const TDownloadResult saved =
            DownloadFile(*gSession.WebProtocol, ServiceBaseUrl() + kSampleLink, target, maxBytes);
        // On failure, DownloadFailureText gets the result and a fallback text to build the message
        // from.
        ShowMessageBox(saved.Ok ? "파일저장이 완료 되었습니다."
                                : DownloadFailureText(saved, "파일저장에 실패 하였습니다."));
    }
    SendUsageCode("31419");
}

void TfLMSService::btnExcelAddClick() {
    // The import screen gets only the user id.
    const int result = OpenScreen(this, kLMSExcelAddScreen, {UserId()});
    if (result == 1) {
        LoadGroups();
        // After an import the customer grid is emptied, since the rows shown may no longer match
        // the server.
        ShowCustomerNoData();
    }
    SendUsageCode("31420");
}

} // namespace kwo
