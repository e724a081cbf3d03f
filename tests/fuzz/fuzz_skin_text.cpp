// The skin module's text resources come from a file anyone can replace: a MSG text in CP949, a
// COLOR text of hex digits, a FONTS text of six fields. Whatever they hold, reading them gives a
// value or raises the conversion error the kit catches; it never faults.
#include "controls/ResourceLib.h"
#include "controls/vkGraphics.h"
#include "library/Lib.CP949.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // As LoadSkinText hands the resource on: converted from the module's code page.
    const std::string text = kwo::Cp949ToUtf8(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        switch (data[0] % 3) {
        case 0:
            (void)text.size(); // MSG: shown as it stands
            break;
        case 1:
            (void)kwo::SkinColorFromText(text);
            break;
        default:
            (void)kwo::SkinFontFromText(text);
        }
    } catch (const std::exception&) {
        // EConvertError: the kit keeps the control's own value.
    }
    (void)kwo::FontStyleFromFlags(text);
    return 0;
}
