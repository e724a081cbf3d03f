/*
 * Maps the login page's account tags to docked pages: 3006 and 3007 build the ID and password
 * searches, which move on through the main window's account forms, and 3005 builds sign-up, which
 * posts window messages. The returned function holds the main window by reference, so that window
 * must outlive it.
 */
#include "shell/account/AccountPages.h"

#include "shell/account/uIDSearch.h"
#include "shell/account/uJoinMember.h"
#include "shell/account/uPWSearch.h"
#include "shell/mainwindow/uMain.h"

namespace kwo {

TOtherAccountPages AccountSearchPages(TfMain& main) {
    return [&main](int tag, bool, QWidget* dock) -> QWidget* {
        auto navigate = [&main](int next) { main.ShowAccountForm(next); };
        if (tag == 3006)
            return new TFIDSearch(navigate, dock);
        if (tag == 3007)
            return new TFPWSearch(navigate, dock);
        if (tag == 3005)
            return new TFJoinMember([&main](std::uint32_t msg) { main.PostWindowMessage(msg); }, dock);
        return nullptr;
    };
}

} // namespace kwo
