/*
 * Turns request values into JSON text, wraps that JSON as a form body, posts it to a service and
 * reads the JSON envelope of the reply. Values are escaped once, as ReqArgs are made, and
 * FormatRequest only splices their text into a format. A reply is converted from CP949 to UTF-8
 * before it is parsed. Its RESULT, ERRCODE, MSG and MOVEPAGE fields are pulled out as text, and
 * MSG may be shown depending on ServiceOptions.
 */
#include "library/Lib.Service.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.CP949.h"
#include "library/Lib.WebProtocol.h"

#include <stdexcept>

namespace kwo {

std::string JsonEscape(std::string_view text, JsonTextKind kind) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (kind == JsonTextKind::MultiLine && c == '\r' && i + 1 < text.size() &&
                   text[i + 1] == '\n') {
            out += "\\n";
            ++i;
        } else if (kind == JsonTextKind::MultiLine && c == '\n') {
            out += "\\n";
        } else if (c < 0x20) {
            out += "\\u00";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

ReqArg ReqArg::MultiLine(std::string_view text) {
    return ReqArg(Verbatim{}, JsonEscape(text, JsonTextKind::MultiLine));
}

// Escaping runs before the conversion to CP949, so the escapes it adds are plain ASCII that the
// conversion leaves as they are.
ReqArg ReqArg::Ansi(std::string_view text) {
    return ReqArg(Verbatim{}, Utf8ToCp949(JsonEscape(text)));
}

ReqArg ReqArg::Json(std::string_view json) {
    return ReqArg(Verbatim{}, std::string(json));
}

// Both %s and %d insert the argument's already escaped text with no quotes added, and %% gives a
// single %. A format whose places do not match the arguments in number, or that has an unknown
// place, throws std::invalid_argument rather than sending a malformed request.
std::string FormatRequest(std::string_view format, std::initializer_list<ReqArg> args) {
    std::string out;
    out.reserve(format.size() + 64);
    auto next = args.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (i + 1 >= format.size())
            throw std::invalid_argument("request format ends in a lone %");
        char spec = format[++i];
        if (spec == '%') {
            out.push_back('%');
        } else if (spec == 's' || spec == 'd') {
            if (next == args.end())
                throw std::invalid_argument("request format has more places than values");
            out += next->Text;
            ++next;
        } else {
            throw std::invalid_argument(std::string("request format has an unknown place %") + spec);
        }
    }
    if (next != args.end())
        throw std::invalid_argument("request format has fewer places than values");
    return out;
}

// The whole string, including the reqdata= key, goes through URLEncode.
std::string ServiceBody(std::string_view requestJson) {
    std::string body = "reqdata=";
    body.append(requestJson);
    return TWebProtocol::URLEncode(body);
}

namespace {

// A missing or null field gives an empty string. A string gives its value, and any other JSON
// value gives its serialized form.
std::string EnvelopeText(const TJSONObject& json, const char* key) {
    const JsonValue* v = json.Opt(key);
    if (!v || v->is_null())
        return {};
    return v->is_string() ? v->get<std::string>() : JsonToString(*v);
}

} // namespace

TServiceReply ReadServiceReply(const std::string& responseText, const ServiceOptions& options) {
    TServiceReply reply;
    // This is set before parsing, so a reply that fails to parse still counts as transferred, with
    // Parsed left false.
    reply.Transferred = true;
    // The program read replies in the ANSI code page: what it cannot hold arrives as '?'.
    const std::string text =
        options.utf8Reply ? Cp949ToUtf8(Utf8ToCp949(responseText)) : Cp949ToUtf8(responseText);
    try {
        reply.Json = TJSONObject(text);
    } catch (const JSONException& e) {
        if (options.showParseError)
            ShowMessageBox(e.what());
        return reply;
    }
    reply.Parsed = true;
    reply.Result = EnvelopeText(reply.Json, "RESULT");
    reply.ErrCode = EnvelopeText(reply.Json, "ERRCODE");
    reply.Msg = EnvelopeText(reply.Json, "MSG");
    reply.MovePage = EnvelopeText(reply.Json, "MOVEPAGE");

    // A message is shown only when it is non-empty and not hidden. Under ShowUnlessE000, an
    // ERRCODE of exactly E000 also keeps it hidden.
    bool show = !reply.Msg.empty() && options.msg != ServiceOptions::Msg::Hide &&
                !(options.msg == ServiceOptions::Msg::ShowUnlessE000 && reply.ErrCode == "E000");
    if (show)
        ShowMessageBox(reply.Msg);
    return reply;
}

TServiceReply ReadServiceAnswer(bool arrived, const std::string& responseText,
                                const ServiceOptions& options) {
    // When nothing arrived, a default-constructed reply is returned, and only an optional failure
    // text is shown.
    if (!arrived) {
        if (!options.failureText.empty())
            ShowMessageBox(options.failureText);
        return {};
    }
    return ReadServiceReply(responseText, options);
}

TServiceReply ServiceCall(TWebProtocol& web, const std::string& baseUrl, const std::string& service,
                          std::string_view requestJson, const ServiceOptions& options) {
    const bool arrived = web.Request(baseUrl + service, "POST", ServiceBody(requestJson), {}, {});
    TServiceReply reply = ReadServiceAnswer(arrived, web.ResponseText, options);
    // Nobody reads the text again: a long list's reply is not held until the next request.
    std::string().swap(web.ResponseText);
    return reply;
}

bool ServicePost(TWebProtocol& web, const std::string& baseUrl, const std::string& service,
                 std::string_view requestJson) {
    // Only delivery is reported, and the response text is neither read nor released.
    return web.Request(baseUrl + service, "POST", ServiceBody(requestJson), {}, {});
}

} // namespace kwo
