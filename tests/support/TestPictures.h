#pragma once
// Real pictures for the tests of what the program takes as a picture, made with the JPEG and PNG
// libraries' encoders: a deterministic pattern of gradients and noise, so the compressed data is
// of some length and every part of it matters.
#include <cstddef>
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
    // The left half red, the right half blue, in place of the pattern.
    bool Halves = false;
    // Four inks (cyan, magenta, yellow, black), stored inverted as Photoshop writes them.
    bool Cmyk = false;
    // Arithmetic-coded in place of Huffman tables.
    bool Arithmetic = false;
    // Every pixel light and every neighbour dark, in place of the pattern: each block holds its
    // highest frequencies, so every coefficient of it is a decision for an arithmetic decoder.
    bool Checkered = false;
    int Quality = 90;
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
    // How many times the first DC scans are written (again and again over the same coefficients).
    int DcScans = 1;
};
std::string CraftedJpegBytes(const TCraftedJpegSpec& spec = {});

struct TPngSpec {
    int Width = 160;
    int Height = 120;
    int Channels = 3; // 1 grey, 3 RGB, 4 RGBA
    int BitDepth = 8; // 8 or 16
    bool Interlaced = false;
    bool Plain = false; // as for a JPEG
    // The left half red, the right half blue (see-through with an alpha channel), in place of the
    // pattern.
    bool Halves = false;
    // Every row filtered with the Paeth predictor, the costliest to undo.
    bool Paeth = false;
};
std::string PngBytes(const TPngSpec& spec = {});

// A compressed text chunk (zTXt) whose text is `textBytes` of one letter: megabytes packed into
// kilobytes, as libpng and Qt's reader inflate and keep them.
std::string PngTextChunk(std::size_t textBytes);
// The PNG with `count` copies of `chunk` put before its picture data, or after it.
std::string WithPngChunks(const std::string& png, const std::string& chunk, int count, bool beforeData);

// The bytes with `count` of them from `at` on replaced by others from a fixed seed (each one
// differs from the byte it replaces).
std::string WithChangedBytes(std::string bytes, std::size_t at, std::size_t count, unsigned seed = 1);

} // namespace kwo::test
