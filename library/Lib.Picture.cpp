/*
 * Checks a JPEG or PNG picture by handing it to the reader kPictureReader, run through TReaderRun,
 * and validating the fixed-layout answer it sends back. The request is the raw bytes of a THead
 * (box size and memory bytes) followed by the picture's bytes. TPictureAnswer collects the reply
 * through Room and Took: first the head, which CheckHead validates as soon as it is complete, then
 * ShownWidth times ShownHeight pixels, then a spare area where any further byte marks the answer
 * broken. CheckPicture runs the reader inside RunAsRequest, which may interrupt it, and maps how
 * the run ended to a TPictureRead. ReadPictureFile adds file and size checks before it, and
 * PictureRefusalText turns a result into the message shown.
 */
#include "library/Lib.Picture.h"

#include "library/Lib.RequestWait.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kwo {

TPictureFormat PictureFormatOf(std::string_view bytes) {
    // The three bytes every JPEG file begins with, and the eight-byte PNG signature.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3))
        return TPictureFormat::Jpeg;
    if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8))
        return TPictureFormat::Png;
    return TPictureFormat::Unknown;
}

// ---- the request and the answer ------------------------------------------------------------------

std::string EncodePictureRequestHead(const TPictureRequest& request) {
    // The head is sent as the struct's own memory bytes, so the reader must share its layout and
    // byte order.
    const TPictureRequest::THead head{static_cast<std::uint32_t>(request.Box.Width),
                                      static_cast<std::uint32_t>(request.Box.Height), request.MemoryBytes};
    return std::string(reinterpret_cast<const char*>(&head), sizeof head);
}

bool DecodePictureRequest(std::string_view bytes, TPictureRequest& request) {
    TPictureRequest::THead head;
    // The request must hold at least a whole head and no more than kPictureRequestLimit.
    if (bytes.size() < sizeof head || bytes.size() > kPictureRequestLimit)
        return false;
    std::memcpy(&head, bytes.data(), sizeof head);
    // A box of zero is allowed (no drawn picture), but a memory allowance of zero is not.
    if (head.BoxWidth > std::uint32_t(kPictureBoxLimit) || head.BoxHeight > std::uint32_t(kPictureBoxLimit) ||
        head.MemoryBytes == 0)
        return false;
    request.Box = {int(head.BoxWidth), int(head.BoxHeight)};
    request.MemoryBytes = head.MemoryBytes;
    request.Bytes = bytes.substr(sizeof head);
    return true;
}

// Hands out room in three stages: the rest of the head, then the rest of the pixels, and after the
// whole answer the spare area, so that extra bytes are still read and noticed.
std::span<char> TPictureAnswer::Room() {
    if (Got < sizeof Head)
        return {reinterpret_cast<char*>(&Head) + Got, sizeof Head - Got};
    if (Got < Expected())
        return {reinterpret_cast<char*>(Pixels.data()) + (Got - sizeof Head), Expected() - Got};
    return Spare;
}

void TPictureAnswer::Took(std::size_t count) {
    if (Broken || count == 0)
        return;
    // Any byte taken once the head and all pixels are in marks the answer broken.
    if (Got >= sizeof Head && Got >= Expected()) {
        // Bytes past the end: whatever the reader meant, this is not the answer it announced.
        Broken = true;
        return;
    }
    Got += count;
    // The head is checked exactly once, the moment its last byte arrives.
    if (Got == sizeof Head)
        CheckHead();
}

void TPictureAnswer::CheckHead() {
    const auto status = static_cast<TPictureRead>(Head.Status);
    switch (status) {
    case TPictureRead::Ok:
        break;
    case TPictureRead::WrongFormat:
    case TPictureRead::Damaged:
    case TPictureRead::TooComplex:
    case TPictureRead::NoJpegDecoder:
    case TPictureRead::NoPngDecoder:
        // A refusal is its head alone.
        Broken = Head.Width != 0 || Head.Height != 0 || Head.ShownWidth != 0 || Head.ShownHeight != 0;
        return;
    default:
        // The program's own reasons, and numbers no reader sends.
        Broken = true;
        return;
    }
    // A picture of some size; a small picture drawn for the box asked for, within it, or none for an
    // empty one.
    const bool drawn = Box.Width > 0 && Box.Height > 0;
    // With a box of 100 by 80, a shown size of 100 by 80 fits but 120 by 80 is broken; without a
    // box the shown size must be 0 by 0.
    const bool fits = drawn ? Head.ShownWidth >= 1 && Head.ShownHeight >= 1 &&
                                  Head.ShownWidth <= std::uint32_t(Box.Width) &&
                                  Head.ShownHeight <= std::uint32_t(Box.Height)
                            : Head.ShownWidth == 0 && Head.ShownHeight == 0;
    if (Head.Width == 0 || Head.Height == 0 || !fits) {
        Broken = true;
        return;
    }
    // Allocation happens only after the shown size was bounded by the box, itself at most
    // kPictureBoxLimit on each side.
    Pixels.resize(std::size_t(Head.ShownWidth) * Head.ShownHeight);
}

TPictureRead TPictureAnswer::Take(TCheckedPicture& picture) {
    // Until the whole answer is in, the result stays Unchecked and the picture is untouched.
    if (!Whole())
        return TPictureRead::Unchecked;
    const auto status = static_cast<TPictureRead>(Head.Status);
    // A refusal is passed on as the reader gave it, with the picture left as it was.
    if (status != TPictureRead::Ok)
        return status;
    picture.Width = Head.Width;
    picture.Height = Head.Height;
    picture.Shown.Width = int(Head.ShownWidth);
    picture.Shown.Height = int(Head.ShownHeight);
    picture.Shown.Pixels = std::move(Pixels);
    return TPictureRead::Ok;
}

