/*
 * Text helpers shared by the screens, all plain functions over UTF-8 text without state of their
 * own. Position-based helpers cut the text into whole UTF-8 characters with Chars and slice them
 * with Mid, so dates, times and telephone parts count characters rather than bytes. Amounts are
 * parsed into a 128-bit fixed-point value with four decimals before being rounded to two and
 * grouped by Group. The password rules convert to CP949 first and then compare raw 3-byte pieces,
 * mostly through NoPieceIn against fixed run strings. The ini helpers, the delimited splitter and
 * ReplaceAll turn every exception into an empty or unchanged result.
 */
#include "library/Lib.StringUtils.h"

#include "library/Lib.CP949.h"
#include "library/Lib.IniFiles.h"
#include "library/Lib.JSON.h"
#include "library/Session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kwo {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The text cut into characters (UTF-8 sequences), so positions count characters, never bytes.
std::vector<std::string_view> Chars(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the expected length: "가a" starts with 0xEA, so n is 3 and the three
        // bytes of "가" form one piece, then 'a' is a piece of 1.
        std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        std::size_t j = i + 1;
        // Stops at the first byte that is not a continuation byte (10xxxxxx), so a truncated or
        // stray sequence becomes a short piece of its own instead of swallowing the next
        // character; no byte is ever dropped.
        while (j < s.size() && j < i + n && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80)
            ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Characters [from, from + count) (0-based), shorter when the text is.
std::string Mid(const std::vector<std::string_view>& chars, std::size_t from, std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < chars.size() && i < from + count; ++i)
        out.append(chars[i]);
    return out;
}

// Digits with thousands separators.
std::string Group(const std::string& digits) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before position i whenever the digits left from i are a multiple of three:
        // "7654321" has n = 7, so commas come before i = 1 and i = 4, giving "7,654,321". The
        // input must be bare digits with no sign.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// True when every piece of 3 consecutive bytes of `text` is absent from all `runs`.
bool NoPieceIn(const std::string& text, std::initializer_list<std::string_view> runs) {
    // A text shorter than 3 bytes has no piece and passes.
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        std::string_view piece(text.data() + i, 3);
        for (std::string_view run : runs)
            if (run.find(piece) != std::string_view::npos)
                return false;
    }
    return true;
}

// The run climbs to 9 and back down, so pieces that turn around ("898") are found as well as "123"
// and "321".
constexpr std::string_view DigitRun = "012345678987654321";
constexpr std::string_view LetterRun =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba";
constexpr std::string_view KeyboardRows =
    "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNMNBVCXZKJHGFDSAPOIUYTREWQmnbvcxzlkjhgfdsapoiuytrewq";
constexpr std::string_view KeyboardColumns =
    "qazwsxedcrfvtgbyhnujmQAZWSXEDCRFVTGBYHNUJMJUNHYBGTVFRCDEXSWZAQmjunhybgtvfrcdexswzaq";

