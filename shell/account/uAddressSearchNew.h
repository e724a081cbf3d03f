#pragma once
// The address search within a province and district, by road name and building number or by
// building name; used by my info, the loan application and the card offer. Answers 1 with the
// chosen postal code and address line.
#include "shell/account/AddressSearchBase.h"

namespace kwo {

// The chosen postal code and address line go to the opener's edits.
inline constexpr TScreenId<TNoArgs, TAddressResult> kAddressSearchNewScreen{"TfAddressSearchNew"};

class TvkPopupGrid;

class TfAddressSearchNew : public TAddressSearchBase {
public:
    TfAddressSearchNew(TComponent* AOwner, QWidget* AParent);

    QLabel* lbl_si = nullptr;
    QLabel* lbl_sigu = nullptr;
    QLabel* lbl_address = nullptr;
    TvkPopupGrid* popSi = nullptr;
    TvkPopupGrid* popJi = nullptr;

    // A province chosen: its districts fill the district picker.
    void LoadDistricts(const std::string& province);

protected:
    std::string SearchRequest() const override;
    void ShowKindTexts(bool byRoad) override;
};

} // namespace kwo
