#pragma once
// The picture reader's own work: decoding a picture from outside whole, with the decoders (libjpeg,
// libpng) opened the first time, and drawing the small picture a screen shows from it in the same
// pass. Only the reader program runs this (kwo-picture-reader), never the program itself: what a
// crafted file makes a decoder spend stays in that process, under its caps.
#include "library/Lib.Picture.h"

#include <string_view>

namespace kwo {

// Opens the decoders ahead of the first picture; a decoder that cannot be opened is said when a
// picture needs it.
void LoadPictureDecoders();

// The size a picture of `width` x `height` is drawn at in `box`: its own when it fits, else as
// large as fits with its proportions kept; 0 x 0 for an empty box.
TPictureBox ShownSize(std::uint64_t width, std::uint64_t height, TPictureBox box);

// Ok when the bytes decode whole as the JPEG or PNG picture they start as: every scan of every
// line, with no data missing, damaged or left over, within kPictureDecodedLimit and at a cost a
// picture may have (a crafted file of a few bytes can ask the decoder for seconds and hundreds of
// MiB; it is refused before that is spent). WrongFormat for any other format. A picture taken has
// its own size in `width` and `height` and, for a box that is not empty, its small picture drawn
// in `shown` (ShownSize of it, each pixel the average of the picture's pixels it covers).
TPictureRead DecodePicture(std::string_view bytes, TPictureBox box, std::uint32_t& width,
                           std::uint32_t& height, TShownPicture& shown);

} // namespace kwo
