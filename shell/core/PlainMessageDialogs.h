#pragma once
// Plain Qt message boxes for the program until the skinned dialogs are installed: without some
// dialogs the close question would be answered "no" by the library's fallback and the window could
// never be closed.
#include "library/IMessageDialogs.h"

namespace kwo {

class TPlainMessageDialogs final : public IMessageDialogs {
public:
    void ShowMessageBox(const std::string& text) override;
    int AskMessageBox(const std::string& caption, const std::string& text, int buttons) override;
    int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                const std::string& companyNo, const std::string& senderPhone,
                                const std::string& requestId, int seconds) override;
};

} // namespace kwo
