#include "shell/AccountPages.h"

#include "shell/uIDSearch.h"
#include "shell/uJoinMember.h"
#include "shell/uMain.h"
#include "shell/uPWSearch.h"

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
