#pragma once
// The CCTV screen's local settings in DATA/CCTV.ini: the viewer's split ([Common] ScreenType) and the
// per-POS camera assignments ([Settings] Settings0000=POS|CH|CAM|VEC, ...). The file is the one the
// program has always written (ANSI code page, names without regard to letter case), read once and
// written back whole, atomically, after every change. Plain C++: no widgets.
//
//     TCCTVConfig& cfg = TCCTVConfig::Instance();
//     cfg.AddSetting("1", "2", "3", "4");          // Settings%.4d, numbered after the last key
//     for (int i = 0; i < cfg.GetSettingCount(); ++i)
//         use(cfg.GetSettingPos(i), cfg.GetSettingVec(i));
#include "library/Lib.IniFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// The viewer's splits as ScreenType keeps them.
enum TCctvScreenType : int { stNone = -1, st1x1 = 0, st2x1 = 1, st1x2 = 2, st2x2 = 3 };

class TCCTVConfig {
public:
    // The fields of an assignment.
    enum TField : int { fdPos = 0, fdChannel = 1, fdCamera = 2, fdVec = 3 };

    // Reads `fileName` (a missing file reads as empty). A file that is no ini text (zero bytes, or
    // bytes that are not the ANSI code page) reads as empty too, and is kept beside itself as
    // "<name>.damaged" before the first save replaces it.
    explicit TCCTVConfig(std::string fileName);

    // The one instance, over DATA/CCTV.ini of the session's program folder; made on first use (and
    // made again when the session's data folder changed, as it does between tests).
    static TCCTVConfig& Instance();
    static std::string DefaultFileName();

    const std::string& FileName() const { return Ini.FileName(); }
    bool WasDamaged() const { return Damaged; }

    // ScreenType of [Common]; -1 when absent or not a number.
    int GetScreenType() const;
    void SetScreenType(int value);

    int GetSettingCount() const;
    // Whether a field reads back from the file exactly as it was written: not empty, no line break
    // (it would start lines of its own), no "|" or quote (they move or join the fields), no other
    // control character and no blank at either end (trimmed away on reading), and every character
    // in the ANSI code page.
    static bool CanStoreField(std::string_view field);
    // Appends Settings%.4d numbered one after the last key and saves the file. False, with nothing
    // changed or written, when a field cannot be stored faithfully.
    bool AddSetting(const std::string& pos, const std::string& channel, const std::string& camera,
                    const std::string& vec);
    // Field 0-3 of the assignment at `index` (0-based in file order); empty when there is none.
    std::string GetSettingField(int index, int field) const;
    std::string GetSettingPos(int index) const { return GetSettingField(index, fdPos); }
    std::string GetSettingChannel(int index) const { return GetSettingField(index, fdChannel); }
    std::string GetSettingCamera(int index) const { return GetSettingField(index, fdCamera); }
    std::string GetSettingVec(int index) const { return GetSettingField(index, fdVec); }
    // Deletes the assignment at `index` and saves; the new count, or -1 (nothing changed) when the
    // index is out of range.
    int DeleteSetting(int index);
    // Deletes every assignment of recorder `vec` (a recorder deleted on the server) and saves when
    // any went; the number deleted.
    int DeleteSettingsOfVec(const std::string& vec);

private:
    void Save();
    TMemIniFile Ini;
    bool Damaged = false;
    bool DamagedKept = false;
};

} // namespace kwo
