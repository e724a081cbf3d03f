#pragma once
// The file chooser every screen asks for a file to open or a place to save to (attachments,
// recipient lists, exports). The program installs one that shows the desktop's file dialog
// (dialogs/QtFileChooser); tests install one that answers from a script given in advance, so no
// test ever waits on a dialog nobody answers.
//
//     std::string path = ChooseFileToOpen("수신자 목록", "Excel (*.xls *.xlsx)");
//     if (path.empty()) return;          // the user cancelled
#include <string>

namespace kwo {

struct TFileChoice {
    std::string Caption;
    // Qt's filter syntax: "엑셀 파일 (*.xls *.xlsx);;모든 파일 (*)".
    std::string Filter;
    // The folder shown first, and for a save the name offered.
    std::string Folder;
    std::string SuggestedName;
};

class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // The chosen path, or "" when the user cancelled.
    virtual std::string OpenFile(const TFileChoice& choice) = 0;
    virtual std::string SaveFile(const TFileChoice& choice) = 0;
};

// The installed chooser; without one every choice is cancelled (nothing can block).
IFileChooser& FileChooser();
void SetFileChooser(IFileChooser* chooser);

inline std::string ChooseFileToOpen(const std::string& caption, const std::string& filter,
                                    const std::string& folder = {}) {
    return FileChooser().OpenFile({caption, filter, folder, {}});
}
inline std::string ChooseFileToSave(const std::string& caption, const std::string& filter,
                                    const std::string& suggestedName, const std::string& folder = {}) {
    return FileChooser().SaveFile({caption, filter, folder, suggestedName});
}

} // namespace kwo
