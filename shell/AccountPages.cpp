/*
 * Gives the account page factory: tag 3006 makes the ID search and 3007 the password search. Any
 * other tag gives null.
 */
#include "shell/AccountPages.h"

#include "shell/uIDSearch.h"
#include "shell/uMain.h"
#include "shell/uPWSearch.h"

namespace kwo {

TOtherAccountPages AccountSearchPages(TfMain& main) {
    // The lambda holds `main` by reference, so `main` must outlive the returned factory.
    return [&main](int tag, bool, QWidget* dock) -> QWidget* {
        auto navigate = [&main](int next) { main.ShowAccountForm(next); };
        if (tag == 3006)
            return new TFIDSearch(navigate, dock);
        if (tag == 3007)
            return new TFPWSearch(navigate, dock);
        return nullptr;
    };
}

} // namespace kwo
