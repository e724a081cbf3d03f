#pragma once
// A scripted stand-in for the message dialogs: records every message and answers questions from a
// queue. A question nobody scripted fails the test instead of blocking it.
#include "library/IMessageDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace kwo::test {

class RecordingDialogs final : public IMessageDialogs {
public:
    RecordingDialogs() { SetMessageDialogs(this); }
    ~RecordingDialogs() override { SetMessageDialogs(nullptr); }

    struct Prompt {
        std::string kind; // "message", "ask", "certification"
        std::string caption;
        std::string text;
        int buttons = 0;
    };

    std::vector<Prompt> prompts;
    std::deque<int> answers; // for AskMessageBox and ShowCertificationDialog, in order

    void ShowMessageBox(const std::string& text) override;
    int AskMessageBox(const std::string& caption, const std::string& text, int buttons) override;
    int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                const std::string& companyNo, const std::string& senderPhone,
                                const std::string& requestId, int seconds) override;

    // Texts of the plain messages shown so far.
    std::vector<std::string> Messages() const;
};

} // namespace kwo::test
