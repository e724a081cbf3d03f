#pragma once
// The one prompt script of the tests: message dialogs scripted in order. Each prompt the code under
// test shows is checked against the next one expected (its text compared exactly) and gets the
// scripted answer. Expectations still pending when the object goes fail the test.
//
// Strict (the default): a prompt nobody expected fails the test and answers 0 ("no") at once
// instead of blocking. Lenient: such a prompt is only recorded and gets `UnexpectedAnswer`; the
// expected ones must still come, in order (for a flow that may show other messages on the way).
//
//     ScriptedDialogs dialogs;
//     dialogs.ExpectAsk("메모를 삭제하시겠습니까?", mrYes).ExpectMessage("삭제되었습니다.");
#include "library/IMessageDialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace kwo::test {

class ScriptedDialogs final : public IMessageDialogs {
public:
    enum class TMode { Strict, Lenient };

    explicit ScriptedDialogs(TMode mode = TMode::Strict);
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    ScriptedDialogs& ExpectMessage(std::string text);
    ScriptedDialogs& ExpectAsk(std::string text, int answer);
    ScriptedDialogs& ExpectCertification(int answer);

    // Every expectation has been met.
    bool Done() const { return FExpected.empty(); }
    // Texts of every prompt shown, in order (expected or not).
    const std::vector<std::string>& Shown() const { return FShown; }
    // The answer a lenient script gives a prompt it did not expect.
    int UnexpectedAnswer = 0;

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
    TMode FMode;
    std::deque<Expected> FExpected;
    std::vector<std::string> FShown;
};

} // namespace kwo::test
