// The login reply decides what the session takes over: whatever the server sends, reading it must
// end in one outcome (the JSON reader's raise included) with nothing half-applied, and a success
// must build the merchant data.
#include "library/Lib.Service.h"
#include "shell/mainwindow/uLoginModel.h"
#include "tests/fuzz/FuzzReplies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    kwo::fuzz::BeQuiet();
    const auto sender = (data[0] & 1) ? kwo::LoginSender::Page : kwo::LoginSender::Main;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        kwo::TLoginReply reply = kwo::ReadLoginReply(kwo::ReadServiceReply(text, {}), sender);
        if (reply.Outcome == kwo::TLoginReply::Succeeded && reply.UserInfo)
            (void)kwo::BuildPosData(*reply.UserInfo, "POS");
    } catch (const std::exception&) {
        // The JSON reader's raise: the login stops with nothing taken over.
    }
    return 0;
}
