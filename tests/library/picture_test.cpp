// What the program takes as a picture: JPEG and PNG files that decode whole, of every kind the
// encoders make; a file cut short, with damaged data or asking more of the decoder than a picture
// may is refused, and a file is read only when it is within its limit. The tables of files try
// the picture reader's decoding in this process (a reader started for each would only add its
// start); the checks the screens make run in the build's picture reader, and a reader that plays a
// part (tests/support/fakereader) stands in for it where the program's side of a reading is tested.
#include "library/Lib.Picture.h"
#include "library/picturereader/PictureDecoding.h"

#include "tests/support/FakeReader.h"
#include "tests/support/ProcessLook.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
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

// The picture reader's verdict on `bytes`, reached in this process.
TPictureRead Decoded(std::string_view bytes) {
    std::uint32_t width = 0, height = 0;
    TShownPicture shown;
    return DecodePicture(bytes, {330, 124}, width, height, shown);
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
        EXPECT_EQ(Decoded(bytes), TPictureRead::Ok) << name;
        // What follows the picture's end is not the picture's (some cameras append their own data).
        EXPECT_EQ(Decoded(bytes + std::string(1000, '\0')), TPictureRead::Ok) << name;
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
            EXPECT_EQ(Decoded(c.bytes), TPictureRead::Damaged) << name << ", " << c.damage;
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
        EXPECT_EQ(Decoded(c.bytes), c.check) << c.name;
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
        // Arithmetic-coded scans cost four times as much a block: six DC scans over 786,432 blocks.
        {"an arithmetic-coded JPEG of 4096 x 4096 with its DC scan six times",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 0, .Arithmetic = true, .DcScans = 6})},
        // 1,280 MiB of coefficients declared in under 200 bytes.
        {"a JPEG of ten components", CraftedJpegBytes({.Components = 10, .Scans = 4, .Arithmetic = true})},
        {"a JPEG of five small components",
         CraftedJpegBytes({.Width = 16, .Height = 16, .Components = 5, .Scans = 5})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decoded(c.bytes), TPictureRead::TooComplex) << c.name;
    // The same kinds of file within the bounds are whole pictures.
    EXPECT_EQ(Decoded(CraftedJpegBytes({.Width = 64, .Height = 64, .Scans = 20})), TPictureRead::Ok);
    EXPECT_EQ(Decoded(CraftedJpegBytes(
                  {.Width = 64, .Height = 64, .Components = 4, .Scans = 20, .Arithmetic = true})),
              TPictureRead::Ok);
    // At the drawing limit it is taken.
    EXPECT_EQ(Decoded(PngBytes({.Width = 8192, .Height = 8192, .Channels = 1, .Plain = true})),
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
        TCheckedPicture picture;
        picture.Bytes = "old";
        EXPECT_EQ(ReadPictureFile(c.path, c.limit, {TPictureFormat::Jpeg}, {}, picture), c.read) << c.path;
        EXPECT_EQ(picture.Bytes, c.read == TPictureRead::Ok ? jpeg : "") << c.path;
    }
    TCheckedPicture picture;
    EXPECT_EQ(ReadPictureFile(folder.File("named-as-jpeg.jpg"), limit * 10,
                              {TPictureFormat::Jpeg, TPictureFormat::Png}, {}, picture),
              TPictureRead::Ok);
    EXPECT_EQ(picture.Bytes, png);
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
        {TPictureRead::NoReader,
         "사진을 확인하는 구성 요소가 설치되어 있지 않아 첨부할 수 없습니다.\n(사진.jpg)"},
        {TPictureRead::Unchecked,
         "사진을 확인하지 못하여 첨부할 수 없습니다. 다시 시도해 주십시오.\n(사진.jpg)"},
        // The program is ending: nothing is said.
        {TPictureRead::Cancelled, ""},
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

// ---- the small picture ---------------------------------------------------------------------------

