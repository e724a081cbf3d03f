/*
 * Keeps the installed dialogs in an atomic pointer; while it is null, MessageDialogs returns a
 * fallback that writes each text to standard error and never waits for input.
 */
#include "library/IMessageDialogs.h"

#include <atomic>
#include <cstdio>

namespace kwo {
namespace {

class FallbackDialogs final : public IMessageDialogs {
public:
    void ShowMessageBox(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    int AskMessageBox(const std::string& caption, const std::string& text, int) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        // Every question is answered "no", so a caller asking before installation takes its
        // declining path.
        return mrNo;
    }
    int ShowCertificationDialog(const std::string&, const std::string& text, const std::string&,
                                const std::string&, const std::string&, int) override {
        std::fprintf(stderr, "%s\n", text.c_str());
        // 0 reports the code as not accepted.
        return 0;
    }
};

FallbackDialogs gFallback;
std::atomic<IMessageDialogs*> gDialogs{nullptr};

} // namespace

IMessageDialogs& MessageDialogs() {
    IMessageDialogs* d = gDialogs.load();
    return d ? *d : gFallback;
}

void SetMessageDialogs(IMessageDialogs* dialogs) {
    gDialogs.store(dialogs);
}

} // namespace kwo
