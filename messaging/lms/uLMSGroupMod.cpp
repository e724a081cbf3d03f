/*
 * Adds a customer group or, in EditMode 1, renames one, showing its current name and customer
 * count. The button sends the matching add or rename request to the group-save service. The dialog
 * closes with modal result 1 only when the service reports success.
 */
#include "messaging/lms/uLMSGroupMod.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/uLMSCustomers.Model.h"

#include "controls/vkFormBuilders.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Service.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

TfLMSGroupMod::TfLMSGroupMod(TComponent* AOwner, QWidget* AParent, const TLMSGroupModArgs& args)
    : TvkScreen(AOwner, AParent, "fLMSGroupMod", {400, 254}), UserID(args.UserID), GroupNo(args.GroupNo),
      GroupName(args.GroupName), CustomerCount(args.CustomerCount), EditMode(args.EditMode) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("그룹 관리"));
    MakeLmsLabel(this, {}, QRect(30, 76, 70, 32), QStringLiteral("고객"), 13, true);
    lblGroupCnt = MakeLmsLabel(this, QStringLiteral("lblGroupCnt"), QRect(104, 76, 200, 32), {});
    MakeLmsLabel(this, {}, QRect(30, 120, 70, 32), QStringLiteral("그룹"), 13, true);
    edtGroupNm = MakeLineEdit(this, QStringLiteral("edtGroupNm"), QRect(104, 120, 266, 32), 20);
    btnMod = MakeFixedPictureButton(this, this, "btnMod", QRect(140, 190, 120, 35), "BT_M_P_120", "등록", -14,
                                    clWhite);
    btnMod->OnClick = [this](TObject*) { btnModClick(); };
}

void TfLMSGroupMod::DoShow() {
    TvkScreen::DoShow();
    // Captions and fields are set on each show from EditMode; update repaints the button with its
    // new caption.
    if (EditMode == 1) {
        btnMod->Captions()->SetCaption("수정");
        edtGroupNm->setText(QString::fromStdString(GroupName));
        lblGroupCnt->setText(QString::fromStdString(CustomerCount));
    } else {
        btnMod->Captions()->SetCaption("등록");
    }
    btnMod->update();
}

void TfLMSGroupMod::btnModClick() {
    const std::string name = edtGroupNm->text().toStdString();
    // An empty name is refused before any service call is made.
    if (name.empty()) {
        ShowMessageBox("그룹명을 입력해 주십시오.");
        return;
    }
    const bool rename = EditMode == 1;
    // Every message the service sends is shown, an empty-result one too.
    const TServiceReply reply =
        CallService(kGroupSaveService,
                    rename ? GroupRenameRequest(UserID, GroupNo, name) : GroupAddRequest(UserID, name));
    // When the request was not transferred, nothing more happens and no usage code is sent. After
    // a transferred reply that reports failure, the dialog stays open but the usage code is still
    // sent.
    if (!reply.Transferred)
        return;
    if (reply.Success()) {
        ShowMessageBox(rename ? "수정되었습니다." : "등록되었습니다.");
        SetModalResult(1);
    }
    SendUsageCode("31423");
}

} // namespace kwo
