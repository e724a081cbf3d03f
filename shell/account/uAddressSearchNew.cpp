/*
 * Builds the province-and-district address search on the shared base screen. A province picker is
 * filled from the fixed list, and a district picker is filled by a service call each time a
 * province is chosen. The search body takes the typed text and both pickers' captions. The help
 * texts and the field label follow the road or building-name kind, and results from this screen
 * carry no address type.
 */
#include "shell/account/uAddressSearchNew.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "shell/account/AccountInputs.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

TfAddressSearchNew::TfAddressSearchNew(TComponent* AOwner, QWidget* AParent)
    : TAddressSearchBase(AOwner, AParent, "fAddressSearchNew", QSize(648, 687), 212, 130, 262,
                         {122, 497, 200}) {
    TLoadingScope loading(this);
    GivesAddressType = false;
    SetCenteredCaption(btnAddr2, "건물명", -14, TColor(0x333333));
    lbl_si = MakeFormLabel(this, QStringLiteral("lbl_si"), QRect(24, 170, 50, 30), 13, true,
                           QStringLiteral("시도"));
    popSi = MakeDropDown(this, this, "popSi", QRect(76, 170, 190, 30));
    // Starts with an empty caption, so the district picker stays empty until a province is picked.
    FillPicker(popSi, AddressProvinces(), "");
    lbl_sigu = MakeFormLabel(this, QStringLiteral("lbl_sigu"), QRect(290, 170, 60, 30), 13, true,
                             QStringLiteral("시군구"));
    popJi = MakeDropDown(this, this, "popJi", QRect(352, 170, 190, 30));
    lbl_address = MakeFormLabel(this, QStringLiteral("lbl_address"), QRect(24, 212, 104, 32), 13, true);
    // The caption is set before the load, so the picker shows the choice even when the district
    // call fails. An empty value leaves the districts as they were. Anything the load raises, such
    // as ReadDistricts' not-found error, ends in a message box instead of leaving the handler.
    popSi->OnSelectValue = [this](TObject*, int, const std::string& value) {
        popSi->Captions()->SetCaption(value);
        if (!value.empty())
            CatchToMessageBox([&] { LoadDistricts(value); });
    };
    ShowKindTexts(true);
}

std::string TfAddressSearchNew::SearchRequest() const {
    return BuildAddressSearchNewRequest(edtAddr->text().toStdString(), PickerText(popSi), PickerText(popJi),
                                        ByRoad());
}

void TfAddressSearchNew::ShowKindTexts(bool byRoad) {
    if (byRoad) {
        lblAddrExt1->setText(QStringLiteral(
            "찾고자 하는 지역의‘시도명과 시군구명 선택 후 도로명과 건물번호’를 입력해주십시오."));
        lblAddrExt2->setText(
            QStringLiteral("예) 서울특별시 중구 소공로 70 이면 소공로(도로명) 70(건물번호)"));
        lbl_address->setText(QStringLiteral("도로명+건물번호"));
    } else {
        lblAddrExt1->setText(
            QStringLiteral("찾고자 하는 지역의‘시도명과 시군구명 선택 후 건물명’을 입력해주십시오."));
        lblAddrExt2->setText(
            QStringLiteral("예) 서울특별시 중구 중앙우체국 이면 ’서울’및’중구’선택 후’중앙우체국(건물명)’"));
        lbl_address->setText(QStringLiteral("건물명"));
    }
}

void TfAddressSearchNew::LoadDistricts(const std::string& province) {
    // The old districts go first, so a failed or empty reply leaves the picker empty rather than
    // showing another province's list.
    popJi->Items().Clear();
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::ShowUnlessE000;
    const TServiceReply reply = Call(kDistrictListService, BuildDistrictRequest(province), options);
    const std::vector<std::string> districts = ReadDistricts(reply);
    if (districts.empty())
        return;
    // The first district becomes the shown choice, so a reply of A, B, C shows A.
    FillPicker(popJi, districts, districts.front());
}

} // namespace kwo
