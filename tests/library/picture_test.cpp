// What the program takes as a picture: JPEG and PNG files that decode whole, of every kind the
// encoders make; a file cut short, with damaged data or asking too much of the decoder is refused,
// and a file is read only when it is within its limit.
#include "library/Lib.Picture.h"

#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kwo {
namespace {

using test::JpegBytes;
using test::PngBytes;
using test::WithChangedBytes;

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
        EXPECT_TRUE(PictureDecodesWhole(bytes)) << name;
        // What follows the picture's end is not the picture's (some cameras append their own data).
        EXPECT_TRUE(PictureDecodesWhole(bytes + std::string(1000, '\0'))) << name;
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
            EXPECT_FALSE(PictureDecodesWhole(c.bytes)) << name << ", " << c.damage;
    }
}

TEST(Picture, OnlyJpegAndPngWithinWhatCanBeDrawnAreTaken) {
    const struct {
        const char* name;
        std::string bytes;
        TPictureFormat format;
    } cases[] = {
        {"nothing", "", TPictureFormat::Unknown},
        {"a GIF", "GIF89a\x01\x00\x01\x00", TPictureFormat::Unknown},
        {"a JPEG's first bytes only", std::string("\xFF\xD8\xFF\xE0", 4), TPictureFormat::Jpeg},
        {"a PNG's signature only", std::string("\x89PNG\r\n\x1a\n", 8), TPictureFormat::Png},
        {"a JPEG of 570 scans", JpegBytes({.Width = 16, .Height = 16, .ManyScans = true}),
         TPictureFormat::Jpeg},
        // One pixel more than 256 MiB holds at 4 bytes a pixel.
        {"a JPEG too large to draw", JpegBytes({.Width = 8193, .Height = 8192, .Grey = true, .Plain = true}),
         TPictureFormat::Jpeg},
        {"a PNG too large to draw", PngBytes({.Width = 8193, .Height = 8192, .Channels = 1, .Plain = true}),
         TPictureFormat::Png},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PictureFormatOf(c.bytes), c.format) << c.name;
        EXPECT_FALSE(PictureDecodesWhole(c.bytes)) << c.name;
    }
    // At the limit it is taken.
    EXPECT_TRUE(PictureDecodesWhole(PngBytes({.Width = 8192, .Height = 8192, .Channels = 1, .Plain = true})));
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

    EXPECT_EQ(DamagedPictureText(folder.File("cut.jpg")),
              "사진 파일이 손상되어 첨부할 수 없습니다.\n(cut.jpg)");
}

} // namespace
} // namespace kwo