bool IsSpaceOrControl(char c) {
    // Only bytes up to 0x20 count, so bytes of UTF-8 characters (0x80 and above) are never
    // trimmed.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string TrimText(std::string_view text) {
    while (!text.empty() && IsSpaceOrControl(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpaceOrControl(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// --- metadata ------------------------------------------------------------------------------------

void FindAreaCode(const TJSONObject& meta, std::string_view number, int& index, std::string& code) {
    // Reset first so that every early return below reports "not found".
    index = -1;
    code.clear();
    const std::string codeKey = ResourceString(IDS_META_CODE);
    const JsonValue* rows = meta.Opt(ResourceString(IDS_META_TEL1));
    if (!rows || !rows->is_array())
        return;
    const TJSONArray list = TJSONArray::FromJson(*rows);
    for (int i = 0; i < list.Length(); ++i) {
        const JsonValue& row = list.Get(i);
        if (!row.is_object())
            continue;
        const TJSONObject entry = TJSONObject::FromJson(row);
        if (!entry.Has(codeKey) || entry.IsNull(codeKey))
            continue;
        std::string candidate = entry.GetString(codeKey);
        // A code longer than the number cannot match, because substr clamps to the whole number.
        // When one code begins another, the row listed first wins.
        if (!candidate.empty() && number.substr(0, candidate.size()) == candidate) {
            index = i;
            code = candidate;
            return;
        }
    }
}

void SplitPhoneNumber(const TJSONObject& meta, std::string_view number, std::string& area,
                      std::string& middle, std::string& last) {
    int index = -1;
    FindAreaCode(meta, number, index, area);
    // The area code is a prefix of the number, so the rest starts right after it. For example,
    // area "02" with number "0212345678" leaves 8 characters, split as "1234" and "5678".
    const auto rest = Chars(number.substr(area.size()));
    if (rest.size() == 7) {
        middle = Mid(rest, 0, 3);
        last = Mid(rest, 3, 4);
    } else {
        middle = Mid(rest, 0, 4);
        last = Mid(rest, 4, 4);
    }
}

std::optional<std::array<std::string, 3>> SplitTelephoneDigits(std::string_view digits) {
    if (digits.size() < 2 || digits[0] != '0' || digits[1] == '0' ||
        !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    // "02" is checked first and gets a 2-digit prefix. For "01012345678" the prefix is 3 and the
    // length 11 lies within 10..11, so the exchange is 11 - 3 - 4 = 4 and the result is "010",
    // "1234", "5678".
    const std::size_t prefix = digits[1] == '2' ? 2 : digits.starts_with("050") ? 4 : 3;
    // The exchange part is 3 or 4 digits, the line part 4.
    if (digits.size() < prefix + 7 || digits.size() > prefix + 8)
        return std::nullopt;
    const std::size_t exchange = digits.size() - prefix - 4;
    return std::array<std::string, 3>{std::string(digits.substr(0, prefix)),
                                      std::string(digits.substr(prefix, exchange)),
                                      std::string(digits.substr(prefix + exchange))};
}

// --- checks and formatting ------------------------------------------------------------------------

std::string ExtractEmail(std::string_view text) {
    auto inSet = [](char c, std::string_view extra) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) ||
               extra.find(c) != std::string_view::npos;
    };
    // Only the first "@" splits. A second one falls in the domain, where "@" fails the character
    // test.
    std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0)
        return {};
    for (char c : text.substr(0, at))
        if (!inSet(c, "_.+-"))
            return {};
    std::string_view domain = text.substr(at + 1);
    std::size_t dot = domain.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size())
        return {};
    for (char c : domain.substr(0, dot))
        if (!inSet(c, "-"))
            return {};
    for (char c : domain.substr(dot + 1))
        if (!inSet(c, "-."))
            return {};
    // The whole input comes back untrimmed; any space fails the checks above.
    return std::string(text);
}

bool IsNotNumber(std::string_view text) {
    if (text.empty())
        return true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Dots are allowed in any number, so "1.2.3" and a lone "-" count as numbers here;
        // FormatAmount rejects them later.
        if (IsDigit(c) || c == '.' || (c == '-' && i == 0))
            continue;
        return true;
    }
    return false;
}

bool IsAllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

