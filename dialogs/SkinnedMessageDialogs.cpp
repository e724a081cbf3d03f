/*
 * Shows the program's skinned message and certification forms modally, each one built fresh for
 * the call and destroyed on return. While it runs, ShowForm records the form in a file-level
 * guarded pointer, and other code reaches it through ShownMessageForm.
 */
#include "dialogs/SkinnedMessageDialogs.h"

#include "dialogs/uLMSMessage.h"
#include "dialogs/uMessage.h"
#include "library/Lib.WebProtocol.h"
#include "library/Session.h"

#include <QPointer>
#include <memory>

namespace kwo {

namespace {
// A QPointer, so it reads null once the form it names is destroyed.
QPointer<TvkForm> gShown;

// Holds the form in the unit-level reference while it is shown.
template <class F, class Run> auto ShowForm(std::unique_ptr<F> form, Run&& run) {
    gShown = form.get();
    auto result = run(*form);
    gShown = nullptr;
    return result;
}
} // namespace

// Null when no message form is being shown.
TvkForm* ShownMessageForm() {
    return gShown.data();
}

void TSkinnedMessageDialogs::ShowMessageBox(const std::string& text) {
    // Returns 0 only so that ShowForm has a result to pass back; the value is discarded.
    ShowForm(std::make_unique<TfMessage>(), [&](TfMessage& f) {
        f.ShowText(text);
        return 0;
    });
}

int TSkinnedMessageDialogs::AskMessageBox(const std::string& caption, const std::string& text, int buttons) {
    return ShowForm(std::make_unique<TfMessage>(),
                    [&](TfMessage& f) { return f.Execute(caption, text, buttons); });
}

int TSkinnedMessageDialogs::ShowCertificationDialog(const std::string& caption, const std::string& text,
                                                    const std::string& companyNo,
                                                    const std::string& senderPhone,
                                                    const std::string& requestId, int seconds) {
    auto form =
        std::make_unique<TfLMSMessage>(gSession.WebProtocol.get(), ResourceString(IDS_URL_SERVICE_BASE));
    return ShowForm(std::move(form), [&](TfLMSMessage& f) {
        return f.Execute(caption, text, companyNo, senderPhone, requestId, seconds);
    });
}

} // namespace kwo
