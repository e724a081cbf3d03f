#pragma once
// Pictures a user attaches to what the program sends (an MMS picture, an advice post's picture).
// A picture is taken only when it decodes whole: a file cut short or with damaged data would
// otherwise go out half grey, to every recipient at the merchant's cost, since the decoders fill
// in what is missing and only warn.
//
// The decoders (libjpeg, libpng) are opened the first time a picture is checked, not at every start.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kwo {

enum class TPictureFormat { Unknown, Jpeg, Png };

// The format the bytes start as (the JPEG start-of-image marker and the next marker's first byte,
// the PNG signature), whatever the file's name says.
TPictureFormat PictureFormatOf(std::string_view bytes);

// The most a picture may hold once decoded (4 bytes a pixel, or a PNG's own samples where they
// are more): far past any photograph attached to a message, and past what Qt's reader draws.
inline constexpr std::uint64_t kPictureDecodedLimit = 256u << 20;

enum class TPictureRead {
    Ok,
    Unreadable,
    TooLarge,    // the file is over its limit
    WrongFormat, // not a picture of a format asked for
    Damaged,
    TooComplex, // decoding it would cost more time or memory than a picture may
    NoJpegDecoder,
    NoPngDecoder,
};

// Ok when the bytes decode whole as the JPEG or PNG picture they start as: every scan of every
// line, with no data missing, damaged or left over, within kPictureDecodedLimit and at a cost a
// picture may have (a crafted file of a few bytes can ask the decoder for seconds and hundreds of
// MiB; it is refused before that is spent). WrongFormat for any other format.
TPictureRead CheckPicture(std::string_view bytes);

// Reads the picture at `path` into `bytes` (left empty unless Ok): a regular file of at most
// `limit` bytes (a larger one is refused before it is read), in one of `formats` by its first
// bytes, that decodes whole.
TPictureRead ReadPictureFile(const std::string& path, std::int64_t limit,
                             std::initializer_list<TPictureFormat> formats, std::string& bytes);

// A screen's own texts for the refusals that depend on what it accepts.
struct TPictureTexts {
    const char* Unreadable;
    const char* WrongFormat;
    const char* TooLarge;
};

// The message for a refused picture; empty for Ok. Those about the file's content name the file,
// without its folder, so the user knows which one it was.
std::string PictureRefusalText(TPictureRead check, const std::string& path, const TPictureTexts& texts);

} // namespace kwo
