#pragma once
// What the reply readers' fuzz targets share: the reply read as the screens read it, message boxes
// that say nothing, and the input cut into several replies for readers that take more than one.
#include "library/IMessageDialogs.h"
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace kwo::fuzz {

// Message boxes say nothing and every question is answered "no".
class QuietDialogs final : public IMessageDialogs {
public:
    void ShowMessageBox(const std::string&) override {}
    int AskMessageBox(const std::string&, const std::string&, int) override { return 7; }
    int ShowCertificationDialog(const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&, int) override {
        return 0;
    }
};

inline void BeQuiet() {
    static QuietDialogs dialogs;
    SetMessageDialogs(&dialogs);
}

// The reply as ServiceCall reads it, in UTF-8 or (for the account host) in the ANSI code page.
inline TServiceReply Reply(std::string_view text, bool ansi = false) {
    ServiceOptions options;
    options.msg = ServiceOptions::Msg::Hide;
    options.showParseError = false;
    options.utf8Reply = !ansi;
    return ReadServiceReply(std::string(text), options);
}

// The input cut at each "\n--\n": the replies of one flow, in order.
inline std::vector<std::string_view> Parts(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find("\n--\n");
        if (at == std::string_view::npos)
            break;
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + 4);
    }
    parts.push_back(text);
    return parts;
}

// A reader may refuse what it is given (the screens show the reader's message); it may not crash.
template <typename F> void Read(F&& read) {
    try {
        read();
    } catch (const std::exception&) {
    }
}

// The rows of "OBJ" when it is an array, else none.
inline std::vector<TJSONObject> ObjRows(const TServiceReply& reply) {
    std::vector<TJSONObject> rows;
    Read([&] {
        const TJSONArray obj = reply.Json.GetJSONArray("OBJ");
        for (int i = 0; i < obj.Length(); ++i)
            Read([&] { rows.push_back(obj.GetJSONObject(i)); });
    });
    return rows;
}

// "OBJ" when it is an object, else an empty one.
inline TJSONObject Obj(const TServiceReply& reply) {
    TJSONObject obj;
    Read([&] { obj = reply.Json.GetJSONObject("OBJ"); });
    return obj;
}

} // namespace kwo::fuzz
