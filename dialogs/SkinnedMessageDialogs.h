#pragma once
// The message dialogs KWO installs at start: each call creates its skinned form, shows it modally
// (without the dimming backdrop), frees it and returns. One such form exists at a time.
#include "library/IMessageDialogs.h"

namespace kwo {

class TSkinnedMessageDialogs final : public IMessageDialogs {
public:
    void ShowMessageBox(const std::string& text) override;
    int AskMessageBox(const std::string& caption, const std::string& text, int buttons) override;
    // Checks the code on gSession.WebProtocol under the service base URL setting.
    int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                const std::string& companyNo, const std::string& senderPhone,
                                const std::string& requestId, int seconds) override;
};

// The form shown now (a TfMessage or TfLMSMessage), or nullptr.
class TvkForm;
TvkForm* ShownMessageForm();

} // namespace kwo