// ---- the check ---------------------------------------------------------------------------------

TPictureRead CheckPicture(std::string bytes, TPictureBox box, TCheckedPicture& picture,
                          const TPictureLimits& limits) {
    // The picture is reset first, so a failing check never leaves an earlier picture's data in it.
    picture = {};
    if (PictureFormatOf(bytes) == TPictureFormat::Unknown)
        return TPictureRead::WrongFormat;
    // Keeps the request within the limit DecodePictureRequest enforces, once the head is added.
    if (bytes.size() > kPictureRequestLimit - sizeof(TPictureRequest::THead))
        return TPictureRead::TooComplex;
    box.Width = std::clamp(box.Width, 0, kPictureBoxLimit);
    box.Height = std::clamp(box.Height, 0, kPictureBoxLimit);
    TPictureAnswer answer(box);
    // The deadline and processor limit come from the caller's limits; RunAsRequest's second
    // function interrupts the run when the request is abandoned.
    TReaderRun run(answer, limits.DeadlineMs, limits.CpuSeconds);
    const std::string head = EncodePictureRequestHead({box, limits.MemoryBytes, {}});
    RunAsRequest(
        [&] {
            if (run.Start(kPictureReader, {head, bytes}))
                run.Wait();
        },
        [&run] { run.Interrupt(); });
    switch (run.End()) {
    case TReaderRun::TEnd::Answered:
        break;
    case TReaderRun::TEnd::NotStarted:
        return TPictureRead::NoReader;
    case TReaderRun::TEnd::Cancelled:
        return TPictureRead::Cancelled;
    case TReaderRun::TEnd::TimedOut:
        return TPictureRead::TooComplex;
    case TReaderRun::TEnd::CutOff:
        // Ended by the system for the processor time it took.
        if (run.ExitCode() == 128 + SIGXCPU)
            return TPictureRead::TooComplex;
        return TPictureRead::Unchecked;
    case TReaderRun::TEnd::Reading:
    case TReaderRun::TEnd::Spoiled:
        return TPictureRead::Unchecked;
    }
    const TPictureRead check = answer.Take(picture);
    if (check == TPictureRead::Ok)
        picture.Bytes = std::move(bytes);
    picture.ReaderPeakKb = answer.ReaderPeakKb();
    return check;
}

TPictureRead CheckPicture(std::string_view bytes) {
    TCheckedPicture picture;
    return CheckPicture(std::string(bytes), {}, picture);
}

TPictureRead ReadPictureFile(const std::string& path, std::int64_t limit,
                             std::initializer_list<TPictureFormat> formats, TPictureBox box,
                             TCheckedPicture& picture, const TPictureLimits& limits) {
    picture = {};
    std::error_code ec;
    // Anything but a regular file, or an error while finding out, is Unreadable.
    if (!std::filesystem::is_regular_file(path, ec))
        return TPictureRead::Unreadable;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return TPictureRead::Unreadable;
    if (size > static_cast<std::uintmax_t>(limit))
        return TPictureRead::TooLarge;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return TPictureRead::Unreadable;
    // One byte more than measured, to see a file that grew since.
    std::string data(static_cast<std::size_t>(size) + 1, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    // A short read sets only eof and fail, which is expected here; bad alone means the read
    // failed.
    if (in.bad())
        return TPictureRead::Unreadable;
    data.resize(static_cast<std::size_t>(in.gcount()));
    // The file may have grown since it was measured.
    if (data.size() > static_cast<std::size_t>(limit))
        return TPictureRead::TooLarge;
    const TPictureFormat format = PictureFormatOf(data);
    // The format must both be recognised and appear among the caller's allowed formats.
    if (format == TPictureFormat::Unknown ||
        std::find(formats.begin(), formats.end(), format) == formats.end())
        return TPictureRead::WrongFormat;
    return CheckPicture(std::move(data), box, picture, limits);
}

std::string PictureRefusalText(TPictureRead check, const std::string& path, const TPictureTexts& texts) {
    std::string text;
    switch (check) {
    // Ok and Cancelled yield no text; Unreadable and TooLarge use the caller's texts without a
    // file name, while every other refusal gets the file's name in parentheses on a new line.
    case TPictureRead::Ok:
    case TPictureRead::Cancelled:
        return {};
    case TPictureRead::Unreadable:
        return texts.Unreadable;
    case TPictureRead::TooLarge:
        return texts.TooLarge;
    case TPictureRead::WrongFormat:
        text = texts.WrongFormat;
        break;
    case TPictureRead::Damaged:
        text = "사진 파일이 손상되어 첨부할 수 없습니다.";
        break;
    case TPictureRead::TooComplex:
        text = "사진이 너무 크거나 복잡하여 첨부할 수 없습니다.";
        break;
    case TPictureRead::NoJpegDecoder:
        text = "사진을 확인하는 데 필요한 libjpeg 라이브러리를 불러올 수 없어 첨부할 수 없습니다.";
        break;
    case TPictureRead::NoPngDecoder:
        text = "사진을 확인하는 데 필요한 libpng 라이브러리를 불러올 수 없어 첨부할 수 없습니다.";
        break;
    case TPictureRead::NoReader:
        text = "사진을 확인하는 구성 요소가 설치되어 있지 않아 첨부할 수 없습니다.";
        break;
    case TPictureRead::Unchecked:
        text = "사진을 확인하지 못하여 첨부할 수 없습니다. 다시 시도해 주십시오.";
        break;
    }
    return text + "\n(" + std::filesystem::path(path).filename().string() + ")";
}

} // namespace kwo
