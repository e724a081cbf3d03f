#pragma once
// Message dialogs for widget tests, scripted in order: each prompt the code under test shows must
// be the next one expected (its text compared exactly) and gets the scripted answer. A prompt
// nobody expected fails the test and answers "no" (0) at once instead of blocking; expectations
// still pending when the object goes fail the test too.
#include "library/IMessageDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace kwo::test {

class ScriptedDialogs final : public IMessageDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedDialogs& ExpectMessage(std::string text);
    ScriptedDialogs& ExpectAsk(std::string text, int answer);
    ScriptedDialogs& ExpectCertification(int answer);

    // Every expectation has been met.
    bool Done() const { return FExpected.empty(); }
    // Texts of every prompt shown, in order.
    const std::vector<std::string>& Shown() const { return FShown; }

    void ShowMessageBox(const std::string& text) override;
    int AskMessageBox(const std::string& caption, const std::string& text, int buttons) override;
    int ShowCertificationDialog(const std::string& caption, const std::string& text,
                                const std::string& companyNo, const std::string& senderPhone,
                                const std::string& requestId, int seconds) override;

private:
    struct Expected {
        std::string kind;
        std::string text;
        int answer = 0;
    };
    int Take(const std::string& kind, const std::string& text);
    std::deque<Expected> FExpected;
    std::vector<std::string> FShown;
};

} // namespace kwo::test
