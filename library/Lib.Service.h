#pragma once
// The request and reply convention every screen talks to the service servers with: a form-encoded
// POST whose one field "reqdata" carries a JSON object, answered by a UTF-8 JSON object with the
// envelope "RESULT", "ERRCODE", "MSG", "MOVEPAGE" and "OBJ".
//
// A screen builds its JSON with FormatRequest (every value escaped), calls ServiceCall, and reads
// the reply:
//     auto reply = ServiceCall(web, baseUrl, "TULK_NOTI_001.jt",
//                              FormatRequest(R"({"SZ":"%s","CURRPAGE":"%s","TITLE":"%s"})",
//                                            {10, page, searchText}));
//     if (!reply.Success())
//         return;                       // failure already shown to the user where the rules say so
//     TJSONArray rows = reply.Json.GetJSONArray("OBJ");
#include "library/Lib.JSON.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace kwo {

class TWebProtocol;

// The text shown when a request does not get a whole 2xx reply.
inline constexpr const char* kTransferFailedText = "통신에 실패하였습니다.";

enum class JsonTextKind {
    Line,      // every control character becomes \u00XX
    MultiLine, // message bodies and advice posts: each line break (CR LF or LF) becomes \n
};

// Escapes a text for the inside of a JSON string: a backslash before each backslash and each double
// quote, line breaks per `kind`, other control characters as \u00XX.
std::string JsonEscape(std::string_view text, JsonTextKind kind = JsonTextKind::Line);

// One value of a request format.
class ReqArg {
public:
    // A text: escaped and sent in UTF-8, as the screens send free Korean text.
    ReqArg(std::string_view text) : Text(JsonEscape(text)) {}
    ReqArg(const std::string& text) : ReqArg(std::string_view(text)) {}
    ReqArg(const char* text) : ReqArg(std::string_view(text)) {}
    // A number, written in decimal (callers quote it in the format when the service wants text).
    ReqArg(int value) : Text(std::to_string(value)) {}
    ReqArg(long value) : Text(std::to_string(value)) {}
    ReqArg(long long value) : Text(std::to_string(value)) {}
    ReqArg(unsigned value) : Text(std::to_string(value)) {}
    ReqArg(unsigned long value) : Text(std::to_string(value)) {}
    ReqArg(unsigned long long value) : Text(std::to_string(value)) {}

    // A multi-line free text (message body, advice post).
    static ReqArg MultiLine(std::string_view text);
    // A text the service takes in the ANSI code page as it stands (not UTF-8-encoded first): escaped
    // and sent as CP949 bytes.
    static ReqArg Ansi(std::string_view text);
    // A piece of JSON already written (an array of recipient objects built by its own format).
    static ReqArg Json(std::string_view json);

    std::string Text;

private:
    struct Verbatim {};
    ReqArg(Verbatim, std::string text) : Text(std::move(text)) {}
};

// Fills "%s" (and "%d") in `format` with the values in order; "%%" is a percent sign. Too few or
// too many values is a programming error and throws std::invalid_argument.
std::string FormatRequest(std::string_view format, std::initializer_list<ReqArg> args);

// The wire body for a request JSON: "reqdata=" and the JSON, percent-encoded as one text.
std::string ServiceBody(std::string_view requestJson);

struct ServiceOptions {
    enum class Msg {
        Show,           // show a non-empty "MSG"
        ShowUnlessE000, // list screens show their own empty-list text when "ERRCODE" is "E000"
        Hide,           // the caller decides (it still finds the text in TServiceReply::Msg)
    };
    Msg msg = Msg::Show;
    // Whether a reply that is no JSON object shows the reader's error. Loads that run with their
    // messages off (the main window's start-up panels) show their own "no data" text instead.
    bool showParseError = true;
    // Shown when the transfer fails; empty shows nothing.
    std::string failureText = kTransferFailedText;
    // The affiliated service's ".do" pages answer in the ANSI code page and are read as they arrive.
    bool utf8Reply = true;
};

struct TServiceReply {
    bool Transferred = false; // a 2xx status and the whole reply arrived
    bool Parsed = false;      // the reply was a JSON object
    TJSONObject Json;         // the reply object; empty unless Parsed
    // Envelope texts; "" when absent or null.
    std::string Result;
    std::string ErrCode;
    std::string Msg;
    std::string MovePage;

    bool HasResult() const { return Parsed && Json.Has("RESULT"); }
    bool Success() const { return Parsed && Result == "SUCCESS"; }
    // "E000" with a message: nothing is registered, an empty list rather than an error.
    bool IsEmptyList() const { return ErrCode == "E000" && !Msg.empty(); }
    // "OBJ" is present and not null.
    bool HasObj() const { return Parsed && Json.Has("OBJ") && !Json.IsNull("OBJ"); }
};

// Reads a reply text by the convention: decodes it (characters without a CP949 form become
// question marks, as the ANSI program saw them), parses it, and shows "MSG" per `options`. A text
// that is not a JSON object gives Parsed == false and shows the parse error unless
// options.showParseError is off.
TServiceReply ReadServiceReply(const std::string& responseText, const ServiceOptions& options = {});

// What ServiceCall makes of a transfer that ran elsewhere (a request on a thread of its own):
// `arrived` false shows options.failureText and gives Transferred == false, otherwise the text is
// read as ReadServiceReply reads it.
TServiceReply ReadServiceAnswer(bool arrived, const std::string& responseText,
                                const ServiceOptions& options = {});

// Posts `requestJson` to `baseUrl` + `service` on `web` and reads the reply. A failed transfer shows
// options.failureText and gives Transferred == false; the screen keeps what it shows.
TServiceReply ServiceCall(TWebProtocol& web, const std::string& baseUrl, const std::string& service,
                          std::string_view requestJson, const ServiceOptions& options = {});

// Posts without reading the reply (the usage log); true when the transfer succeeded.
bool ServicePost(TWebProtocol& web, const std::string& baseUrl, const std::string& service,
                 std::string_view requestJson);

} // namespace kwo
