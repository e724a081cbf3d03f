// What the program takes as a picture: JPEG and PNG files that decode whole, of every kind the
// encoders make; a file cut short, with damaged data or asking more of the decoder than a picture
// may is refused, and a file is read only when it is within its limit.
#include "library/Lib.Picture.h"

#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kwo {
namespace {

using test::CraftedJpegBytes;
using test::JpegBytes;
using test::PngBytes;
using test::WithChangedBytes;

// The PNG with the size its header declares changed (its checksum made anew), the data left as it
// was.
std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17)); // type and fields
    for (int i = 0; i < 4; ++i)
        png[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
    return png;
}

struct TNamedPicture {
    std::string Name;
    std::string Bytes;
};

std::vector<TNamedPicture> WholePictures() {
    return {
        {"jpeg", JpegBytes()},
        {"progressive jpeg", JpegBytes({.Progressive = true})},
        {"grey jpeg", JpegBytes({.Width = 333, .Height = 17, .Grey = true})},
        {"one-pixel jpeg", JpegBytes({.Width = 1, .Height = 1})},
        {"png", PngBytes()},
        {"png with alpha", PngBytes({.Channels = 4})},
        {"grey png", PngBytes({.Width = 333, .Height = 17, .Channels = 1})},
        {"16-bit png", PngBytes({.BitDepth = 16})},
        {"interlaced png", PngBytes({.Interlaced = true})},
        {"interlaced one-pixel png", PngBytes({.Width = 1, .Height = 1, .Interlaced = true})},
    };
}

TEST(Picture, EveryKindOfWholePictureDecodes) {
    for (const auto& [name, bytes] : WholePictures()) {
        EXPECT_EQ(CheckPicture(bytes), TPictureRead::Ok) << name;
        // What follows the picture's end is not the picture's (some cameras append their own data).
        EXPECT_EQ(CheckPicture(bytes + std::string(1000, '\0')), TPictureRead::Ok) << name;
    }
}

TEST(Picture, ACutOrDamagedPictureIsRefused) {
    for (const auto& [name, bytes] : WholePictures()) {
        if (bytes.size() < 2000)
            continue;
        const std::size_t size = bytes.size();
        const struct {
            const char* damage;
            std::string bytes;
        } cases[] = {
            {"cut to a third", bytes.substr(0, size / 3)},
            {"cut to two thirds", bytes.substr(0, size * 2 / 3)},
            {"last byte missing", bytes.substr(0, size - 1)},
            {"200 bytes changed in the middle", WithChangedBytes(bytes, size / 2, 200)},
            {"200 bytes changed further on", WithChangedBytes(bytes, size * 3 / 4, 200, 5)},
        };
        for (const auto& c : cases)
            EXPECT_EQ(CheckPicture(c.bytes), TPictureRead::Damaged) << name << ", " << c.damage;
    }
}

TEST(Picture, OnlyJpegAndPngAreTaken) {
    const struct {
        const char* name;
        std::string bytes;
        TPictureFormat format;
        TPictureRead check;
    } cases[] = {
        {"nothing", "", TPictureFormat::Unknown, TPictureRead::WrongFormat},
        {"a GIF", "GIF89a\x01\x00\x01\x00", TPictureFormat::Unknown, TPictureRead::WrongFormat},
        {"a JPEG's first bytes only", std::string("\xFF\xD8\xFF\xE0", 4), TPictureFormat::Jpeg,
         TPictureRead::Damaged},
        {"a PNG's signature only", std::string("\x89PNG\r\n\x1a\n", 8), TPictureFormat::Png,
         TPictureRead::Damaged},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureFormatOf(c.bytes), c.format) << c.name;
        EXPECT_EQ(CheckPicture(c.bytes), c.check) << c.name;
    }
}

// Files that are valid, or nearly, but would hold the window's thread for seconds and take hundreds
// of MiB before the check could answer; each is refused before that is spent.
TEST(Picture, APictureCostingMoreThanAPictureMayIsRefused) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a JPEG of 570 scans", JpegBytes({.Width = 16, .Height = 16, .ManyScans = true})},
        // One pixel more than 256 MiB holds at 4 bytes a pixel.
        {"a JPEG too large to draw", JpegBytes({.Width = 8193, .Height = 8192, .Grey = true, .Plain = true})},
        {"a PNG too large to draw", PngBytes({.Width = 8193, .Height = 8192, .Channels = 1, .Plain = true})},
        // Within 4 bytes a pixel, but 8 of 16-bit samples: 256 MiB and a row more to inflate.
        {"a PNG of 16-bit samples too large to decode",
         WithPngSize(PngBytes({.Width = 1, .Height = 1, .Channels = 4, .BitDepth = 16}), 8192, 4097)},
        // 384 MiB of coefficients, then 460 passes over a million blocks each, in 450 KB.
        {"a progressive JPEG of 8192 x 8192 and 460 scans of end-of-band runs", CraftedJpegBytes()},
        {"the same in four components", CraftedJpegBytes({.Components = 4})},
        // Within the memory a picture may take, but each of its scans, of no data, a pass over
        // 560,000 blocks: in 5 KB.
        {"an arithmetic-coded JPEG of 480 empty scans",
         CraftedJpegBytes(
             {.Width = 6000, .Height = 6000, .Components = 1, .Scans = 480, .Arithmetic = true})},
        // 1,280 MiB of coefficients declared in under 200 bytes.
        {"a JPEG of ten components", CraftedJpegBytes({.Components = 10, .Scans = 4, .Arithmetic = true})},
        {"a JPEG of five small components",
         CraftedJpegBytes({.Width = 16, .Height = 16, .Components = 5, .Scans = 5})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckPicture(c.bytes), TPictureRead::TooComplex) << c.name;
    // The same kinds of file within the bounds are whole pictures.
    EXPECT_EQ(CheckPicture(CraftedJpegBytes({.Width = 64, .Height = 64, .Scans = 20})), TPictureRead::Ok);
    EXPECT_EQ(CheckPicture(CraftedJpegBytes(
                  {.Width = 64, .Height = 64, .Components = 4, .Scans = 20, .Arithmetic = true})),
              TPictureRead::Ok);
    // At the drawing limit it is taken.
    EXPECT_EQ(CheckPicture(PngBytes({.Width = 8192, .Height = 8192, .Channels = 1, .Plain = true})),
              TPictureRead::Ok);
}

