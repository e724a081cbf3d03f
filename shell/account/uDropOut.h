#pragma once
// The withdrawal: the member writes a reason, confirms, and leaves the service. Answers 1 once the
// server took the withdrawal, 2 otherwise.
#include "controls/vkScreen.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenRegistry.h"

class QLabel;
class QPlainTextEdit;

namespace kwo {

// The member's id; answers 1 once the member has left.
struct TDropOutArgs {
    std::string UserId;
};
inline constexpr TScreenId<TDropOutArgs> kDropOutScreen{"TfDropOut"};

class TShellState;
class TvkImage;

class TfDropOut : public TvkScreen {
public:
    TfDropOut(TComponent* AOwner, QWidget* AParent, const TDropOutArgs& args = {});

    std::string UserId;
    TServiceCaller Call = CallSessionService;

    TvkImage* Image1 = nullptr;
    QPlainTextEdit* memMemo = nullptr;
    QLabel* pnlCount = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnDropOut = nullptr;

    void btnConfirmClick();
    void UpdateCounter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The opener's part (my info): the withdrawal over the backdrop for the logged-in member and, when it
// answers 1, the program logged out with no member data left (memory, registry, saved login). The
// dialog's result.
int RunWithdrawal(QWidget* owner, TShellState& shell);

} // namespace kwo
