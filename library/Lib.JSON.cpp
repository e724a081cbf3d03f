/*
 * Reads a lenient form of JSON into JsonValue trees and wraps them for keyed and indexed access.
 * JSONTokener walks a text view with a single position: ReadValue picks an object, array or quoted
 * reader from the next non-space byte, and otherwise reads a bare word that becomes a boolean,
 * null, number or plain string; bad text or nesting past MaxDepth throws JSONException.
 * TJSONObject and TJSONArray hold a shared root plus a pointer to one node in it, so child getters
 * return views of the same tree without copying. Before any change, Writable gives the view a root
 * of its own. Number getters accept real numbers and texts that read wholly as numbers.
 */
#include "library/Lib.JSON.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace kwo {
namespace {

// Deeper nesting than any reply or data file has; the limit keeps a hostile text from running the
// reader off the stack.
constexpr int MaxDepth = 512;

// A fixed byte set rather than a library class test, so the answer never depends on the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// A bare word (an unquoted key or value) runs until one of these bytes, so `[ab"c"]` reads the
// word ab and then fails on the quote where a ',' or ']' is expected.
bool EndsWord(char c) {
    switch (c) {
    case ',':
    case ':':
    case ']':
    case '}':
    case '[':
    case '{':
    case '"':
    case '\'':
        return true;
    default:
        return IsSpace(c);
    }
}

// Callers pass at most 0x10FFFF and never a lone surrogate, because ReadQuoted turns those into
// U+FFFD first. Example: U+00E9 is below 0x800, so it becomes 0xC0|3 = 0xC3 followed by 0x80|0x29
// = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// U+FFFD in UTF-8, which takes the place of each byte that SanitizeUtf8 cannot keep.
const char* const Replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t ValidSequence(std::string_view s) {
    // Bytes are read as unsigned so that comparisons against 0x80 and above work. cont also checks
    // bounds, so a sequence cut off at the end of the text counts as invalid.
    auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    auto cont = [&](std::size_t i) { return i < s.size() && (b(i) & 0xC0) == 0x80; };
    // s must not be empty; both callers only pass a view that starts before the end.
    unsigned char c = b(0);
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        // With E0, a second byte below 0xA0 would encode a value below U+0800.
        if (c == 0xE0 && b(1) < 0xA0)
            return 0; // overlong
        if (c == 0xED && b(1) >= 0xA0)
            return 0; // surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        // F0 with a second byte below 0x90 encodes a value below U+10000, and F4 with 0x90 or more
        // encodes one past U+10FFFF.
        if (c == 0xF0 && b(1) < 0x90)
            return 0;
        if (c == 0xF4 && b(1) >= 0x90)
            return 0;
        return 4;
    }
    // This covers stray continuation bytes (0x80–0xBF), 0xC0, 0xC1 and 0xF5–0xFF.
    return 0;
}

// Keeps every valid sequence; a byte that starts no valid sequence becomes U+FFFD. Writing the
// object back then never fails on a reply that arrived in another encoding.
std::string SanitizeUtf8(std::string s) {
    // The first pass looks for the first bad byte. Text that is already valid is returned as it
    // is, with no second copy.
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t n = ValidSequence(std::string_view(s).substr(i));
        if (n == 0)
            break;
        i += n;
    }
    if (i == s.size())
        return s;
    // The valid prefix is copied once and the rest is rebuilt. Example: "a\xFFb" stops at 1, so
    // out is "a", then U+FFFD, then "b".
    std::string out(s, 0, i);
    std::string_view rest(s);
    while (i < rest.size()) {
        std::size_t n = ValidSequence(rest.substr(i));
        if (n == 0) {
            out += Replacement;
            ++i;
        } else {
            out.append(rest.substr(i, n));
            i += n;
        }
    }
    return out;
}

// Case folding covers ASCII only, so "TRUE" and "True" match "true" while bytes above 0x7F must
// match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Optional sign, digits with an optional fraction (or a fraction alone), optional exponent.
bool LooksNumeric(std::string_view s, bool& integral) {
    std::size_t i = 0;
    integral = true;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        integral = false;
        ++i;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        integral = false;
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exp = 0;
        while (i < s.size() && IsDigit(s[i]))
            ++i, ++exp;
        if (exp == 0)
            return false;
    }
    return i == s.size();
}