std::string FormatAmount(std::string_view text) {
    if (IsNotNumber(text))
        return std::string(text);
    // A text of digits and dots can still be no number ("-", ".", "1.2.3"); it is shown as it
    // came rather than ending the screen's handler with a conversion error.
    std::string_view s = text;
    bool negative = false;
    if (s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    std::size_t dot = s.find('.');
    std::string_view whole = s.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1);
    if ((whole.empty() && fraction.empty()) || fraction.find('.') != std::string_view::npos)
        return std::string(text);
    // Leading zeros are dropped (keeping one digit) before the 15-digit limit, so "0001" is not
    // refused for its length.
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    // The fixed-point amount holds 15 integer digits and four decimals.
    if (whole.size() > 15)
        return std::string(text);
    // Fifteen digits times 10^4 can exceed the signed 64-bit range, so the value is built in 128
    // bits and checked against INT64_MAX afterwards.
    unsigned __int128 scaled = 0;
    for (char c : whole)
        scaled = scaled * 10 + static_cast<unsigned>(c - '0');
    for (std::size_t i = 0; i < 4; ++i)
        scaled = scaled * 10 + (i < fraction.size() ? static_cast<unsigned>(fraction[i] - '0') : 0u);
    // Only the fifth decimal rounds the fourth, half up; later decimals are ignored, so "0.00005"
    // gives a scaled value of 1.
    if (fraction.size() > 4 && fraction[4] >= '5')
        scaled += 1;
    if (scaled > static_cast<unsigned __int128>(INT64_MAX))
        return std::string(text);
    // Shown with at most two decimals, halves rounded away from zero.
    auto cents = static_cast<std::uint64_t>((scaled + 50) / 100);
    std::string out = Group(std::to_string(cents / 100));
    if (unsigned frac = static_cast<unsigned>(cents % 100); frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            out += static_cast<char>('0' + frac % 10);
    }
    // An amount that rounds to zero gets no minus sign: "-0.001" scales to 10 and becomes 0 cents,
    // shown as "0".
    if (negative && cents != 0)
        out.insert(0, "-");
    return out;
}

std::string FormatDateDots(std::string_view text) {
    const auto c = Chars(text);
    if (c.size() < 8)
        return {};
    // Characters past the eighth are ignored: "202401051230" gives "2024.01.05".
    return Mid(c, 0, 4) + "." + Mid(c, 4, 2) + "." + Mid(c, 6, 2);
}

std::string FormatTimeColons(std::string_view text) {
    const auto c = Chars(text);
    if (c.size() < 6)
        return std::string(text);
    return Mid(c, 0, 2) + ":" + Mid(c, 2, 2) + ":" + Mid(c, 4, 2);
}

std::string FormatFloatRight(std::string_view format, double number) {
    if (!std::isfinite(number))
        return {};
    // Only the section before the first ";" is used. Text before the first picture character and
    // after the last one becomes a literal prefix and suffix.
    std::string_view picture = format.substr(0, format.find(';'));
    std::size_t first = picture.find_first_of("#0,.");
    std::size_t lastPos = picture.find_last_of("#0,.");
    if (first == std::string_view::npos)
        return {};
    std::string_view prefix = picture.substr(0, first);
    std::string_view suffix = picture.substr(lastPos + 1);
    std::string_view body = picture.substr(first, lastPos - first + 1);
    std::size_t point = body.find('.');
    std::string_view intPart = body.substr(0, point);
    std::string_view fracPart = point == std::string_view::npos ? std::string_view() : body.substr(point + 1);
    if (intPart.find_first_not_of("#0,") != std::string_view::npos ||
        fracPart.find_first_not_of("#0") != std::string_view::npos)
        return {};
    // The minimum integer digits are the zeros from the first "0" onward: "#,##0" needs 1 digit,
    // while "###" needs none.
    std::size_t firstZero = intPart.find('0');
    std::size_t minInt = 0;
    if (firstZero != std::string_view::npos)
        for (char ch : intPart.substr(firstZero))
            minInt += ch == '0';
    bool thousands = intPart.find(',') != std::string_view::npos;
    std::size_t maxFrac = fracPart.size();
    std::size_t lastZero = fracPart.rfind('0');
    // Decimals up to the last "0" are kept: "0.0#" gives at least 1 and at most 2 decimals.
    std::size_t minFrac = lastZero == std::string_view::npos ? 0 : lastZero + 1;

    double scale = std::pow(10.0, static_cast<double>(maxFrac));
    double scaled = std::round(std::fabs(number) * scale); // halves away from zero
    // The bound keeps the cast to an unsigned 64-bit value in range.
    if (scaled >= 9.0e18)
        return {};
    auto units = static_cast<std::uint64_t>(scaled);
    auto pow10 = static_cast<std::uint64_t>(scale);
    std::string whole = std::to_string(units / pow10);
    std::string frac = maxFrac ? std::to_string(units % pow10) : std::string();
    // The remainder is padded to the full decimal count: units % 100 of 5 under two decimals
    // becomes "05".
    frac.insert(0, maxFrac - frac.size(), '0');
    while (frac.size() > minFrac && frac.back() == '0')
        frac.pop_back();
    // Zero under "###" empties the digits, which leads to the fallback of blanks and "0" below.
    if (whole == "0" && minInt == 0)
        whole.clear();
    if (whole.size() < minInt)
        whole.insert(0, minInt - whole.size(), '0');
    if (thousands)
        whole = Group(whole);
    std::string digits = whole + (frac.empty() ? "" : "." + frac);
    std::string out;
    if (!digits.empty()) {
        // The minus sign goes before the prefix, and only when the rounded value is not zero.
        bool negative = number < 0 && units != 0;
        out = (negative ? "-" : "") + std::string(prefix) + digits + std::string(suffix);
    }
    // The original filled a 20-character buffer; the blank-and-zero form never grows past it.
    if (out.empty())
        return std::string(std::min<std::size_t>(format.size() > 0 ? format.size() - 1 : 0, 19), ' ') + "0";
    if (out.size() < format.size())
        out.insert(0, format.size() - out.size(), ' ');
    return out;
}

