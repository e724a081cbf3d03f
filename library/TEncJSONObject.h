#pragma once
// A JSON object bound to a file: the data files (setting.cfg, metaData.cfg, menuList.cfg) and the
// updater's download list. It reads its file plain or packed and always writes it packed, with the
// process-wide packing key. The files are text in CP949, as the program has always written them; a
// file that starts with a UTF-8 byte-order mark is read as UTF-8.
#include "library/Lib.JSON.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kwo {

class TEncJSONObject : public TJSONObject {
public:
    // An empty object bound to no file.
    TEncJSONObject() = default;
    // TEncJSONObject.Create: the file's content, or an empty object when the name is empty or the
    // file is missing. Raises JSONException when the text is not a JSON object and ELZOError when a
    // packed file's block is damaged.
    explicit TEncJSONObject(const std::string& fileName);
    // TEncJSONObject.CreateDefault: as above, but a missing file gives `defaultText` parsed (and
    // FileName stays empty).
    TEncJSONObject(const std::string& fileName, std::string_view defaultText);
    static TEncJSONObject CreateDefault(const std::string& fileName, std::string_view defaultText) {
        return TEncJSONObject(fileName, defaultText);
    }

    // Writes the one-line JSON text and CR LF, packed, replacing the file. The program's callers do
    // not look at the result; it is true when the file was written.
    bool SaveToFile(const std::string& fileName) const;
    bool Save() const { return SaveToFile(FileName); }

    // The file the object was loaded from; empty when it came from a default text.
    std::string FileName;
    // 1 when the file was packed (kind 1 or 2); kept, never consulted.
    std::uint8_t WasPacked = 0;

private:
    void Load(const std::string& fileName, const std::string_view* defaultText);
};

} // namespace kwo