// Reads a numeric text fully; false for anything else (empty, words, inf, nan, hex).
bool ParseNumber(std::string_view s, JsonValue& out) {
    bool integral = false;
    if (!LooksNumeric(s, integral))
        return false;
    std::string_view body = s;
    // from_chars takes no leading '+', so the sign is dropped here; "+7" is read as 7.
    if (!body.empty() && body[0] == '+')
        body.remove_prefix(1);
    // When an integral text overflows int64, as "99999999999999999999" does, it falls through and
    // is read as a double.
    if (integral) {
        std::int64_t v = 0;
        auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), v);
        if (ec == std::errc() && end == body.data() + body.size()) {
            out = v;
            return true;
        }
    }
    // from_chars does not take a bare leading '.' with a sign in front the way we allow it, so
    // give it a text it reads: "-.5" -> "-0.5".
    std::string text(body);
    if (!text.empty() && text[0] == '.')
        text.insert(0, "0");
    else if (text.size() > 1 && text[0] == '-' && text[1] == '.')
        text.insert(1, "0");
    double d = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
    // A value out of double range, such as "1e999", fails here, so no infinite value ever comes
    // out.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(d))
        return false;
    out = d;
    return true;
}

// Lets a server's " 42 " read as the number 42.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// A number, or a text that reads fully as one (the servers send most numbers as text).
bool NumberOf(const JsonValue& v, JsonValue& out) {
    if (v.is_number()) {
        out = v;
        return true;
    }
    if (v.is_string())
        return ParseNumber(Trim(v.get_ref<const std::string&>()), out);
    return false;
}

bool ToDouble(const JsonValue& v, double& out) {
    JsonValue n;
    if (!NumberOf(v, n))
        return false;
    out = n.get<double>();
    return true;
}

bool ToInt64(const JsonValue& v, std::int64_t& out) {
    JsonValue n;
    if (!NumberOf(v, n))
        return false;
    // Signed integers are taken as they are.
    if (n.is_number_integer() && !n.is_number_unsigned()) {
        out = n.get<std::int64_t>();
        return true;
    }
    // An unsigned value fits only up to INT64_MAX. 2^63 fails, for example.
    if (n.is_number_unsigned()) {
        auto u = n.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT64_MAX))
            return false;
        out = static_cast<std::int64_t>(u);
        return true;
    }
    // Doubles are cut toward zero, so 3.9 gives 3 and -3.9 gives -3. The negated range test below
    // also fails for NaN.
    double d = std::trunc(n.get<double>());
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return false;
    out = static_cast<std::int64_t>(d);
    return true;
}

// Narrows with a range check, so 3000000000 fails instead of wrapping around.
bool ToInt(const JsonValue& v, int& out) {
    std::int64_t wide = 0;
    if (!ToInt64(v, wide) || wide < INT_MIN || wide > INT_MAX)
        return false;
    out = static_cast<int>(wide);
    return true;
}

// The first non-space byte must be `open`, so "[1]" given to a TJSONObject throws `mustBegin`
// before anything is read.
JsonValue ParseWhole(std::string_view text, char open, const char* mustBegin) {
    JSONTokener tokener(text);
    if (tokener.NextClean() != open)
        throw JSONException(mustBegin);
    return tokener.NextValue();
}

} // namespace

// --- JSONTokener -------------------------------------------------------------------------------

void JSONTokener::Fail(const std::string& message) const {
    // This always throws. Every caller relies on that: the code after a Fail call is never reached
    // with bad state.
    throw JSONException(message);
}

void JSONTokener::SkipSpace() {
    // A byte-order mark at the very start is how some editors save a data file.
    if (Pos == 0 && Text.substr(0, 3) == "\xEF\xBB\xBF")
        Pos = 3;
    while (Pos < Text.size() && IsSpace(Text[Pos]))
        ++Pos;
}

