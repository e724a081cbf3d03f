/*
 * A dialog that either registers one customer into a group or, with EditMode 1, changes an
 * existing customer's number and memo. The constructor only lays out the widgets. DoShow then
 * fills them by mode: with the values the opener passed, or with a fresh group list whose numbers
 * go into GroupNumbers in step with the picker's items. btnModClick checks the inputs and calls
 * RegisterCustomer or ModifyCustomer, and a successful call closes the dialog with modal result 1.
 */
#include "messaging/lms/uLMSCustomMod.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCustomers.Model.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkPopupGrid.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QLineEdit>

namespace kwo {

TfLMSCustomMod::TfLMSCustomMod(TComponent* AOwner, QWidget* AParent, const TLMSCustomModArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSCustomMod", {400, 370}), UserID(args.UserID), GroupNo(args.GroupNo),
      GroupName(args.GroupName), Memo(args.Memo), PhoneNo(args.PhoneNo), SeqNo(args.SeqNo),
      EditMode(args.EditMode) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("고객 관리"));
    MakeLmsLabel(this, {}, QRect(30, 80, 90, 32), QStringLiteral("그룹"), 13, true);
    popGroupList = MakeGroupPicker(this, this, "popGroupList", QRect(124, 80, 246, 32));
    MakeLmsLabel(this, {}, QRect(30, 130, 90, 32), QStringLiteral("휴대폰 번호"), 13, true);
    edtPhoneNum = MakeLineEdit(this, QStringLiteral("edtPhoneNum"), QRect(124, 130, 246, 32), 11);
    SetPhoneKeyFilter(edtPhoneNum);
    MakeLmsLabel(this, {}, QRect(30, 180, 90, 32), QStringLiteral("메모"), 13, true);
    edtMemo = MakeLineEdit(this, QStringLiteral("edtMemo"), QRect(124, 180, 246, 32), 24);
    btnMod = MakeFixedPictureButton(this, this, "btnMod", QRect(140, 300, 120, 35), "BT_M_P_120", "등록", -14,
                                    clWhite);
    btnMod->OnClick = [this](TObject*) { btnModClick(); };
}

void TfLMSCustomMod::DoShow() {
    TvkScreen::DoShow();
    // Edit mode shows the passed group name as a fixed caption instead of loading the list, so a
    // change always goes with the GroupNo the opener gave.
    if (EditMode == 1) {
        btnMod->Captions()->SetCaption("수정");
        popGroupList->Captions()->SetCaption(GroupName);
        popGroupList->SetEnabled(false);
        edtPhoneNum->setText(QString::fromStdString(PhoneNo));
        edtMemo->setText(QString::fromStdString(Memo));
    } else {
        popGroupList->Captions()->SetCaption("선택하세요");
        btnMod->Captions()->SetCaption("등록");
        LoadGroups();
    }
    btnMod->update();
    popGroupList->update();
}

void TfLMSCustomMod::LoadGroups() {
    // Both are cleared together so the picker's items and GroupNumbers stay parallel; a call that
    // does not get through leaves both empty.
    popGroupList->Items().Clear();
    GroupNumbers.clear();
    ServiceOptions options;
    // With ShowUnlessE000 the service's own message is held back for E000 (no groups), and the box
    // below shows this screen's own text in its place.
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = CallService(kGroupListService, GroupListRequest(UserID), options);
    if (!reply.Transferred)
        return;
    if (reply.ErrCode == "E000")
        ShowMessageBox("등록된 그룹이 없습니다. 고객관리에서 등록해 주십시오.");
    if (reply.Success() && reply.HasObj())
        FillGroupPicker(popGroupList, GroupNumbers, reply.Json.GetJSONArray("OBJ"));
}

void TfLMSCustomMod::btnModClick() {
    // The checks run in order and only the first that fails is shown; in edit mode the caption is
    // the group name, so only an empty caption stops it here.
    const std::string caption = popGroupList->Captions()->GetCaption();
    if (caption.empty()) {
        ShowMessageBox("고객관리에서 그룹을 등록하여 주십시오.");
        return;
    }
    if (caption == "선택하세요") {
        ShowMessageBox("그룹을 선택해 주십시오.");
        return;
    }
    if (edtPhoneNum->text().isEmpty()) {
        ShowMessageBox("휴대폰 번호를 입력해 주십시오.");
        return;
    }
    if (EditMode == 1)
        ModifyCustomer();
    else
        RegisterCustomer();
    // The usage code is sent after either call, whatever its reply.
    SendUsageCode("31425");
}

void TfLMSCustomMod::RegisterCustomer() {
    // The group number is found from the picker's caption through GroupNumbers, so LoadGroups must
    // have filled both.
    const std::string groupNo = GroupNoOfCaption(popGroupList, GroupNumbers);
    const TServiceReply reply =
        CallService(kCustomerAddService, CustomerAddRequest(UserID, edtPhoneNum->text().toStdString(),
                                                            edtMemo->text().toStdString(), groupNo));
    if (reply.Success()) {
        ShowMessageBox("등록되었습니다.");
        SetModalResult(1);
    }
}

void TfLMSCustomMod::ModifyCustomer() {
    const TServiceReply reply = CallService(
        kCustomerModifyService, CustomerModifyRequest(UserID, GroupNo, edtPhoneNum->text().toStdString(),
                                                      edtMemo->text().toStdString(), SeqNo));
    if (reply.Success()) {
        ShowMessageBox("수정되었습니다.");
        SetModalResult(1);
    }
}

} // namespace kwo
