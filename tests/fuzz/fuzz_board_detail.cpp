// The notice and advice details: whatever a detail reply holds (missing or odd keys, neighbours,
// attachments, answers), the detail reads it or raises the reader's message.
#include "shell/board/uCommonDetail.Model.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kwo::fuzz::BeQuiet();
    const kwo::TServiceReply reply =
        kwo::fuzz::Reply(std::string_view(reinterpret_cast<const char*>(data), size));
    const kwo::TJSONObject obj = kwo::fuzz::Obj(reply);
    kwo::fuzz::Read([&] {
        const kwo::TNoticeView view = kwo::ReadNoticeView(obj);
        (void)kwo::IsWebAddress(view.ContentUrl);
    });
    kwo::fuzz::Read([&] { (void)kwo::ReadAdviceView(obj); });
    return 0;
}