char JSONTokener::NextClean() {
    SkipSpace();
    // Callers treat '\0' as the end of the text, so a NUL byte inside the text ends reading in the
    // same way.
    return Pos < Text.size() ? Text[Pos] : '\0';
}

bool JSONTokener::More() {
    SkipSpace();
    return Pos < Text.size();
}

JsonValue JSONTokener::NextValue() {
    return ReadValue(0);
}

JsonValue JSONTokener::ReadValue(int depth) {
    // depth counts open containers. ReadObject and ReadArray get depth+1 and pass it on to their
    // members, so a member of the 513th nested container fails here.
    if (depth > MaxDepth)
        Fail("Nesting too deep");
    char c = NextClean();
    switch (c) {
    case '{':
        return ReadObject(depth + 1);
    case '[':
        return ReadArray(depth + 1);
    case '"':
    case '\'':
        // The opening quote is consumed, so ReadQuoted starts at the first content byte. Single
        // quotes are accepted as well as double quotes.
        ++Pos;
        return ReadQuoted(c);
    default:
        break;
    }
    std::string word = ReadWord();
    // An empty word means the next byte is a delimiter. "[1,,2]" fails here, while the trailing
    // comma in "[1,]" is handled by ReadArray.
    if (word.empty())
        Fail("Missing value");
    if (EqualsNoCase(word, "true"))
        return true;
    if (EqualsNoCase(word, "false"))
        return false;
    if (EqualsNoCase(word, "null"))
        return nullptr;
    JsonValue number;
    // The word must be numeric as a whole: "12abc" is kept as the string "12abc", and an unquoted
    // hello becomes "hello".
    if (ParseNumber(word, number))
        return number;
    return SanitizeUtf8(std::move(word));
}

std::string JSONTokener::ReadWord() {
    std::size_t start = Pos;
    // Never moves past a delimiter, and may return an empty word when it starts on one.
    while (Pos < Text.size() && !EndsWord(Text[Pos]))
        ++Pos;
    return std::string(Text.substr(start, Pos - start));
}

