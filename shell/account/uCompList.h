#pragma once
// The sign-up's merchant lookup by business registration number: the number in its three parts,
// "조회", one row per merchant record found (a row's "select" picture chooses it), and "신규추가"
// for a number the service does not know. Answers 1 with the chosen record, or with no record and
// the typed number; 2 when closed.
#include "controls/vkGraphics.h"
#include "controls/vkScreen.h"
#include "library/Lib.JSON.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenRegistry.h"

#include <optional>

class QLineEdit;
class QTableWidget;

namespace kwo {

struct TCompListResult {
    std::optional<TJSONObject> SelectedComp; // empty when "신규추가" was used
    std::string CompNo;                      // the typed 10 digits, set by "신규추가"
};
inline constexpr TScreenId<TNoArgs, TCompListResult> kCompListScreen{"TfCompList"};

class TfCompList : public TvkScreen {
public:
    TfCompList(TComponent* AOwner, QWidget* AParent);

    std::optional<TJSONObject> SelectedComp;
    std::string CompNo;
    TCompListResult Result() const { return {SelectedComp, CompNo}; }
    TServiceCaller Call = CallSessionService;

    QLineEdit* edtComp1 = nullptr;
    QLineEdit* edtComp2 = nullptr;
    QLineEdit* edtComp3 = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    QTableWidget* gridComp = nullptr;
    TvkImgButton* btnCompOk = nullptr;

    void btnConfirmClick();
    void RequestCompanyList();
    void btnCompOkClick();
    // A left-button press on a row's "select" cell chooses its record.
    void ChooseRow(int row);
    const TPicture& SelectPicture() const { return FSelectPicture; }

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string TypedNumber() const;
    std::vector<TJSONObject> Records; // the held reply's records, one a row
    TPicture FSelectPicture;
};

} // namespace kwo
