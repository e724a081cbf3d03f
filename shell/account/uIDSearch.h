#pragma once
// Find ID: the docked page (account page 3006) where a member who cannot log in finds the user ids
// registered to a name and mobile number. Page 0 takes the input, page 1 lists the ids found and
// leads to the login page or the password reset.
#include "controls/vkForm.h"
#include "shell/account/AccountInputs.h"

class QLineEdit;
class QTableWidget;

namespace kwo {

class TfMain;
class TvkImage;
class TvkImgButton;
class TvkPageControl;
class TvkTabSheet;

// Where a docked account page goes next: TfMain::ShowAccountForm with the page's tag.
using TAccountNavigate = std::function<void(int tag)>;

class TFIDSearch : public TvkForm {
public:
    TFIDSearch(TAccountNavigate navigate, QWidget* parent = nullptr);

    TvkPageControl* vkPageControl1 = nullptr;
    TvkImage* Image1 = nullptr;
    QLineEdit* edtName = nullptr;
    TPhoneInput Phone;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnCancel = nullptr;
    TvkImage* Image2 = nullptr;
    QTableWidget* gridIDResult = nullptr;
    TvkImgButton* btnLogin = nullptr;
    TvkImgButton* btnPwSearch = nullptr;

    void btnConfirmClick();

protected:
    void DoShow() override;

private:
    void Go(int tag);
    TAccountNavigate Navigate;
};

// Shared by the two search pages: the 1024 x 704 white page named `name`, hidden until docked, with
// its two tab-less pages.
struct TSearchPages {
    TvkPageControl* Pages = nullptr;
    TvkTabSheet* Input = nullptr;
    TvkTabSheet* Result = nullptr;
};
TSearchPages MakeSearchPages(TvkForm* form, const char* name);
// The page's box picture at its place on a sheet.
TvkImage* MakeSearchBox(TvkForm* form, QWidget* sheet, const char* name, const char* picture);
// A place inside the box picture, from the box's top-left corner.
QRect InSearchBox(int left, int top, int width, int height);
// Shows the sheets white and the input page, after the skin.
void ShowSearchPages(TvkForm* form, const TSearchPages& pages);
// Leaves a docked page for another account page: asks the main window, then frees this page once
// its click has returned.
void LeaveAccountPage(QWidget* page, const TAccountNavigate& navigate, int tag);

} // namespace kwo
