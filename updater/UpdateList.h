#pragma once
// The download list's entries as the updater reads them, and the names it accepts from the list
// and from its command line. Plain code without files or network, so the fuzz targets reach it.
#include "library/Lib.JSON.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// One pending download.
struct TDownLoadList {
    std::int32_t Size = 0;
    bool Extract = false;
    std::string TargetPath; // folder the file is installed into, ending in "/"
    std::string FileName;
    std::string Reserved; // kept for the record's layout; nothing fills it
    std::string DownFileName;
    std::string TempPath;
    std::string PathName; // the entry's "PATH"
    std::string MD5;      // our addition: the list's digest, checked before anything is replaced
};

// A name the list may use for a file or a folder: not empty, no separator, no "..", not absolute.
bool IsSafeListName(std::string_view name);

// The entries of the list's "downloadlist" array, in order, with the folders left empty. An entry
// that lacks a key raises as the JSON reader does. False, with the offending entry in `refused`,
// when any entry names a file or folder outside its place: one such entry makes the list suspect.
bool ReadDownLoadEntries(const TJSONObject& list, std::vector<TDownLoadList>& entries, std::string& refused);

// The program file that a module name of the command line means. KWO names itself "KWO.EXE", as
// the original's program did; ours is the file "KWO", so a final ".exe" in any letter case is
// dropped. Empty when the name is no plain file name of the install folder.
std::string ProgramFileOfModule(std::string_view module);

// True when the bytes begin as a program the system starts: an ELF file or a "#!" script.
bool LooksLikeProgram(std::string_view head);

} // namespace kwo