// --- password rules ------------------------------------------------------------------------------
// The rules compare bytes of the ANSI text, as they always have; for the ASCII passwords the
// screens accept that is one byte a character.

bool NoRepeatedTriple(std::string_view password) {
    // A non-ASCII character takes two CP949 bytes, so a piece can straddle characters.
    const std::string p = Utf8ToCp949(password);
    if (p.size() < 4)
        return true;
    // The search starts one byte after the piece, so overlapping repeats count: "aaaa" fails,
    // because "aaa" at 0 recurs at 1.
    for (std::size_t i = 0; i + 3 <= p.size(); ++i)
        if (p.find(std::string_view(p).substr(i, 3), i + 1) != std::string::npos)
            return false;
    return true;
}

bool NoTripleChar(std::string_view password) {
    const std::string p = Utf8ToCp949(password);
    for (std::size_t i = 0; i + 3 <= p.size(); ++i)
        if (p[i] == p[i + 1] && p[i] == p[i + 2])
            return false;
    return true;
}

bool NoSequentialRun(std::string_view password) {
    return NoPieceIn(Utf8ToCp949(password), {DigitRun, LetterRun});
}

bool NoKeyboardRun(std::string_view password) {
    return NoPieceIn(Utf8ToCp949(password), {KeyboardRows, KeyboardColumns});
}

bool NoSharedTriple(std::string_view userId, std::string_view password) {
    const std::string id = Utf8ToCp949(userId);
    // The user id is the one run searched, so an empty id lets every password pass this rule.
    return NoPieceIn(Utf8ToCp949(password), {id});
}

// --- ini helpers ---------------------------------------------------------------------------------

std::string IniReadValue(const std::string& fileName, std::string_view section, std::string_view key) {
    try {
        std::string value = TIniFile(fileName).ReadString(section, key);
        // Everything from the first ";" onward is dropped as a comment, even when the value itself
        // holds a semicolon.
        return TrimText(std::string_view(value).substr(0, value.find(';')));
    } catch (...) {
        return {};
    }
}

void IniWriteValue(const std::string& fileName, std::string_view section, std::string_view key,
                   std::string_view value) {
    try {
        // Failures are swallowed, so the caller cannot tell whether the value was written.
        TIniFile(fileName).WriteString(section, key, value);
    } catch (...) {
    }
}

// --- text tools ----------------------------------------------------------------------------------

