#pragma once
// Pictures a user attaches to what the program sends (an MMS picture, an advice post's picture).
// A picture is taken only when it decodes whole: a file cut short or with damaged data would
// otherwise go out half grey, to every recipient at the merchant's cost, since the decoders fill
// in what is missing and only warn.
//
// No decoder ever runs on such a picture in the program itself. The whole work on it, the check and
// the drawing of the small picture a screen shows, runs in the picture reader (kwo-picture-reader,
// beside KWO), a process of its own whose memory and processor time are capped, while the window
// goes on as it does when it waits for a server. What comes back is the verdict and, for a picture
// taken, its small picture as plain pixels: the screens keep the bytes that were checked and send
// those, and neither read the file nor decode the picture again.
#include "library/Lib.ReaderProcess.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kwo {

enum class TPictureFormat { Unknown, Jpeg, Png };

// The format the bytes start as (the JPEG start-of-image marker and the next marker's first byte,
// the PNG signature), whatever the file's name says.
TPictureFormat PictureFormatOf(std::string_view bytes);

// The most a picture may hold once decoded (4 bytes a pixel, or a PNG's own samples where they
// are more): far past any photograph attached to a message.
inline constexpr std::uint64_t kPictureDecodedLimit = 256u << 20;

// The picture reader sends the first ones as they are numbered: new values go at the end.
enum class TPictureRead {
    Ok,
    Unreadable,
    TooLarge,    // the file is over its limit
    WrongFormat, // not a picture of a format asked for
    Damaged,
    TooComplex, // checking it would cost more time or memory than a picture may
    NoJpegDecoder,
    NoPngDecoder,
    NoReader,  // the picture reader could not be started
    Unchecked, // the picture reader ended without an answer that holds (killed, crashed)
    Cancelled, // the program is ending: nothing is said
};

// The box a screen draws a picture in. An empty box (a screen that shows none) gets no small
// picture.
struct TPictureBox {
    int Width = 0;
    int Height = 0;
};

// A picture as a screen draws it: plain pixels, premultiplied ARGB (0xAARRGGBB), row after row. At
// most the size of the box it was drawn for: a picture that fits keeps its own size.
struct TShownPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    bool Empty() const { return Pixels.empty(); }
};

// A picture that passed the check.
struct TCheckedPicture {
    // The bytes as they were checked: what is sent.
    std::string Bytes;
    // The picture's own size.
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    TShownPicture Shown;
    // The reader's peak resident memory as it reported it, in KiB, also for a picture refused: the
    // program's figures count the reader's share of a check too.
    std::uint32_t ReaderPeakKb = 0;
};

// What checking a picture may cost the reader, past which the picture is refused as too large or
// complex. The decoders' own bounds (scans, coefficients, decoded bytes) refuse a crafted file long
// before these; these hold whatever a file finds beyond them. An honest 12-megapixel progressive
// photograph takes under a second and some 70 MiB.
struct TPictureLimits {
    // Address space the reader may take beyond what it has when the request comes.
    std::size_t MemoryBytes = 160u << 20;
    // Processor time, counted whatever the machine's load.
    int CpuSeconds = 4;
    // The reading as a whole, on a machine busy enough to give the reader a fraction of a processor.
    int DeadlineMs = 30000;
};

// The picture reader program.
inline constexpr TReaderProgram kPictureReader{"kwo-picture-reader", "KWO_PICTURE_READER"};

// Has the picture reader check `bytes` and, for a picture taken, draw its small picture to fit
// `box`; `picture` (left empty unless Ok, but for the reader's peak) then holds the bytes, the
// picture's size and the small picture. Made on the window's thread, the check waits as a server request
// does: the window goes on painting and answering the POS program, input to it held, until the answer is in.
TPictureRead CheckPicture(std::string bytes, TPictureBox box, TCheckedPicture& picture,
                          const TPictureLimits& limits = {});
// The verdict alone.
TPictureRead CheckPicture(std::string_view bytes);

// Reads the picture at `path` and checks it as above: a regular file of at most `limit` bytes (a
// larger one is refused before it is read), in one of `formats` by its first bytes, that decodes
// whole.
TPictureRead ReadPictureFile(const std::string& path, std::int64_t limit,
                             std::initializer_list<TPictureFormat> formats, TPictureBox box,
                             TCheckedPicture& picture, const TPictureLimits& limits = {});

// A screen's own texts for the refusals that depend on what it accepts.
struct TPictureTexts {
    const char* Unreadable;
    const char* WrongFormat;
    const char* TooLarge;
};

// The message for a refused picture; empty for Ok and Cancelled. Those about the file's content
// name the file, without its folder, so the user knows which one it was.
std::string PictureRefusalText(TPictureRead check, const std::string& path, const TPictureTexts& texts);

// ---- between the program and the picture reader --------------------------------------------------

// The request: a head, then the picture's bytes.
struct TPictureRequest {
    struct THead {
        std::uint32_t BoxWidth = 0;
        std::uint32_t BoxHeight = 0;
        std::uint64_t MemoryBytes = 0;
    };
    TPictureBox Box;
    std::uint64_t MemoryBytes = 0;
    std::string_view Bytes;
};
// The largest request the reader takes: the largest picture any screen takes, and more.
inline constexpr std::size_t kPictureRequestLimit = 32u << 20;
// The largest box a screen asks the reader to draw in.
inline constexpr int kPictureBoxLimit = 4096;
std::string EncodePictureRequestHead(const TPictureRequest& request);
// False when `bytes` is not a request the program sends; the picture's bytes stay in `bytes`.
bool DecodePictureRequest(std::string_view bytes, TPictureRequest& request);

// The reader's answer as it comes over the socket: a head, then the small picture's pixels. It is
// outside input: the small picture the head announces is held to the box asked for before
// anything is set out for it, a refusal carries nothing after its head, and a byte past the end
// spoils the whole answer.
class TPictureAnswer final : public IReaderAnswer {
public:
    struct THead {
        std::uint32_t Status = 0; // a TPictureRead
        std::uint32_t Width = 0;
        std::uint32_t Height = 0;
        std::uint32_t ShownWidth = 0;
        std::uint32_t ShownHeight = 0;
        // The reader's peak resident memory, in KiB.
        std::uint32_t PeakKb = 0;
    };

    explicit TPictureAnswer(TPictureBox box) : Box(box) {}

    std::span<char> Room() override;
    void Took(std::size_t count) override;
    bool Whole() const override { return !Broken && Got >= sizeof Head && Got == Expected(); }
    bool Spoiled() const override { return Broken; }

    // The reader's peak as it reported it; 0 before the head has come.
    std::uint32_t ReaderPeakKb() const { return Got >= sizeof Head ? Head.PeakKb : 0; }
    // The verdict of a whole answer, with the picture's size and small picture put into `picture`;
    // Unchecked for an answer that is not whole.
    TPictureRead Take(TCheckedPicture& picture);

private:
    std::size_t Expected() const { return sizeof Head + Pixels.size() * sizeof(std::uint32_t); }
    void CheckHead();

    TPictureBox Box;
    THead Head;
    std::size_t Got = 0;
    bool Broken = false;
    std::vector<std::uint32_t> Pixels;
    char Spare[256];
};

} // namespace kwo
