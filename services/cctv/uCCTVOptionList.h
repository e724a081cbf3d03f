#pragma once
// "CCTV 옵션상품 상세": the options of one purchase of the history, as the opener hands them over.
#include "controls/vkFormBuilders.h"
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"

namespace kwo {

class TCCTVOptionList : public TvkScreen {
public:
    TCCTVOptionList(TComponent* AOwner, QWidget* AParent);

    // The purchase's PROD_LIST; set before the dialog is shown.
    TJSONArray Options;

    TListGrid sgSearchItem;

protected:
    void DoShow() override;
};

} // namespace kwo
