#pragma once
// The affiliated service's customer number, typed by a member the service cannot find by its own
// records (the terminal number printed on a sales slip). Answers 1 with the number; 2 when closed.
#include "controls/vkScreen.h"
#include "shell/core/ScreenRegistry.h"

class QLineEdit;

namespace kwo {

class TvkImage;

struct TCustomerNoResult {
    std::string CustomerNo;
};
inline constexpr TScreenId<TNoArgs, TCustomerNoResult> kJoinVelboBizInputScreen{"TfJoinVelboBizInput"};

class TfJoinVelboBizInput : public TvkScreen {
public:
    TfJoinVelboBizInput(TComponent* AOwner, QWidget* AParent);

    std::string CustomerNo;
    TCustomerNoResult Result() const { return {CustomerNo}; }

    TvkImage* imgHead = nullptr;
    TvkImage* imgInput = nullptr;
    QLineEdit* edtCutomNo = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    void btnConfirmClick();
};

} // namespace kwo