// A 12-megapixel photograph, progressive and with no colour subsampling (the most a real photograph
// of that size asks of the decoder), is a picture like any other.
TEST(Picture, AnHonestLargeProgressivePhotographIsTaken) {
    EXPECT_EQ(
        CheckPicture(JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true, .FullChroma = true})),
        TPictureRead::Ok);
}

TEST(Picture, AFileIsTakenWhenItIsAWholePictureOfAnAcceptedFormatWithinItsLimit) {
    test::TempFolder folder;
    const std::string jpeg = JpegBytes(), png = PngBytes();
    folder.Write("photo.jpg", jpeg);
    folder.Write("named-as-jpeg.jpg", png);
    folder.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 3));
    folder.Write("text.jpg", "hello");
    const std::int64_t limit = static_cast<std::int64_t>(jpeg.size());
    const struct {
        std::string path;
        std::int64_t limit;
        TPictureRead read;
    } cases[] = {
        {folder.File("photo.jpg"), limit, TPictureRead::Ok},
        {folder.File("photo.jpg"), limit - 1, TPictureRead::TooLarge},
        {folder.File("named-as-jpeg.jpg"), limit * 10, TPictureRead::WrongFormat},
        {folder.File("cut.jpg"), limit, TPictureRead::Damaged},
        {folder.File("text.jpg"), limit, TPictureRead::WrongFormat},
        {folder.File("missing.jpg"), limit, TPictureRead::Unreadable},
        {folder.Path(), limit, TPictureRead::Unreadable},
    };
    for (const auto& c : cases) {
        std::string bytes = "old";
        EXPECT_EQ(ReadPictureFile(c.path, c.limit, {TPictureFormat::Jpeg}, bytes), c.read) << c.path;
        EXPECT_EQ(bytes, c.read == TPictureRead::Ok ? jpeg : "") << c.path;
    }
    std::string bytes;
    EXPECT_EQ(ReadPictureFile(folder.File("named-as-jpeg.jpg"), limit * 10,
                              {TPictureFormat::Jpeg, TPictureFormat::Png}, bytes),
              TPictureRead::Ok);
    EXPECT_EQ(bytes, png);
}

TEST(Picture, ARefusalOfTheFilesContentNamesTheFile) {
    const TPictureTexts texts{"읽을 수 없음", "형식이 다름", "너무 큼"};
    const struct {
        TPictureRead check;
        std::string text;
    } cases[] = {
        {TPictureRead::Ok, ""},
        {TPictureRead::Unreadable, "읽을 수 없음"},
        {TPictureRead::TooLarge, "너무 큼"},
        {TPictureRead::WrongFormat, "형식이 다름\n(사진.jpg)"},
        {TPictureRead::Damaged, "사진 파일이 손상되어 첨부할 수 없습니다.\n(사진.jpg)"},
        {TPictureRead::TooComplex, "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.\n(사진.jpg)"},
        {TPictureRead::NoJpegDecoder,
         "사진을 확인하는 데 필요한 libjpeg 라이브러리를 불러올 수 없어 첨부할 수 없습니다.\n(사진.jpg)"},
        {TPictureRead::NoPngDecoder,
         "사진을 확인하는 데 필요한 libpng 라이브러리를 불러올 수 없어 첨부할 수 없습니다.\n(사진.jpg)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureRefusalText(c.check, "/home/shop/사진.jpg", texts), c.text);
}

// A broken installation: the picture is refused saying so, not called damaged.
TEST(Picture, APictureIsRefusedSayingSoWhenItsDecoderCannotBeLoaded) {
    test::TempFolder folder;
    folder.Write("photo.jpg", JpegBytes());
    folder.Write("photo.png", PngBytes());
    folder.Write("lib/" KWO_JPEG_SONAME, "");
    folder.Write("lib/" KWO_PNG16_SONAME, "");
    const auto told = [&](const std::string& file, bool broken) {
        std::vector<std::string> argv = {KWO_PICTURE_PROBE, folder.File(file)};
        if (broken)
            argv.insert(argv.begin(), {"/usr/bin/env", "LD_LIBRARY_PATH=" + folder.File("lib")});
        const test::TProgramRun run = test::RunProgram(argv);
        EXPECT_EQ(run.code, 0) << file;
        return run.out;
    };
    EXPECT_EQ(told("photo.jpg", false), "taken");
    EXPECT_EQ(told("photo.png", false), "taken");
    EXPECT_EQ(
        told("photo.jpg", true),
        "사진을 확인하는 데 필요한 libjpeg 라이브러리를 불러올 수 없어 첨부할 수 없습니다.\n(photo.jpg)");
    EXPECT_EQ(
        told("photo.png", true),
        "사진을 확인하는 데 필요한 libpng 라이브러리를 불러올 수 없어 첨부할 수 없습니다.\n(photo.png)");
}

} // namespace
} // namespace kwo
