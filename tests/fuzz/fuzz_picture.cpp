// A picture a user attaches is decoded whole before it is taken: whatever the file holds, the check
// answers without fault and within the time and memory it allows a picture.
#include "library/Lib.Picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kwo::CheckPicture(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