std::string JSONTokener::ReadQuoted(char quote) {
    std::string out;
    for (;;) {
        // The plain run up to the next quote or escape is taken at once.
        const char stops[] = {quote, '\\'};
        // If no quote or backslash is left, the string has no end. Fail throws, so stop is never
        // used as npos.
        const std::size_t stop = Text.find_first_of(std::string_view(stops, sizeof stops), Pos);
        if (stop == std::string_view::npos)
            Fail("Unterminated string");
        out.append(Text.substr(Pos, stop - Pos));
        Pos = stop;
        // The quote or backslash is consumed here in both cases.
        if (Text[Pos++] == quote)
            break;
        // A backslash as the last byte of the text.
        if (Pos >= Text.size())
            Fail("Unterminated string");
        char e = Text[Pos++];
        switch (e) {
        case 'b':
            out += '\b';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'f':
            out += '\f';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
        case '\'':
        case '\\':
        case '/':
            out += e;
            break;
        case 'u': {
            // Reads exactly four hex digits and moves Pos only when all four are valid.
            auto hex4 = [&](std::uint32_t& v) {
                if (Text.size() - Pos < 4)
                    return false;
                v = 0;
                for (int i = 0; i < 4; ++i) {
                    char h = Text[Pos + i];
                    v <<= 4;
                    if (h >= '0' && h <= '9')
                        v |= static_cast<std::uint32_t>(h - '0');
                    else if (h >= 'a' && h <= 'f')
                        v |= static_cast<std::uint32_t>(h - 'a' + 10);
                    else if (h >= 'A' && h <= 'F')
                        v |= static_cast<std::uint32_t>(h - 'A' + 10);
                    else
                        return false;
                }
                Pos += 4;
                return true;
            };
            std::uint32_t cp = 0;
            if (!hex4(cp))
                Fail("Illegal escape.");
            if (cp >= 0xD800 && cp <= 0xDBFF) {
                // A high surrogate pairs with a following \uDC00..\uDFFF; alone it cannot be
                // written as UTF-8 and stands as U+FFFD.
                std::size_t save = Pos;
                std::uint32_t low = 0;
                if (Text.substr(Pos, 2) == "\\u" && (Pos += 2, hex4(low)) && low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else {
                    // On failure, the following escape is read again as an escape of its own on
                    // the next round.
                    Pos = save;
                    cp = 0xFFFD;
                }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                cp = 0xFFFD;
            }
            AppendUtf8(out, cp);
            break;
        }
        default:
            // Escapes such as \x or \0 are rejected.
            Fail("Illegal escape.");
        }
    }
    // Raw bytes were copied in unchecked, so invalid sequences are replaced here.
    return SanitizeUtf8(std::move(out));
}

JsonValue JSONTokener::ReadObject(int depth) {
    ++Pos; // the '{'
    JsonValue object = JsonValue::object();
    for (;;) {
        // key is declared inside the loop so each member starts with an empty one.
        char c = NextClean();
        std::string key;
        if (c == '\0')
            Fail("A TJSONObject must end with \"}\"");
        if (c == '}') {
            ++Pos; // also after a trailing comma, which the old writers left behind
            return object;
        }
        if (c == '"' || c == '\'') {
            ++Pos;
            key = ReadQuoted(c);
        } else if (c == '{' || c == '[') {
            Fail("A key cannot be an object or an array");
        } else {
            // A bare key such as a in {a:1}. A quoted key may be empty, but "{:1}" fails.
            key = SanitizeUtf8(ReadWord());
            if (key.empty())
                Fail("Expected a key");
        }
        if (NextClean() != ':')
            Fail("Expected a \":\" after a key");
        ++Pos;
        // A key that appears twice keeps the later value, because the assignment replaces the
        // earlier one.
        object[key] = ReadValue(depth);
        c = NextClean();
        if (c == ',') {
            ++Pos;
            continue;
        }
        if (c == '}') {
            ++Pos;
            return object;
        }
        Fail(c == '\0' ? "A TJSONObject must end with \"}\"" : "Expected a \",\" or \"}\"");
    }
}

JsonValue JSONTokener::ReadArray(int depth) {
    ++Pos; // the '['
    JsonValue array = JsonValue::array();
    for (;;) {
        // "[,]" fails in ReadValue with "Missing value", because a ',' is neither a value nor ']'.
        char c = NextClean();
        if (c == '\0')
            Fail("A TJSONArray must end with \"]\"");
        if (c == ']') {
            ++Pos;
            return array;
        }
        array.push_back(ReadValue(depth));
        c = NextClean();
        if (c == ',') {
            ++Pos;
            continue;
        }
        if (c == ']') {
            ++Pos;
            return array;
        }
        Fail(c == '\0' ? "A TJSONArray must end with \"]\"" : "Expected a \",\" or \"]\"");
    }
}

// --- TJSONObject -------------------------------------------------------------------------------

std::string JsonToString(const JsonValue& value) {
    // Compact output with no indentation and non-ASCII kept as UTF-8. Invalid UTF-8 in a string
    // value is replaced rather than making dump throw.
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

// A fresh tree owned by this view alone, with Node at its root.
TJsonNode::TJsonNode(JsonValue value)
    : Root(std::make_shared<JsonValue>(std::move(value))), Node(Root.get()) {}

JsonValue& TJsonNode::Writable() {
    // Copies whenever the root is shared or this view reads a child. Example:
    // GetJSONObject("a").Put("x", 1) copies "a" into a new root, so the parent still sees the old
    // "a". Afterwards Node == Root.get() and this view is the only one holding Root.
    if (Root.use_count() != 1 || Node != Root.get()) {
        Root = std::make_shared<JsonValue>(*Node);
        Node = Root.get();
    }
    return *Root;
}

TJSONObject::TJSONObject(std::string_view text)
    : TJsonNode(ParseWhole(text, '{', "A TJSONObject must begin with \"{\"")) {}

TJSONObject TJSONObject::FromJson(JsonValue value) {
    // Only an object value is accepted, the same rule the text constructor applies.
    if (!value.is_object())
        throw JSONException("A TJSONObject must begin with \"{\"");
    auto root = std::make_shared<JsonValue>(std::move(value));
    const JsonValue* node = root.get();
    return TJSONObject(std::move(root), node);
}

void TJSONObject::Raise(const std::string& key, const char* what) const {
    // Always throws, with a message such as "TJSONObject[port] not found.".
    throw JSONException("TJSONObject[" + key + "] " + what);
}

bool TJSONObject::Has(const std::string& key) const {
    // True even when the value stored under the key is null.
    return Node->contains(key);
}

bool TJSONObject::IsNull(const std::string& key) const {
    auto it = Node->find(key);
    return it != Node->end() && it->is_null();
}

std::vector<std::string> TJSONObject::Keys() const {
    // Keys come in the iteration order of the underlying object.
    std::vector<std::string> keys;
    keys.reserve(Node->size());
    for (auto it = Node->begin(); it != Node->end(); ++it)
        keys.push_back(it.key());
    return keys;
}

const JsonValue* TJSONObject::Opt(const std::string& key) const {
    auto it = Node->find(key);
    // Null only when the key is absent; a stored null gives a pointer to a null value.
    return it == Node->end() ? nullptr : &*it;
}

const JsonValue& TJSONObject::Get(const std::string& key) const {
    const JsonValue* v = Opt(key);
    if (!v)
        Raise(key, "not found.");
    return *v;
}

std::string TJSONObject::GetString(const std::string& key) const {
    const JsonValue& v = Get(key);
    // A value that is not a string comes back as its JSON text: 5 gives "5" and true gives "true".
    return v.is_string() ? v.get<std::string>() : JsonToString(v);
}

int TJSONObject::GetInt(const std::string& key) const {
    int out = 0;
    // Both "42" and 4.7 succeed, giving 42 and 4; "abc", true, null and values out of int range
    // throw.
    if (!ToInt(Get(key), out))
        Raise(key, "is not a number.");
    return out;
}

std::int64_t TJSONObject::GetInt64(const std::string& key) const {
    std::int64_t out = 0;
    if (!ToInt64(Get(key), out))
        Raise(key, "is not a number.");
    return out;
}

double TJSONObject::GetDouble(const std::string& key) const {
    double out = 0;
    if (!ToDouble(Get(key), out))
        Raise(key, "is not a number.");
    return out;
}

TJSONArray TJSONObject::GetJSONArray(const std::string& key) const {
    const JsonValue& v = Get(key);
    if (!v.is_array())
        Raise(key, "is not a TJSONArray.");
    // The child view shares Root; nothing is copied until the child writes.
    return TJSONArray(Root, &v);
}

TJSONObject TJSONObject::GetJSONObject(const std::string& key) const {
    const JsonValue& v = Get(key);
    if (!v.is_object())
        Raise(key, "is not a TJSONObject.");
    return TJSONObject(Root, &v);
}

std::string TJSONObject::OptString(const std::string& key, const std::string& fallback) const {
    const JsonValue* v = Opt(key);
    // Falls back on a missing key or a stored null; numbers and booleans come back as JSON text.
    if (!v || v->is_null())
        return fallback;
    return v->is_string() ? v->get<std::string>() : JsonToString(*v);
}

int TJSONObject::OptInt(const std::string& key, int fallback) const {
    const JsonValue* v = Opt(key);
    int out = 0;
    // Also falls back when the value is there but is no number, or is out of int range.
    return v && ToInt(*v, out) ? out : fallback;
}

TJSONObject& TJSONObject::Put(const std::string& key, const JsonValue& value) {
    return PutJson(key, value);
}

TJSONObject& TJSONObject::PutJson(const std::string& key, JsonValue value) {
    // `value` is a copy by now: taking this object's own copy below cannot pull it from under us.
    Writable()[key] = std::move(value);
    return *this;
}
TJSONObject& TJSONObject::Put(const std::string& key, const std::string& value) {
    return Put(key, JsonValue(value));
}
TJSONObject& TJSONObject::Put(const std::string& key, std::string_view value) {
    return Put(key, JsonValue(std::string(value)));
}
TJSONObject& TJSONObject::Put(const std::string& key, const char* value) {
    // A null pointer is stored as an empty string.
    return Put(key, JsonValue(std::string(value ? value : "")));
}
TJSONObject& TJSONObject::Put(const std::string& key, bool value) {
    return Put(key, JsonValue(value));
}
TJSONObject& TJSONObject::Put(const std::string& key, const TJSONObject& value) {
    // Stores a copy of the other view's node, so later changes to either side never show in the
    // other.
    return Put(key, value.Json());
}
TJSONObject& TJSONObject::Put(const std::string& key, const TJSONArray& value) {
    return Put(key, value.Json());
}
TJSONObject& TJSONObject::PutNull(const std::string& key) {
    return Put(key, JsonValue(nullptr));
}

bool TJSONObject::Remove(const std::string& key) {
    // Checked before Writable, so removing an absent key never copies the tree.
    if (!Node->contains(key))
        return false;
    return Writable().erase(key) > 0;
}

std::string TJSONObject::ToString() const {
    return JsonToString(*Node);
}

// --- TJSONArray --------------------------------------------------------------------------------

TJSONArray::TJSONArray(std::string_view text)
    : TJsonNode(ParseWhole(text, '[', "A TJSONArray must begin with \"[\"")) {}

TJSONArray TJSONArray::FromJson(JsonValue value) {
    if (!value.is_array())
        throw JSONException("A TJSONArray must begin with \"[\"");
    auto root = std::make_shared<JsonValue>(std::move(value));
    const JsonValue* node = root.get();
    return TJSONArray(std::move(root), node);
}

void TJSONArray::Raise(int index, const char* what) const {
    throw JSONException("TJSONArray[" + std::to_string(index) + "] " + what);
}

const JsonValue& TJSONArray::Get(int index) const {
    // Negative indexes and indexes at or past the end throw instead of reaching operator[].
    if (index < 0 || index >= Length())
        Raise(index, "not found.");
    return (*Node)[static_cast<std::size_t>(index)];
}

std::string TJSONArray::GetString(int index) const {
    const JsonValue& v = Get(index);
    // As in TJSONObject, a value that is not a string comes back as its JSON text.
    return v.is_string() ? v.get<std::string>() : JsonToString(v);
}

int TJSONArray::GetInt(int index) const {
    int out = 0;
    if (!ToInt(Get(index), out))
        Raise(index, "is not a number.");
    return out;
}

double TJSONArray::GetDouble(int index) const {
    double out = 0;
    if (!ToDouble(Get(index), out))
        Raise(index, "is not a number.");
    return out;
}

TJSONObject TJSONArray::GetJSONObject(int index) const {
    const JsonValue& v = Get(index);
    if (!v.is_object())
        Raise(index, "is not a TJSONObject.");
    return TJSONObject(Root, &v);
}

TJSONArray TJSONArray::GetJSONArray(int index) const {
    const JsonValue& v = Get(index);
    if (!v.is_array())
        Raise(index, "is not a TJSONArray.");
    return TJSONArray(Root, &v);
}

TJSONArray& TJSONArray::Put(const JsonValue& value) {
    // Index Length() means append.
    return PutJson(Length(), value);
}
TJSONArray& TJSONArray::Put(const TJSONObject& value) {
    return Put(value.Json());
}
TJSONArray& TJSONArray::Put(const TJSONArray& value) {
    return Put(value.Json());
}

TJSONArray& TJSONArray::Put(int index, const JsonValue& value) {
    return PutJson(index, value);
}

TJSONArray& TJSONArray::PutJson(int index, JsonValue value) {
    // `value` is a copy by now: taking this array's own copy below cannot pull it from under us.
    if (index < 0 || index > Length())
        Raise(index, "not found.");
    JsonValue& data = Writable();
    // The size after Writable equals the Length() checked above, because the copy holds the same
    // node.
    if (index == static_cast<int>(data.size()))
        data.push_back(std::move(value));
    else
        data[static_cast<std::size_t>(index)] = std::move(value);
    return *this;
}
TJSONArray& TJSONArray::Put(int index, const TJSONObject& value) {
    return Put(index, value.Json());
}

std::string TJSONArray::ToString() const {
    // Writes only the part of the tree this view reads, not the whole shared root.
    return JsonToString(*Node);
}

} // namespace kwo
