#pragma once
// A file chooser answering from a script given in advance, installed while it lives. Each choice
// the code under test asks for must be the next one scripted (open or save); it gets the scripted
// path ("" is the user cancelling). A choice nobody scripted fails the test and is cancelled;
// choices still scripted when the object goes fail the test too.
//
//     ScriptedFileChooser files;
//     files.ExpectOpen(folder.File("list.xlsx"));
//     files.ExpectSave("");                              // the user cancels the save
//     files.ExpectOpen(path, [&] { WaitUntil(...); });   // the user takes their time to pick
#include "library/IFileChooser.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace kwo::test {

class ScriptedFileChooser final : public IFileChooser {
public:
    ScriptedFileChooser();
    ~ScriptedFileChooser() override;
    ScriptedFileChooser(const ScriptedFileChooser&) = delete;
    ScriptedFileChooser& operator=(const ScriptedFileChooser&) = delete;

    // `whileAsked` runs as the code asks, before the answer: what goes on while the user picks.
    ScriptedFileChooser& ExpectOpen(std::string answer, std::function<void()> whileAsked = {});
    ScriptedFileChooser& ExpectSave(std::string answer);

    // What the code asked with, in order.
    const std::vector<TFileChoice>& Asked() const { return FAsked; }
    bool Done() const { return FExpected.empty(); }

    std::string OpenFile(const TFileChoice& choice) override;
    std::string SaveFile(const TFileChoice& choice) override;

private:
    std::string Take(bool save, const TFileChoice& choice);
    struct Expected {
        bool Save;
        std::string Answer;
        std::function<void()> WhileAsked;
    };
    std::deque<Expected> FExpected;
    std::vector<TFileChoice> FAsked;
};

} // namespace kwo::test
