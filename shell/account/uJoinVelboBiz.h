#pragma once
// The terms dialog with two uses, by its mode: "2", the login's re-agreement to the program's own
// terms (agreeing answers 1 and the login is sent again); any other mode, the sign-up to the
// affiliated sales-management service: after the member agrees to its terms, the member check
// finds the service's member number (or the member types it) and the sign-up is sent. Answers 1
// after the agreement in mode "2" or a successful sign-up, 2 otherwise; opened through
// kJoinVelboBizScreen (shell/core/ScreenIds.h).
#include "controls/vkScreen.h"
#include "shell/account/TermsAgreement.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/core/ScreenIds.h"

#include <functional>
#include <string>

class QLabel;

namespace kwo {

class TvkImage;

class TfJoinVelboBiz : public TvkScreen {
public:
    TfJoinVelboBiz(TComponent* AOwner, QWidget* AParent, const TJoinVelboBizArgs& args = {});

    // Mode, UserId, Password, CompNo, CompIdx, PhoneNo and UserName as the opener set them.
    TJoinVelboBizArgs Member;

    // Opens a terms page in full (its file and title); the shared web viewer by default, tests record.
    std::function<void(const std::string& path, const std::string& title)> OpenTermsPage;
    // Asks for the customer number (the input over the backdrop by default): the number, or empty
    // when the member closed the input.
    std::function<std::string()> AskCustomerNo;
    TServiceCaller Call = CallSessionService;

    TvkImage* vkImage1 = nullptr;
    QLabel* lblTitle = nullptr;
    TTermsAgreement Terms;
    TvkImgButton* vkImgButton1 = nullptr;

    void btnAgreeClick();
    void btnTermsClick(int tag);
    // The member check, then the sign-up with the number it found or the member typed.
    void CheckMember();
    void SignUp(const std::string& membId);

protected:
    void DoShow() override;

private:
    std::string PagePath(int tag) const;
};

} // namespace kwo
