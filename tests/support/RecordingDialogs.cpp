/*
 * Records every dialog call as a Prompt, in the order shown. Questions and certification dialogs
 * both take their answers from the front of the one shared `answers` queue.
 */
#include "tests/support/RecordingDialogs.h"

#include <gtest/gtest.h>

namespace kwo::test {

void RecordingDialogs::ShowMessageBox(const std::string& text) {
    prompts.push_back({"message", "", text, 0});
}

int RecordingDialogs::AskMessageBox(const std::string& caption, const std::string& text, int buttons) {
    prompts.push_back({"ask", caption, text, buttons});
    // With the queue empty, the question fails the test and gets mrNo, so the code under test goes
    // on instead of waiting.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << caption << " / " << text;
        return mrNo;
    }
    int a = answers.front();
    answers.pop_front();
    return a;
}

int RecordingDialogs::ShowCertificationDialog(const std::string& caption, const std::string& text,
                                              const std::string&, const std::string&, const std::string&,
                                              int) {
    prompts.push_back({"certification", caption, text, 0});
    // An unscripted certification dialog answers 0 rather than mrNo.
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected certification dialog: " << text;
        return 0;
    }
    int a = answers.front();
    answers.pop_front();
    return a;
}

// Only prompts of kind "message" are kept, in the order shown; questions and certifications are
// left out.
std::vector<std::string> RecordingDialogs::Messages() const {
    std::vector<std::string> out;
    for (const auto& p : prompts)
        if (p.kind == "message")
            out.push_back(p.text);
    return out;
}

} // namespace kwo::test
