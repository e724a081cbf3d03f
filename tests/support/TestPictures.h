#pragma once
// Real pictures for the tests of what the program takes as a picture, made with the JPEG and PNG
// libraries' encoders: a deterministic pattern of gradients and noise, so the compressed data is
// of some length and every part of it matters.
#include <string>

namespace kwo::test {

struct TJpegSpec {
    int Width = 160;
    int Height = 120;
    bool Grey = false;
    bool Progressive = false;
    // Every sample 0x80 (0x8080) instead of the pattern: quick to make at any size.
    bool Plain = false;
    // A progressive file of 570 scans (every coefficient of every component on its own, in three
    // steps of precision): valid, though no encoder makes such a file of its own accord.
    bool ManyScans = false;
    // Every component at full resolution (no chroma subsampling), as some cameras and editors write.
    bool FullChroma = false;
};
std::string JpegBytes(const TJpegSpec& spec = {});

// A progressive JPEG written marker by marker, as no encoder would: a large picture that holds
// nothing but one DC scan and then `Scans` AC scans of end-of-block runs over every block, each
// scan valid and cheap to write, every one costing the decoder a pass over the picture's blocks.
// Arithmetic-coded, the scans hold no coded data at all (the decoder reads zeros without a warning).
struct TCraftedJpegSpec {
    int Width = 8192;
    int Height = 8192;
    int Components = 3; // 1 to 10 (a picture has at most 4)
    int Scans = 460;
    bool Arithmetic = false;
};
std::string CraftedJpegBytes(const TCraftedJpegSpec& spec = {});

struct TPngSpec {
    int Width = 160;
    int Height = 120;
    int Channels = 3; // 1 grey, 3 RGB, 4 RGBA
    int BitDepth = 8; // 8 or 16
    bool Interlaced = false;
    bool Plain = false; // as for a JPEG
};
std::string PngBytes(const TPngSpec& spec = {});

// The bytes with `count` of them from `at` on replaced by others from a fixed seed (each one
// differs from the byte it replaces).
std::string WithChangedBytes(std::string bytes, std::size_t at, std::size_t count, unsigned seed = 1);

} // namespace kwo::test