// Premultiplied ARGB: opaque red, opaque blue, nothing at all.
bool IsRed(std::uint32_t pixel) {
    return pixel >> 24 == 0xFF && (pixel >> 16 & 0xFF) > 0xE0 && (pixel >> 8 & 0xFF) < 0x20 &&
           (pixel & 0xFF) < 0x20;
}
bool IsBlue(std::uint32_t pixel) {
    return pixel >> 24 == 0xFF && (pixel >> 16 & 0xFF) < 0x20 && (pixel >> 8 & 0xFF) < 0x20 &&
           (pixel & 0xFF) > 0xE0;
}

// The screens draw what the reader drew: each kind of picture at the size that fits the box, its
// own size when it fits, every pixel the colour of the picture's pixels under it.
TEST(Picture, TheReaderDrawsTheSmallPictureOfEveryKind) {
    const TPictureBox box{330, 124};
    const struct {
        const char* name;
        std::string bytes;
        std::uint32_t width, height;
        int shownWidth, shownHeight;
        bool rightSeeThrough = false;
    } cases[] = {
        {"jpeg", JpegBytes({.Width = 1280, .Height = 960, .Halves = true}), 1280, 960, 165, 124},
        {"progressive jpeg, wide",
         JpegBytes({.Width = 1000, .Height = 200, .Progressive = true, .Halves = true}), 1000, 200, 330, 66},
        {"jpeg of four inks", JpegBytes({.Width = 640, .Height = 480, .Halves = true, .Cmyk = true}), 640,
         480, 165, 124},
        {"arithmetic-coded jpeg",
         JpegBytes({.Width = 640, .Height = 480, .Halves = true, .Arithmetic = true}), 640, 480, 165, 124},
        {"png", PngBytes({.Width = 640, .Height = 480, .Halves = true}), 640, 480, 165, 124},
        {"interlaced png", PngBytes({.Width = 640, .Height = 480, .Interlaced = true, .Halves = true}), 640,
         480, 165, 124},
        {"16-bit png, see-through on the right",
         PngBytes({.Width = 640, .Height = 480, .Channels = 4, .BitDepth = 16, .Halves = true}), 640, 480,
         165, 124, true},
        {"small jpeg: its own size", JpegBytes({.Width = 40, .Height = 16, .Halves = true}), 40, 16, 40, 16},
        {"tall png", PngBytes({.Width = 50, .Height = 1000, .Interlaced = true, .Halves = true}), 50, 1000, 6,
         124},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TCheckedPicture picture;
        ASSERT_EQ(CheckPicture(c.bytes, box, picture), TPictureRead::Ok);
        EXPECT_EQ(picture.Bytes, c.bytes);
        EXPECT_EQ(picture.Width, c.width);
        EXPECT_EQ(picture.Height, c.height);
        ASSERT_EQ(picture.Shown.Width, c.shownWidth);
        ASSERT_EQ(picture.Shown.Height, c.shownHeight);
        ASSERT_EQ(picture.Shown.Pixels.size(), std::size_t(c.shownWidth) * c.shownHeight);
        const auto at = [&](int x, int y) { return picture.Shown.Pixels[std::size_t(y) * c.shownWidth + x]; };
        const int middle = c.shownHeight / 2;
        EXPECT_TRUE(IsRed(at(0, middle))) << std::hex << at(0, middle);
        EXPECT_TRUE(IsRed(at(c.shownWidth / 2 - 2, 0))) << std::hex << at(c.shownWidth / 2 - 2, 0);
        const std::uint32_t right = at(c.shownWidth - 1, middle);
        EXPECT_TRUE(c.rightSeeThrough ? right == 0 : IsBlue(right)) << std::hex << right;
    }
    // A screen that shows no picture gets none drawn.
    TCheckedPicture picture;
    EXPECT_EQ(CheckPicture(JpegBytes(), {}, picture), TPictureRead::Ok);
    EXPECT_EQ(picture.Bytes, JpegBytes());
    EXPECT_EQ(picture.Width, 160u);
    EXPECT_TRUE(picture.Shown.Empty());
}

