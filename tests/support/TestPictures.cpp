/*
 * Makes pictures for decoder tests. JpegBytes and PngBytes encode pixels through libjpeg and
 * libpng. CraftedJpegBytes writes a progressive JPEG by hand, so its scan count and shape are
 * whatever the spec asks. The remaining functions insert PNG chunks into, or change bytes of, a
 * finished file. Pixels come from Sample, fixed colour halves, a checkerboard or a flat 0x80;
 * every noise seed is fixed, so the same spec yields the same pixels every call.
 */
#include "tests/support/TestPictures.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace kwo::test {
namespace {

// Sample `c` of pixel (x, y): smooth gradients with noise laid over them.
unsigned Sample(int x, int y, int c, unsigned& noise) {
    // This advances the caller's linear congruential state, so each sample's noise depends on how
    // many samples were drawn before it.
    noise = noise * 1103515245u + 12345u;
    // For example, x=10, y=4, c=0 gives 10*3 + 4*5 + 40/7 = 30 + 20 + 5 = 55 before noise.
    const unsigned base = static_cast<unsigned>(x * (3 + c) + y * (5 - c) + (x * y) / (7 + c));
    // Adds six noise bits (0 to 63) and keeps 16 bits; 8-bit users take only the low byte.
    return (base + ((noise >> 16) & 0x3F)) & 0xFFFF;
}

void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    // png_get_io_ptr returns the std::string registered with png_set_write_fn, which grows with
    // each write.
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to memory, so flushing has nothing to do.
void NoFlush(png_structp) {}

// Entropy-coded bits, most significant first, with a 0x00 after every 0xFF byte and the last byte
// filled with ones, as a JPEG scan holds them.
class TScanBits {
public:
    void Put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            // Bits enter most significant first: for example, Put(5, 3) adds 1, 0, 1.
            FByte = static_cast<unsigned char>(FByte << 1 | ((value >> i) & 1));
            if (++FCount == 8)
                Flush();
        }
    }
    // Puts `count` zero bits at once.
    void Zeros(std::size_t count) {
        // Bits go one at a time only until the byte is aligned. Whole zero bytes are then appended
        // directly, since a zero byte never needs stuffing.
        for (; count > 0 && FCount != 0; --count)
            Put(0, 1);
        FBytes.append(count / 8, '\0');
        Put(0, static_cast<int>(count % 8));
    }
    std::string Take() {
        // The last partial byte is padded with ones; if that makes 0xFF, Flush stuffs it as well.
        while (FCount != 0)
            Put(1, 1);
        return std::move(FBytes);
    }

private:
    void Flush() {
        FBytes.push_back(static_cast<char>(FByte));
        // The 0x00 after a 0xFF data byte keeps it from being read as a marker.
        if (FByte == 0xFF)
            FBytes.push_back('\0');
        FByte = 0;
        FCount = 0;
    }
    std::string FBytes;
    unsigned char FByte = 0;
    int FCount = 0;
};

