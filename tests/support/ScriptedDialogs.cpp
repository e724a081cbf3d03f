/*
 * Checks each dialog the code shows against a queue of expectations, filled in order by the
 * chained Expect methods. Every override funnels into Take, which records the text, matches it and
 * gives the scripted answer. The destructor uninstalls the script and fails the test once for each
 * expectation left.
 */
#include "tests/support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace kwo::test {

ScriptedDialogs::ScriptedDialogs(TMode mode) : FMode(mode) {
    SetMessageDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    SetMessageDialogs(nullptr);
    // The script is uninstalled first, then each pending expectation is reported as its own
    // failure.
    for (const Expected& e : FExpected)
        ADD_FAILURE() << "expected " << e.kind << " never shown: " << e.text;
}

ScriptedDialogs& ScriptedDialogs::ExpectMessage(std::string text) {
    FExpected.push_back({"message", std::move(text), 0});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectAsk(std::string text, int answer) {
    FExpected.push_back({"ask", std::move(text), answer});
    return *this;
}

ScriptedDialogs& ScriptedDialogs::ExpectCertification(int answer) {
    // The text stays empty because a certification prompt is matched by kind alone.
    FExpected.push_back({"certification", {}, answer});
    return *this;
}

int ScriptedDialogs::Take(const std::string& kind, const std::string& text) {
    // Each prompt's text is recorded before matching, so Shown() lists unexpected prompts too.
    FShown.push_back(text);
    // A match needs the front expectation's kind and, except for certification, exactly its text.
    const bool matches = !FExpected.empty() && FExpected.front().kind == kind &&
                         (kind == "certification" || FExpected.front().text == text);
    // On a mismatch, lenient mode leaves the queue untouched, so the expected prompt can still
    // arrive later.
    if (FMode == TMode::Lenient && !matches)
        return UnexpectedAnswer;
    if (FExpected.empty()) {
        ADD_FAILURE() << "unexpected " << kind << ": " << text;
        return 0;
    }
    // Strict mode consumes the front expectation even on a mismatch, so a single wrong prompt does
    // not shift every later comparison.
    Expected e = FExpected.front();
    FExpected.pop_front();
    if (!matches) {
        ADD_FAILURE() << "expected " << e.kind << " \"" << e.text << "\", got " << kind << " \"" << text
                      << "\"";
        return 0;
    }
    return e.answer;
}

void ScriptedDialogs::ShowMessageBox(const std::string& text) {
    // A message has no answer; Take's result is dropped.
    Take("message", text);
}

int ScriptedDialogs::AskMessageBox(const std::string&, const std::string& text, int) {
    return Take("ask", text);
}

int ScriptedDialogs::ShowCertificationDialog(const std::string&, const std::string& text, const std::string&,
                                             const std::string&, const std::string&, int) {
    return Take("certification", text);
}

} // namespace kwo::test
