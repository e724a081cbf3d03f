#pragma once
// The sign-up's address search: by road name and building number, or by parcel-address
// (neighbourhood) name. Answers 1 with the chosen postal code, address line and address type.
#include "shell/account/AddressSearchBase.h"

namespace kwo {

// The chosen postal code, address line and address type go to the sign-up's edits.
inline constexpr TScreenId<TNoArgs, TAddressResult> kAddressSearchScreen{"TfAddressSearch"};

class TfAddressSearch : public TAddressSearchBase {
public:
    TfAddressSearch(TComponent* AOwner, QWidget* AParent);

protected:
    std::string SearchRequest() const override;
    void ShowKindTexts(bool byRoad) override;
};

} // namespace kwo
