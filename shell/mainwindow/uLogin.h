#pragma once
// The login page docked in the main window, the main window's own login and logout, and the offer
// to join the affiliated sales-management service. What the login sends and how its reply is read
// and taken over is uLoginModel's; this unit asks the user, opens the screens a reply calls for and
// tells the main window where to go next.
#include "controls/vkForm.h"
#include "shell/mainwindow/uLoginModel.h"

#include <cstdint>
#include <functional>
#include <string>

class QLineEdit;

namespace kwo {

class TfMain;
class TvkImage;
class TvkImgButton;

class TLogin : public TvkForm {
public:
    // The page works for `main`: the session's login values, the merchant data and the screens it
    // opens (password change, terms re-agreement) go through the main window.
    TLogin(TfMain& main, QWidget* parent = nullptr);

    // Set by TfMain.ShowLogin before the page is shown: open the password change once it is up.
    bool OpenPasswordChange = false;

    TvkImage* Image1 = nullptr;
    QLineEdit* edtIdInput = nullptr;
    QLineEdit* edtPwInput = nullptr;
    TvkImgButton* btnLogin = nullptr;
    TvkImgButton* btnJoin = nullptr;
    TvkImgButton* btnIDSearch = nullptr;
    TvkImgButton* btnPWSearch = nullptr;
    TvkImgButton* btnIDSave = nullptr;
    TvkImgButton* btnPWSave = nullptr;

    // The login button: the two empty-field checks, then the request.
    void btnLoginClick();
    // The request with the typed values and the terms flag ("" or "Y"), and everything its reply
    // asks for. Failures raised while the reply is read stop at the default message.
    void SendLogin(const std::string& tulkYn);
    // WM_OPEN_PASSWORD_CHANGE: the typed id becomes the session's and the password change opens.
    void OpenPasswordChangeDialog();

protected:
    void DoShow() override;

private:
    void LoadAutoInfo();
    void SaveAutoInfo();
    // Posted, never sent: the main window frees this page when it goes home.
    void PostToMain(std::uint32_t msg);

    TfMain& Main;
    // The saved values fill the page at its first showing only: showing the window again after a
    // minimise must not overwrite what the user typed.
    bool AutoInfoLoaded = false;
};

// TfMain.Login: the automatic login at start and the re-login after a sign-up. Nothing happens
// when the id or the password is empty. A reply that cannot be read shows the default message.
void MainLogin(TfMain& main, const std::string& id, const std::string& password);

// TfMain.OfferPartnerJoin: asks, then opens TfJoinVelboBiz for the sign-up with the member's data.
void RunPartnerJoinOffer(TfMain& main);

// Wires the login parts into the main window: account page 3001, TfMain.Login and Logout, and the
// automatic login as its last start-up step. Tags other than 3001 go to `otherPages` (the sign-up
// and search pages, when supplied). `clearUrlCache` empties the embedded browser's cache at logout.
using TOtherAccountPages = std::function<QWidget*(int tag, bool openPasswordChange, QWidget* dock)>;
void InstallLoginPages(TfMain& main, TOtherAccountPages otherPages = {},
                       std::function<void()> clearUrlCache = {});

} // namespace kwo