void PutMarker(std::string& out, unsigned char marker, const std::string& body) {
    // The length counts its own two bytes but not the 0xFF and marker bytes: a 65-byte body gives
    // 67.
    const std::size_t length = body.size() + 2;
    out +=
        {'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    out += body;
}

std::string Be16(int value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

// A scan header over the components `first` to `last` (ids from 1) with the band Ss..Se and
// both tables 0.
std::string ScanHeader(int first, int last, int ss, int se) {
    // The header is the component count, each id with table byte 0, then Ss, Se, and a zero byte
    // for both approximation bits. For example, ScanHeader(1, 3, 0, 0) gives 3, 1,0, 2,0, 3,0, 0,
    // 0, 0.
    std::string body(1, static_cast<char>(last - first + 1));
    for (int c = first; c <= last; ++c)
        body += {static_cast<char>(c), '\0'};
    body += {static_cast<char>(ss), static_cast<char>(se), '\0'};
    return body;
}

} // namespace

std::string JpegBytes(const TJpegSpec& spec) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(spec.Width);
    info.image_height = static_cast<JDIMENSION>(spec.Height);
    // Grey wins over Cmyk when both are set.
    info.input_components = spec.Grey ? 1 : spec.Cmyk ? 4 : 3;
    info.in_color_space = spec.Grey ? JCS_GRAYSCALE : spec.Cmyk ? JCS_CMYK : JCS_RGB;
    // jpeg_set_defaults resets quality, sampling and coding choices, so every spec setting is
    // applied after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, spec.Quality, TRUE);
    info.arith_code = spec.Arithmetic ? TRUE : FALSE;
    // Sampling of 1x1 for every component keeps chroma at full resolution.
    if (spec.FullChroma)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (spec.Progressive)
        jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> scans;
    // There are three successive-approximation passes, with Al going 2, 1, 0 and each refinement's
    // Ah equal to the previous Al. Each pass has one DC scan over all components, then one AC scan
    // per component for each coefficient 1 to 63. Three components thus make 3 * (1 + 3*63) = 570
    // scans.
    if (spec.ManyScans) {
        const int components = info.input_components;
        for (int step : {0, 1, 2}) {
            const int ah = step == 0 ? 0 : 3 - step, al = 2 - step;
            jpeg_scan_info dc{};
            dc.comps_in_scan = components;
            for (int c = 0; c < components; ++c)
                dc.component_index[c] = c;
            dc.Ah = ah;
            dc.Al = al;
            scans.push_back(dc);
            for (int c = 0; c < components; ++c)
                for (int k = 1; k < 64; ++k) {
                    jpeg_scan_info ac{};
                    ac.comps_in_scan = 1;
                    ac.component_index[0] = c;
                    ac.Ss = k;
                    ac.Se = k;
                    ac.Ah = ah;
                    ac.Al = al;
                    scans.push_back(ac);
                }
        }
        // `scans` lives until the function returns, past jpeg_finish_compress, so this pointer
        // stays valid for the whole compression.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    // One row buffer is reused for every line. It starts at 0x80, so a Plain picture stays
    // mid-grey throughout.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(spec.Width * info.input_components), 0x80);
    // Red and blue: as RGB, and as the inverted inks Photoshop stores (no cyan, all magenta and
    // yellow, no black; all cyan and magenta).
    static constexpr JSAMPLE kRgbHalves[2][4] = {{0xFF, 0, 0, 0}, {0, 0, 0xFF, 0}};
    static constexpr JSAMPLE kCmykHalves[2][4] = {{0xFF, 0, 0, 0xFF}, {0, 0, 0xFF, 0xFF}};
    unsigned noise = 7;
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < spec.Width && !spec.Plain; ++x)
            for (int c = 0; c < info.input_components; ++c)
                row[static_cast<std::size_t>(x * info.input_components + c)] =
                    spec.Halves      ? (spec.Cmyk ? kCmykHalves : kRgbHalves)[x >= spec.Width / 2][c]
                    : spec.Checkered ? static_cast<JSAMPLE>((x + y + c) % 2 ? 0x7B : 0x85)
                                     : static_cast<JSAMPLE>(Sample(x, y, c, noise) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the buffer that jpeg_mem_dest allocated is freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

std::string CraftedJpegBytes(const TCraftedJpegSpec& spec) {
    // Starts with the start-of-image marker, then quantization table 0, 8-bit, holding 64 ones.
    std::string out("\xFF\xD8", 2);
    PutMarker(out, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
    // The frame is 8-bit precision, big-endian height and width, and the component count. Each
    // component follows with 1x1 sampling and quantization table 0.
    std::string frame = "\x08" + Be16(spec.Height) + Be16(spec.Width) + static_cast<char>(spec.Components);
    for (int c = 1; c <= spec.Components; ++c)
        frame += {static_cast<char>(c), '\x11', '\0'};
    // A progressive frame, Huffman-coded or arithmetic-coded as the spec asks.
    PutMarker(out, spec.Arithmetic ? 0xCA : 0xC2, frame);
    if (!spec.Arithmetic) {
        // DC: the one code "0" for a difference of nothing. AC: end-of-block runs of every length
        // class (EOB0 to EOB14), four bits each.
        std::string dc = std::string(1, '\0') + '\1' + std::string(15, '\0') + '\0';
        std::string ac = std::string("\x10", 1) + std::string(3, '\0') + '\x0F' + std::string(12, '\0');
        for (int r = 0; r <= 14; ++r)
            ac.push_back(static_cast<char>(r << 4));
        PutMarker(out, 0xC4, dc + ac);
    }
    // Counts the 8x8 blocks covering each component, all sampled 1x1: 20x10 gives 3*2 = 6.
    const std::size_t blocks = static_cast<std::size_t>((spec.Width + 7) / 8) * ((spec.Height + 7) / 8);
    // The DC scans, as many times over as asked: at most four components a scan.
    for (int repeat = 0; repeat < spec.DcScans; ++repeat)
        for (int first = 1; first <= spec.Components; first += 4) {
            const int last = std::min(first + 3, spec.Components);
            PutMarker(out, 0xDA, ScanHeader(first, last, 0, 0));
            if (!spec.Arithmetic) {
                TScanBits bits;
                // Every block's DC difference is the one-bit code 0, so the scan is one zero bit
                // per block for each component in it.
                bits.Zeros(blocks * static_cast<std::size_t>(last - first + 1));
                out += bits.Take();
            }
        }
    for (int scan = 0; scan < spec.Scans; ++scan) {
        // AC scans cycle through the components: scan 0 takes component 1, scan 1 takes component
        // 2, and so on.
        const int component = 1 + scan % spec.Components;
        PutMarker(out, 0xDA, ScanHeader(component, component, 1, 63));
        // Arithmetic scans get a header only, with no coded data.
        if (spec.Arithmetic)
            continue;
        TScanBits bits;
        for (std::size_t left = blocks; left > 0;) {
            // Runs are capped at 32767, the most that class 14 can state: 16384 plus 14 extra bits
            // of up to 16383.
            const std::size_t run = std::min<std::size_t>(left, 32767);
            int r = 0;
            // r is the largest class with 2^r <= run. For example, 1000 gives r = 9, written as
            // four bits, then 1000 - 512 = 488 in nine bits.
            while ((std::size_t(2) << r) <= run)
                ++r;
            bits.Put(static_cast<unsigned>(r), 4);
            bits.Put(static_cast<unsigned>(run - (std::size_t(1) << r)), r);
            left -= run;
        }
        out += bits.Take();
    }
    // Ends with the end-of-image marker.
    out += "\xFF\xD9";
    return out;
}

std::string PngBytes(const TPngSpec& spec) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &bytes, AppendPng, NoFlush);
    const int type = spec.Channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : spec.Channels == 4 ? PNG_COLOR_TYPE_RGBA
                                          : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, static_cast<png_uint_32>(spec.Width), static_cast<png_uint_32>(spec.Height),
                 spec.BitDepth, type, spec.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (spec.Paeth)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info(png, info);
    // 16-bit samples take two bytes, most significant first, as PNG stores them.
    const std::size_t sampleBytes = spec.BitDepth == 16 ? 2 : 1;
    std::vector<png_byte> image(
        static_cast<std::size_t>(spec.Width) * spec.Height * spec.Channels * sampleBytes, 0x80);
    std::vector<png_bytep> rows;
    unsigned noise = 11;
    for (int y = 0; y < spec.Height; ++y) {
        png_bytep row = image.data() + static_cast<std::size_t>(y) * spec.Width * spec.Channels * sampleBytes;
        rows.push_back(row);
        for (int x = 0; x < spec.Width && !spec.Plain; ++x)
            for (int c = 0; c < spec.Channels; ++c) {
                const bool right = x >= spec.Width / 2;
                // Red, then blue (see-through); grey: black, then white.
                const unsigned half = spec.Channels == 1 ? (right ? 0xFFFF : 0)
                                      : c == 3           ? (right ? 0 : 0xFFFF)
                                               : ((c == 0 && !right) || (c == 2 && right) ? 0xFFFF : 0);
                // A 0xFFFF half becomes 0xFF in 8-bit output through the low-byte cast below.
                const unsigned value = spec.Halves ? half : Sample(x, y, c, noise);
                png_bytep at = row + static_cast<std::size_t>(x * spec.Channels + c) * sampleBytes;
                if (sampleBytes == 2) {
                    at[0] = static_cast<png_byte>(value >> 8);
                    at[1] = static_cast<png_byte>(value);
                } else {
                    at[0] = static_cast<png_byte>(value);
                }
            }
    }
    // With interlacing set, png_write_image produces the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

namespace {

std::string Be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

} // namespace

std::string PngTextChunk(std::size_t textBytes) {
    const std::string text(textBytes, 'A');
    // compressBound leaves room for the worst case; compress2 then sets packedSize to the real
    // size, and the buffer is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), 9);
    packed.resize(packedSize);
    // Type and data: a keyword, its end, the compression method (0, deflate), the text.
    const std::string body = std::string("zTXtComment", 11) + std::string(2, '\0') + packed;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    // The length field leaves out the four type bytes: with 20 packed bytes, the body is 33 and
    // the length 29.
    return Be32(static_cast<std::uint32_t>(body.size() - 4)) + body + Be32(crc);
}

std::string WithPngChunks(const std::string& png, const std::string& chunk, int count, bool beforeData) {
    // The chunks after the signature, each its length, type, data and checksum.
    std::size_t at = 8, firstData = 0, afterData = 0;
    // Each step moves 12 bytes plus the data length; the walk stops once fewer than 8 bytes remain
    // for a header.
    while (at + 8 <= png.size()) {
        const std::size_t length = std::size_t(static_cast<unsigned char>(png[at])) << 24 |
                                   std::size_t(static_cast<unsigned char>(png[at + 1])) << 16 |
                                   std::size_t(static_cast<unsigned char>(png[at + 2])) << 8 |
                                   std::size_t(static_cast<unsigned char>(png[at + 3]));
        const std::string type = png.substr(at + 4, 4);
        // firstData stays on the first IDAT, while afterData moves to the end of each IDAT and so
        // ends after the last.
        if (type == "IDAT" && firstData == 0)
            firstData = at;
        if (type == "IDAT")
            afterData = at + 12 + length;
        at += 12 + length;
    }
    std::string chunks;
    for (int i = 0; i < count; ++i)
        chunks += chunk;
    // `chunk` is inserted count times as given, without reading it.
    const std::size_t where = beforeData ? firstData : afterData;
    return png.substr(0, where) + chunks + png.substr(where);
}

std::string WithChangedBytes(std::string bytes, std::size_t at, std::size_t count, unsigned seed) {
    // The range is clipped at the end of the data.
    for (std::size_t i = at; i < at + count && i < bytes.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // XOR with a value from 1 to 255, never 0, changes every byte in range, and the same seed
        // repeats the same changes.
        const auto change = static_cast<unsigned char>(1 + ((seed >> 16) % 255));
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ change);
    }
    return bytes;
}

} // namespace kwo::test
