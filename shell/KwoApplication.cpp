#include "shell/KwoApplication.h"

#include "library/IMessageDialogs.h"

namespace kwo {

void ShowApplicationException(const std::exception& e) {
    ShowMessageBox(e.what());
}

} // namespace kwo