std::string ReplaceAll(std::string_view text, std::string_view search, std::string_view replacement) {
    std::string onePass;
    // The single-pass fallback: a replacement is never rescanned. It is called at most once, since
    // it appends to onePass.
    auto single = [&] {
        std::size_t from = 0;
        for (std::size_t at; (at = text.find(search, from)) != std::string_view::npos;
             from = at + search.size()) {
            onePass.append(text.substr(from, at - from));
            onePass.append(replacement);
        }
        onePass.append(text.substr(from));
        return onePass;
    };
    if (search.empty())
        return std::string(text);
    // A replacement holding the search text would recreate it forever, so only one pass is made.
    if (replacement.find(search) != std::string_view::npos)
        return single();
    // Replacing the first occurrence again and again, done in one sweep: `out` is the part known to
    // hold no occurrence, `pending` (reversed) what is still to be read. When `out` comes to end
    // with the search text, that is the first occurrence of the whole text; its replacement goes
    // back in front of the unread part, so occurrences it forms with its neighbours are found too.
    std::string out;
    out.reserve(text.size());
    // The unread text is kept reversed so that taking the next character is a pop_back.
    std::string pending(text.rbegin(), text.rend());
    // The rewrite gives up once the work passes four times the text length plus a margin. What was
    // built is then discarded and the original text is replaced in one pass.
    const std::size_t budget = 4 * text.size() + 65536;
    for (std::size_t work = 0; !pending.empty(); ++work) {
        if (work > budget)
            return single();
        out.push_back(pending.back());
        pending.pop_back();
        if (out.size() >= search.size() &&
            std::string_view(out).substr(out.size() - search.size()) == search) {
            // Tracing "aaa" with "aa" -> "a": the out text reaches "aa", which is cut, and "a"
            // goes back to the unread part. The next "aa" is cut the same way, leaving "a".
            out.resize(out.size() - search.size());
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    return out;
}

bool SplitDelimited(char delimiter, std::string_view text, std::vector<std::string>& fields,
                    bool removeQuotes) {
    try {
        fields.clear();
        std::string s(text);
        const std::string doubled{delimiter, delimiter};
        const std::string spaced{delimiter, ' ', delimiter};
        // Each pair of delimiters gets a space between them, which the parser skips. The unquoted
        // field that follows then stops at once on the delimiter, giving the empty field: "a,,b"
        // becomes "a, ,b" and yields "a", "", "b".
        for (std::size_t at; (at = s.find(doubled)) != std::string::npos;)
            s.replace(at, 2, spaced);
        if (removeQuotes)
            std::erase(s, '\'');
        if (!s.empty() && s.back() == delimiter)
            s += std::string{delimiter, ' '};

        std::size_t p = 0;
        const std::size_t n = s.size();
        auto skipSpace = [&] {
            while (p < n && IsSpaceOrControl(s[p]))
                ++p;
        };
        skipSpace();
        while (p < n) {
            std::string field;
            char c = s[p];
            // An unclosed quote runs to the end of the text. Text right after a closing quote
            // starts a new field rather than joining it.
            if (c == '"' || c == '\'') {
                ++p;
                while (p < n) {
                    if (s[p] == c) {
                        if (p + 1 < n && s[p + 1] == c) {
                            field += c;
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    field += s[p++];
                }
            } else {
                std::size_t start = p;
                // Unquoted fields stop at white space too, so "a b" gives two fields.
                while (p < n && !IsSpaceOrControl(s[p]) && s[p] != delimiter)
                    ++p;
                field = s.substr(start, p - start);
            }
            fields.push_back(std::move(field));
            skipSpace();
            if (p < n && s[p] == delimiter) {
                if (p + 1 == n)
                    fields.emplace_back();
                ++p;
                skipSpace();
            }
        }
        return true;
    } catch (...) {
        // Cleared so the caller never sees a partly filled list.
        fields.clear();
        return false;
    }
}

} // namespace kwo
