/*
 * Installs itself as the file chooser for its lifetime and answers OpenFile and SaveFile through
 * Take, which consumes the next scripted choice. Choices still scripted when it is destroyed fail
 * the test.
 */
#include "tests/support/ScriptedFileChooser.h"

#include <gtest/gtest.h>

namespace kwo::test {

ScriptedFileChooser::ScriptedFileChooser() {
    SetFileChooser(this);
}

ScriptedFileChooser::~ScriptedFileChooser() {
    SetFileChooser(nullptr);
    for (const Expected& e : FExpected)
        ADD_FAILURE() << "expected file " << (e.Save ? "save" : "open") << " never asked for: " << e.Answer;
}

ScriptedFileChooser& ScriptedFileChooser::ExpectOpen(std::string answer, std::function<void()> whileAsked) {
    FExpected.push_back({false, std::move(answer), std::move(whileAsked)});
    return *this;
}

ScriptedFileChooser& ScriptedFileChooser::ExpectSave(std::string answer) {
    FExpected.push_back({true, std::move(answer), {}});
    return *this;
}

std::string ScriptedFileChooser::Take(bool save, const TFileChoice& choice) {
    // Every request is recorded, whether it is answered or not.
    FAsked.push_back(choice);
    const char* kind = save ? "save" : "open";
    if (FExpected.empty()) {
        ADD_FAILURE() << "unexpected file " << kind << ": " << choice.Caption;
        return {};
    }
    // The entry is copied before pop_front, since its answer and callback are needed afterwards.
    const Expected e = FExpected.front();
    FExpected.pop_front();
    // A choice of the wrong kind is still consumed and is answered as cancelled with an empty
    // path.
    if (e.Save != save) {
        ADD_FAILURE() << "expected file " << (e.Save ? "save" : "open") << ", got " << kind << ": "
                      << choice.Caption;
        return {};
    }
    // The callback runs inside the call, before the answer returns, while the code under test is
    // still waiting. Save expectations carry no callback.
    if (e.WhileAsked)
        e.WhileAsked();
    return e.Answer;
}

std::string ScriptedFileChooser::OpenFile(const TFileChoice& choice) {
    return Take(false, choice);
}

std::string ScriptedFileChooser::SaveFile(const TFileChoice& choice) {
    return Take(true, choice);
}

} // namespace kwo::test
