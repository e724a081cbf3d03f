// The picture reader program: checks one picture a user attaches, for KWO, and draws the small
// picture a screen shows of it, in a process of its own that does nothing else. Its address space
// is capped at what it has when the request comes plus the allowance the request names, and KWO
// caps its processor time, so a file that would expand past every bound ends in failed
// allocations or a signal, in moments, and never in the program's memory or time.
#include "library/Lib.Picture.h"
#include "library/Lib.ReaderProcess.h"
#include "library/picturereader/PictureDecoding.h"

#include <unistd.h>

#include <new>
#include <string>

int main(int argc, char** argv) {
    using namespace kwo;
    const int out = BeginReaderProgram(argc, argv, kPictureReader.Name);
    if (out < 0)
        return 2;
    // The decoders are loaded before the request is read, while the address space is not capped yet.
    LoadPictureDecoders();
    std::string bytes;
    TPictureRequest request;
    if (!ReadReaderRequest(STDIN_FILENO, kPictureRequestLimit, bytes) ||
        !DecodePictureRequest(bytes, request))
        return 0;
    CapReaderAddressSpace(request.MemoryBytes);
    TPictureAnswer::THead head;
    TShownPicture shown;
    try {
        head.Status = static_cast<std::uint32_t>(
            DecodePicture(request.Bytes, request.Box, head.Width, head.Height, shown));
    } catch (const std::bad_alloc&) {
        head.Status = static_cast<std::uint32_t>(TPictureRead::TooComplex);
    }
    if (head.Status == static_cast<std::uint32_t>(TPictureRead::Ok)) {
        head.ShownWidth = static_cast<std::uint32_t>(shown.Width);
        head.ShownHeight = static_cast<std::uint32_t>(shown.Height);
    } else {
        head.Width = head.Height = 0;
        shown = {};
    }
    head.PeakKb = ReaderPeakKb();
    WriteReaderAnswer(out, &head, sizeof head);
    WriteReaderAnswer(out, shown.Pixels.data(), shown.Pixels.size() * sizeof(std::uint32_t));
    EndReaderAnswer(out);
}