// A PNG may carry compressed texts of megabytes each in kilobytes: they say nothing of the picture
// and are passed over unread, before the picture data or after it; the reader's memory stays near
// what the bare picture of 16 x 16 takes (inflated, the texts are 474 MB).
TEST(Picture, APngsTextsAreNotInflated) {
    const std::string png = PngBytes({.Width = 16, .Height = 16, .Halves = true});
    TCheckedPicture plain;
    ASSERT_EQ(CheckPicture(png, {330, 124}, plain), TPictureRead::Ok);
    const std::string text = test::PngTextChunk(7'900'000);
    ASSERT_LT(text.size(), 10000u);
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "texts before the picture data" : "texts after it");
        const std::string bytes = test::WithPngChunks(png, text, 60, before);
        TCheckedPicture picture;
        ASSERT_EQ(CheckPicture(bytes, {330, 124}, picture), TPictureRead::Ok);
        EXPECT_LT(picture.ReaderPeakKb, plain.ReaderPeakKb + 32 * 1024);
        EXPECT_EQ(picture.Shown.Width, 16);
        EXPECT_TRUE(IsRed(picture.Shown.Pixels.front()));
        EXPECT_TRUE(IsBlue(picture.Shown.Pixels.back()));
    }
}

// The reader's memory and time are capped from outside whatever the decoders' own bounds let
// through: past either the picture is refused as too large or complex.
TEST(Picture, APictureBeyondTheReadersMemoryIsRefusedAsTooComplex) {
    // 18 MiB of coefficients held until the last scan.
    const std::string photograph =
        JpegBytes({.Width = 2000, .Height = 1500, .Progressive = true, .FullChroma = true});
    TCheckedPicture picture;
    EXPECT_EQ(CheckPicture(photograph, {330, 124}, picture), TPictureRead::Ok);
    TPictureLimits small;
    small.MemoryBytes = 8u << 20;
    EXPECT_EQ(CheckPicture(photograph, {330, 124}, picture, small), TPictureRead::TooComplex);
    EXPECT_TRUE(picture.Bytes.empty());
    EXPECT_TRUE(picture.Shown.Empty());
}

// ---- the reader as the program sees it ------------------------------------------------------------

