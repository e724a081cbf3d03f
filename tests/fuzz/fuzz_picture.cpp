// A picture a user attaches is decoded whole, and drawn small, by the picture reader before it is
// taken: whatever the file holds, the reader answers without fault and within the time and memory
// it allows a picture. The program's side reads the reader's answer as outside input too.
#include "library/Lib.Picture.h"
#include "library/picturereader/PictureDecoding.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::uint32_t width = 0, height = 0;
    kwo::TShownPicture shown;
    (void)kwo::DecodePicture(bytes, {330, 124}, width, height, shown);

    kwo::TPictureAnswer answer({330, 124});
    answer.Feed(bytes);
    kwo::TCheckedPicture picture;
    (void)answer.Take(picture);
    kwo::TPictureRequest request;
    (void)kwo::DecodePictureRequest(bytes, request);
    return 0;
}
