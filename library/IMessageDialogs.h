#pragma once
// The skinned message dialogs every screen uses instead of system message boxes. The library only
// knows this interface: KWO installs the real dialogs at start, tests install a scripted fake, so
// plain code (the service-call helper, the session) can show a message without drawing.
#include <string>

namespace kwo {

// Button flags of AskMessageBox.
enum MessageButtons : int { mbYes = 1, mbNo = 2, mbOk = 4, mbCancel = 8 };
// Modal results as the dialogs return them.
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

class IMessageDialogs {
public:
    virtual ~IMessageDialogs() = default;
    virtual void ShowMessageBox(const std::string& text) = 0;
    virtual int AskMessageBox(const std::string& caption, const std::string& text, int buttons) = 0;
    // 1 when the server accepted the code typed in, else 0.
    virtual int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                        const std::string& companyNo, const std::string& senderPhone,
                                        const std::string& requestId, int seconds) = 0;
};

// The process-wide dialogs. Until something is installed, messages go to standard error and
// questions are answered "no", so a missing installation never blocks.
IMessageDialogs& MessageDialogs();
// Installs `dialogs` (not owned); nullptr goes back to the fallback.
void SetMessageDialogs(IMessageDialogs* dialogs);

inline void ShowMessageBox(const std::string& text) {
    MessageDialogs().ShowMessageBox(text);
}
inline int AskMessageBox(const std::string& caption, const std::string& text, int buttons) {
    return MessageDialogs().AskMessageBox(caption, text, buttons);
}
inline int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                   const std::string& companyNo, const std::string& senderPhone,
                                   const std::string& requestId, int seconds) {
    return MessageDialogs().ShowCertificationDialog(caption, text, companyNo, senderPhone, requestId,
                                                    seconds);
}

} // namespace kwo
