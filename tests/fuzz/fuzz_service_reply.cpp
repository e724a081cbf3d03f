// Every service reply goes through ReadServiceReply: whatever the server sends (broken UTF-8, CP949,
// not JSON at all), it must give a reply the screens can test, show at most one message, and never
// raise.
#include "library/IMessageDialogs.h"
#include "library/Lib.Service.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class CountingDialogs final : public kwo::IMessageDialogs {
public:
    int shown = 0;
    void ShowMessageBox(const std::string&) override { ++shown; }
    int AskMessageBox(const std::string&, const std::string&, int) override { std::abort(); }
    int ShowCertificationDialog(const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&, int) override {
        std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static CountingDialogs dialogs;
    kwo::SetMessageDialogs(&dialogs);
    dialogs.shown = 0;

    kwo::ServiceOptions options;
    options.utf8Reply = (data[0] & 1) == 0;
    options.msg = static_cast<kwo::ServiceOptions::Msg>((data[0] >> 1) % 3);
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    kwo::TServiceReply reply = kwo::ReadServiceReply(text, options);

    if (dialogs.shown > 1)
        std::abort();
    if (!reply.Parsed && (dialogs.shown != 1 || reply.Success() || reply.HasObj()))
        std::abort();
    if (reply.Success() != (reply.Parsed && reply.Result == "SUCCESS"))
        std::abort();
    if (reply.HasObj())
        (void)reply.Json.Get("OBJ");
    return 0;
}
