/*
 * Sets up the road-or-parcel address search on the shared base screen. The second kind button
 * reads as the parcel search. The request body comes from the typed text and the chosen kind, and
 * the two help lines follow the kind.
 */
#include "shell/account/uAddressSearch.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

TfAddressSearch::TfAddressSearch(TComponent* AOwner, QWidget* AParent)
    : TAddressSearchBase(AOwner, AParent, "fAddressSearch", QSize(648, 608), 170, 24, 220, {122, 497, 68}) {
    SetCenteredCaption(btnAddr2, "지번주소", -14, TColor(0x333333));
    ShowKindTexts(true);
}

std::string TfAddressSearch::SearchRequest() const {
    // The text goes out as typed, with no trimming.
    return BuildAddressSearchRequest(edtAddr->text().toStdString(), ByRoad());
}

void TfAddressSearch::ShowKindTexts(bool byRoad) {
    if (byRoad) {
        lblAddrExt1->setText(QStringLiteral("찾고자 하는 지역의 ‘도로명과 건물번호’를 입력해주십시오."));
        lblAddrExt2->setText(QStringLiteral("예) 서울시 중구 소공로 70 이면 소공로(도로명) 70(건물번호)"));
    } else {
        lblAddrExt1->setText(QStringLiteral("찾고자 하는 지역의 ‘동/읍/면’을 입력해주십시오."));
        lblAddrExt2->setText(QStringLiteral("예 : 논현동, 인사동"));
    }
}

} // namespace kwo