// The processes this test program started that are still there once readers that answered have been
// collected in the background, waiting up to ten seconds.
std::vector<int> ChildrenOnceSettled() {
    for (int i = 0; i < 1000 && !test::ChildrenOf(::getpid()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return test::ChildrenOf(::getpid());
}

std::string AnswerBytes(const TPictureAnswer::THead& head, const std::vector<std::uint32_t>& pixels = {}) {
    return std::string(reinterpret_cast<const char*>(&head), sizeof head) +
           std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(std::uint32_t));
}

// Whatever the reader does, the program gets a verdict it can say, and no reader is left behind:
// one that is missing, dies, stalls, spins or answers what it was not asked leaves the picture
// unchecked or too complex, never taken.
TEST(Picture, AReaderThatIsMissingDiesStallsOrLiesNeverHasAPictureTaken) {
    test::TempFolder folder;
    const std::string file = test::JpegBytes();
    ASSERT_TRUE(ChildrenOnceSettled().empty());
    const std::string whole = AnswerBytes({0, 160, 120, 2, 1, 1024}, {0xFFFF0000u, 0xFF0000FFu});
    const struct {
        const char* what;
        std::string answer;
        const char* then;
        TPictureRead check;
        int deadlineMs = 30000;
        int cpuSeconds = 4;
    } cases[] = {
        {"a whole answer", whole, "exit", TPictureRead::Ok},
        {"a whole answer, then it lives on", whole, "linger", TPictureRead::Ok},
        {"its refusal", AnswerBytes({int(TPictureRead::Damaged), 0, 0, 0, 0, 0}), "exit",
         TPictureRead::Damaged},
        {"bytes after the answer", whole + "x", "exit", TPictureRead::Unchecked},
        {"pixels missing", whole.substr(0, whole.size() - 1), "exit", TPictureRead::Unchecked},
        {"a small picture past the box", AnswerBytes({0, 160, 120, 331, 1, 0}), "stall",
         TPictureRead::Unchecked},
        {"a picture of no size", AnswerBytes({0, 0, 120, 0, 0, 0}), "stall", TPictureRead::Unchecked},
        {"a refusal with a size", AnswerBytes({int(TPictureRead::TooComplex), 160, 120, 0, 0, 0}), "exit",
         TPictureRead::Unchecked},
        {"the program's own reason", AnswerBytes({int(TPictureRead::NoReader), 0, 0, 0, 0, 0}), "exit",
         TPictureRead::Unchecked},
        {"nothing at all", "", "exit", TPictureRead::Unchecked},
        {"killed halfway", whole.substr(0, 10), "killed", TPictureRead::Unchecked},
        {"dies halfway", whole.substr(0, 10), "crash", TPictureRead::Unchecked},
        {"closes its socket halfway and stays", whole.substr(0, 10), "close-and-stay",
         TPictureRead::Unchecked},
        {"stalls past the deadline", "", "stall", TPictureRead::TooComplex, 300},
        {"spins past its processor time", "", "spin", TPictureRead::TooComplex, 120000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::TFakeReader fake(folder.Path() + "/", "KWO_PICTURE_READER", c.answer, c.then);
        TPictureLimits limits;
        limits.DeadlineMs = c.deadlineMs;
        limits.CpuSeconds = c.cpuSeconds;
        TCheckedPicture picture;
        EXPECT_EQ(CheckPicture(file, {330, 124}, picture, limits), c.check);
        // On a busy machine a short deadline may pass before the reader has even started: it is
        // ended all the same.
        EXPECT_TRUE(fake.Pid() > 0 || c.deadlineMs < TPictureLimits{}.DeadlineMs);
        EXPECT_EQ(picture.Bytes.empty(), c.check != TPictureRead::Ok);
        if (c.check == TPictureRead::Ok) {
            EXPECT_EQ(picture.Width, 160u);
            EXPECT_EQ(picture.Shown.Pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF0000FFu}));
        }
        EXPECT_TRUE(ChildrenOnceSettled().empty());
    }
    // The request: the box, the reader's memory, then the bytes as they were read.
    {
        test::TFakeReader fake(folder.Path() + "/", "KWO_PICTURE_READER", whole, "exit");
        TCheckedPicture picture;
        ASSERT_EQ(CheckPicture(file, {330, 124}, picture), TPictureRead::Ok);
        TPictureRequest request;
        const std::string sent = fake.Request();
        ASSERT_TRUE(DecodePictureRequest(sent, request));
        EXPECT_EQ(request.Box.Width, 330);
        EXPECT_EQ(request.Box.Height, 124);
        EXPECT_EQ(request.MemoryBytes, TPictureLimits{}.MemoryBytes);
        EXPECT_EQ(request.Bytes, file);
    }
    // No reader where it should be.
    {
        const std::string installed = std::getenv("KWO_PICTURE_READER");
        ::setenv("KWO_PICTURE_READER", folder.File("absent-reader").c_str(), 1);
        TCheckedPicture picture;
        EXPECT_EQ(CheckPicture(file, {330, 124}, picture), TPictureRead::NoReader);
        ::setenv("KWO_PICTURE_READER", installed.c_str(), 1);
    }
    EXPECT_EQ(CheckPicture(file), TPictureRead::Ok);
    EXPECT_TRUE(ChildrenOnceSettled().empty());
}

} // namespace
} // namespace kwo
