// The lenient JSON reader takes every server reply and data file: whatever the bytes, it must
// either give an object or raise JSONException, and what it writes must read back the same.
#include "library/Lib.JSON.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        kwo::TJSONObject object(text);
        for (const auto& key : object.Keys()) {
            (void)object.GetString(key);
            (void)object.OptInt(key);
            try {
                (void)object.GetInt(key);
            } catch (const kwo::JSONException&) {
            }
            try {
                kwo::TJSONArray rows = object.GetJSONArray(key);
                for (int i = 0; i < rows.Length(); ++i)
                    (void)rows.GetString(i);
            } catch (const kwo::JSONException&) {
            }
        }
        std::string written = object.ToString();
        if (!(kwo::TJSONObject(written) == object))
            std::abort();
    } catch (const kwo::JSONException&) {
    }
    return 0;
}
