/*
 * These tests check the kwo string and log helpers. Most tests are tables of input and expected
 * output run through one loop, with each failure naming its input. They cover amount, date, time
 * and format-string output; email, number and password checks; phone splitting driven by JSON
 * metadata; ReplaceAll and delimited splitting. The log tests write into a TempDir and read the
 * bytes back with ReadBytes. TempDir uses KWO_TEST_TMP when set, or the system temp folder
 * otherwise, and deletes its tree when it goes out of scope.
 */
#include "library/Lib.Debug.h"
#include "library/Lib.JSON.h"
#include "library/Lib.StringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using namespace kwo;
namespace fs = std::filesystem;

namespace {

// A fresh folder under the build's test folder, removed afterwards.
class TempDir {
public:
    // mkdtemp replaces the trailing XXXXXX in the writable buffer and creates that folder, so each
    // instance gets a new empty directory.
    TempDir() {
        const char* base = std::getenv("KWO_TEST_TMP");
        fs::path root = base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string pattern = (root / "strutil-XXXXXX").string();
        Path = ::mkdtemp(pattern.data());
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

// Binary mode keeps CR LF pairs intact for the byte-exact checks.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

// Amounts are grouped in threes and lose leading zeros. Decimals are rounded to at most two places
// with trailing zeros dropped, so "1234.5678" gives "1,234.57". Text that does not parse as a
// plain number comes back unchanged.
TEST(StringUtils, Formatting) {
    struct Case {
        std::string (*f)(std::string_view);
        const char* in;
        const char* out;
    } cases[] = {
        {FormatAmount, "7654321", "7,654,321"},
        {FormatAmount, "-1500.5", "-1,500.5"},
        {FormatAmount, "12:30", "12:30"},
        {FormatAmount, "", ""},
        {FormatAmount, "0", "0"},
        {FormatAmount, "000123", "123"},
        {FormatAmount, "999", "999"},
        {FormatAmount, "1000", "1,000"},
        {FormatAmount, "1234.5678", "1,234.57"},
        {FormatAmount, "0.005", "0.01"}, // halves away from zero
        {FormatAmount, "-0.001", "0"},   // no minus on a zero
        {FormatAmount, "2.50", "2.5"},   // at most two decimals, no trailing zero
        {FormatAmount, ".5", "0.5"},
        {FormatAmount, "1,000", "1,000"}, // not a number: unchanged
        {FormatAmount, "-", "-"},         // passes the digit test but is no number: unchanged
        {FormatAmount, "1.2.3", "1.2.3"},
        {FormatAmount, "12-3", "12-3"},
        {FormatAmount, "9999999999999999", "9999999999999999"}, // past the fixed-point range
        {FormatAmount, "922337203685477", "922,337,203,685,477"},
        {FormatDateDots, "20240105", "2024.01.05"},
        {FormatDateDots, "20240105123000", "2024.01.05"},
        {FormatDateDots, "2024010", ""},
        {FormatDateDots, "", ""},
        {FormatTimeColons, "093015", "09:30:15"},
        {FormatTimeColons, "0930151", "09:30:15"},
        {FormatTimeColons, "09301", "09301"},
        {ExtractEmail, "kim.lee+shop@mail-1.co.kr", "kim.lee+shop@mail-1.co.kr"},
        {ExtractEmail, "a@b.c", "a@b.c"},
        {ExtractEmail, "kim lee@mail.com", ""},
        {ExtractEmail, "kim@mail", ""},
        {ExtractEmail, "kim@mail.", ""},
        {ExtractEmail, "@mail.com", ""},
        {ExtractEmail, "kim@@mail.com", ""},
        {ExtractEmail, "kim@.mail.com", ""},
        {ExtractEmail, "kim@mail_x.com", ""},
        {ExtractEmail, "김@mail.com", ""},
        {ExtractEmail, "kim@mail.com\n", ""},
    };
    // A date with fewer than eight characters gives "", but a time with fewer than six comes back
    // unchanged. An email must fill the whole input with ASCII characters, one '@' and a dotted
    // domain, so a trailing newline or an underscore in the domain rejects it.
    for (const auto& c : cases)
        EXPECT_EQ(c.f(c.in), c.out) << "input: " << c.in;
}

// IsNotNumber accepts a sign and a decimal point as in "-12.5". It rejects an inner minus, a
// leading space and full-width digits. IsAllDigits is false for empty text.
TEST(StringUtils, NumberTests) {
    struct Case {
        const char* in;
        bool notNumber;
        bool allDigits;
    } cases[] = {
        {"", true, false},    {"0123", false, true}, {"12a", true, false},  {"-12.5", false, false},
        {"1-2", true, false}, {" 12", true, false},  {"１２", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsNotNumber(c.in), c.notNumber) << c.in;
        EXPECT_EQ(IsAllDigits(c.in), c.allDigits) << c.in;
    }
}

// Output is left-padded to the format's own length, capped at 20. "#,##0" has five characters, so
// 5 becomes four spaces and "5". "#,##0.##" has eight, so 1234 becomes three spaces and "1,234".
// An unrecognised format gives "".
TEST(StringUtils, FormatFloatRight) {
    struct Case {
        const char* format;
        double number;
        const char* out;
    } cases[] = {
        {"#,##0", 5, "    5"},
        {"#,##0", 1234567, "1,234,567"},
        {"###,###,###", 55000, "     55,000"},
        {"###,###,###", 0, "          0"}, // the format shows nothing for zero
        {"###,###,###", -1234, "     -1,234"},
        {"0.00", 2.5, "2.50"},
        {"#,##0.##", 1234.567, "1,234.57"},
        {"#,##0.##", 1234, "   1,234"},
        {"##########################", 0, "                   0"}, // at most 20 characters
        {"abc", 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatRight(c.format, c.number), c.out) << c.format << " " << c.number;
}

// Each rule returns true when the password passes. NoRepeatedTriple counts overlapping copies, so
// "aaaa" fails because "aaa" starts at 0 and 1, while "aaa" alone passes. NoSharedTriple fails
// when a three-character piece of the first text appears in the second. It passes when either text
// is too short.
TEST(StringUtils, PasswordRules) {
    struct Case {
        const char* password;
        bool (*rule)(std::string_view);
        bool passes;
    } cases[] = {
        {"abcabc", NoRepeatedTriple, false},   {"aaaa", NoRepeatedTriple, false},
        {"abcd", NoRepeatedTriple, true},      {"aaa", NoRepeatedTriple, true},
        {"xabcyabc", NoRepeatedTriple, false}, {"a111b", NoTripleChar, false},
        {"a11b1", NoTripleChar, true},         {"", NoTripleChar, true},
        {"x123", NoSequentialRun, false},      {"x321", NoSequentialRun, false},
        {"a898", NoSequentialRun, false},      {"xyzA", NoSequentialRun, false},
        {"BAz", NoSequentialRun, false},       {"x210", NoSequentialRun, true},
        {"ab", NoSequentialRun, true},         {"aCb1", NoSequentialRun, true},
        {"1qwe", NoKeyboardRun, false},        {"zaq1", NoKeyboardRun, false},
        {"QWE", NoKeyboardRun, false},         {"qWe", NoKeyboardRun, true},
        {"mQW", NoKeyboardRun, false},         {"mQA", NoKeyboardRun, false},
        {"p1a9", NoKeyboardRun, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rule(c.password), c.passes) << c.password;

    EXPECT_FALSE(NoSharedTriple("kim1234", "xx123yy"));
    EXPECT_FALSE(NoSharedTriple("kim", "kimchi"));
    EXPECT_TRUE(NoSharedTriple("kim", "Kimchi")); // case-sensitive
    EXPECT_TRUE(NoSharedTriple("anyone", "an"));
    EXPECT_TRUE(NoSharedTriple("", "abcdef"));
}

// An entry's index is its position in "tel1", counting entries without a code. Index 1 has no code
// and index 4 an empty one, so neither matches. After the area code, the last four digits form
// `last` and the rest form `middle`: "031"+"1234567" gives 123/4567. A rest too short for that,
// like "17", all goes to `middle`.
TEST(StringUtils, PhoneNumberSplitByMetaData) {
    const TJSONObject meta(R"({"tel1":[{"display":"서울","code":"02"},{"display":"없음"},
        {"display":"경기","code":"031"},{"display":"휴대폰","code":"010"},{"display":"x","code":""}],
        "type":[{"display":"a","code":"1"}]})");
    struct Case {
        const char* number;
        int index;
        const char* area;
        const char* middle;
        const char* last;
    } cases[] = {
        {"0212345678", 0, "02", "1234", "5678"},   {"0311234567", 2, "031", "123", "4567"},
        {"01012345678", 3, "010", "1234", "5678"}, {"0217", 0, "02", "17", ""},
        {"99912345678", -1, "", "9991", "2345"},   {"", -1, "", "", ""},
    };
    for (const auto& c : cases) {
        int index = 7;
        std::string code = "stale";
        // Starting from 7 and "stale" shows that FindAreaCode overwrites both outputs, including
        // on a miss.
        FindAreaCode(meta, c.number, index, code);
        EXPECT_EQ(index, c.index) << c.number;
        std::string area, middle, last;
        SplitPhoneNumber(meta, c.number, area, middle, last);
        EXPECT_EQ(area, c.area) << c.number;
        EXPECT_EQ(middle, c.middle) << c.number;
        EXPECT_EQ(last, c.last) << c.number;
    }
    // A missing metadata file leaves an empty object: nothing is found.
    int index = 0;
    std::string code = "x";
    FindAreaCode(TJSONObject(), "0212345678", index, code);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(code, "");
}

// Passes repeat until no occurrence is left, so "aaa" becomes "aa" and then "a". An empty search
// text returns the input unchanged.
TEST(StringUtils, ReplaceAll) {
    struct Case {
        const char* text;
        const char* search;
        const char* replacement;
        const char* out;
    } cases[] = {
        {"a,b,c", ",", "", "abc"},
        {"aaa", "aa", "a", "a"}, // a replacement that makes a new occurrence is replaced too
        {"aaaa", "aa", "a", "a"},
        {"x\r\ny\r\n", "\r\n", "\\n", "x\\ny\\n"},
        {"abc", "", "x", "abc"},
        {"abc", "b", "bb", "abbc"}, // holds the search text: one pass, and it ends
        {"\\", "\\", "\\\\", "\\\\"},
        {"aXbXc", "X", "aXa", "aaXabaXac"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceAll(c.text, c.search, c.replacement), c.out) << c.text << " " << c.search;
    // Long inputs stay quick: every pass restarts near the last replacement.
    std::string big(200000, 'a');
    // 200000 'a's shrink to one "a".
    EXPECT_EQ(ReplaceAll(big, "aa", "a"), "a");
    EXPECT_EQ(ReplaceAll(big + "b", "ab", "b"), "b");
    // A rewrite that never ends ("ab" -> "bbaa" keeps making new "ab"s) falls back to one pass.
    EXPECT_EQ(ReplaceAll("abb", "ab", "bbaa"), "bbaab");
}

// Fields are trimmed of spaces, and empty fields are kept, including one after a final delimiter:
// ",,," gives four. Double or single quotes protect a delimiter, and a doubled quote inside them
// stands for one quote. With removeQuotes set, "'x,y',z" splits into three fields. An unclosed
// quote keeps the rest as one field.
TEST(StringUtils, SplitDelimited) {
    struct Case {
        char delimiter;
        const char* text;
        bool removeQuotes;
        std::vector<std::string> fields;
    } cases[] = {
        {'.', "192.168.0.10", false, {"192", "168", "0", "10"}},
        {'.', " 192 . 168 .0.10 ", false, {"192", "168", "0", "10"}},
        {',', "a,,b", false, {"a", "", "b"}},
        {',', "a,", false, {"a", ""}},
        {',', ",,,", false, {"", "", "", ""}},
        {',', "\"x,y\",z", false, {"x,y", "z"}},
        {',', "'x,y',z", false, {"x,y", "z"}},
        {',', "'x,y',z", true, {"x", "y", "z"}},
        {',', "\"say \"\"hi\"\"\",b", false, {"say \"hi\"", "b"}},
        {',', "\"open", false, {"open"}},
        {',', "", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> fields{"stale"};
        // The output vector is replaced, not appended to: "stale" never survives, and every case
        // returns true.
        EXPECT_TRUE(SplitDelimited(c.delimiter, c.text, fields, c.removeQuotes));
        EXPECT_EQ(fields, c.fields) << c.text;
    }
}

// The condition picks the second argument when true and the third when false, for strings or ints
// alike.
TEST(StringUtils, VarIfThen) {
    EXPECT_EQ(VarIfThen(true, std::string("y"), std::string("n")), "y");
    EXPECT_EQ(VarIfThen(false, 1, 2), 2);
}

// Each call appends one "[YYYY-MM-DD HH:MM:SS] text" line ending in CR LF, with the text stored as
// CP949. A path in a missing folder is skipped without creating the folder. A failed write raises
// EInOutError, checked against /dev/full only where that device exists.
TEST(LogFile, LinesAppendInTheLogFormat) {
    TempDir dir;
    const fs::path file = dir.Path / "KWO_Client2026-01-05.log";
    WriteLogLine("Weather Res Data : [x]", file.string());
    WriteLogLine("날씨", file.string());
    const std::string bytes = ReadBytes(file);
    // Two CR LF lines; the Korean text in CP949 ("날씨" is B3 AF BE BE).
    std::regex line(R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] Weather Res Data : \[x\]\r\n)"
                    R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\] \xB3\xAF\xBE\xBE\r\n)");
    EXPECT_TRUE(std::regex_match(bytes, line)) << bytes;

    // A file that cannot be opened is passed over.
    EXPECT_NO_THROW(WriteLogLine("x", (dir.Path / "missing" / "a.log").string()));
    EXPECT_FALSE(fs::exists(dir.Path / "missing"));

    // A full disk raises.
    if (fs::is_character_file("/dev/full")) {
        EXPECT_THROW(WriteLogLine("x", "/dev/full"), EInOutError);
    }
}

// A symbolic link at the log path is not followed: the call does not throw and the target's bytes
// stay the same.
TEST(LogFile, ALinkPlantedAtTheLogsNameIsNotWrittenThrough) {
    TempDir dir;
    const fs::path victim = dir.Path / "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    fs::create_symlink(victim, dir.Path / "a.log");
    EXPECT_NO_THROW(WriteLogLine("x", (dir.Path / "a.log").string()));
    EXPECT_EQ(ReadBytes(victim), "precious");
}

// LogSafeText escapes CR, LF, tab and other control bytes. Past `max` bytes it cuts the text and
// appends the original length: ten digits with max 4 give "0123... (10 bytes)". "ab날씨" is 2+3+3 =
// 8 bytes. A cut at 4 falls inside the first Korean character, so the kept part is "ab".
TEST(LogFile, OutsideTextIsCutAndCannotForgeLines) {
    struct Case {
        std::string outside;
        std::size_t max;
        std::string logged;
    };
    const Case cases[] = {
        {"plain", 200, "plain"},
        {"a\r\nb\tc\x01\x7F", 200, "a\\r\\nb\\tc\\x01\\x7F"},
        {"0123456789", 4, "0123... (10 bytes)"},
        // "날" is three bytes in UTF-8: a cut inside it backs off to its start.
        {"ab날씨", 4, "ab... (8 bytes)"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LogSafeText(c.outside, c.max), c.logged) << c.outside;

    // Whatever the text, one call writes one line.
    TempDir dir;
    const fs::path file = dir.Path / "a.log";
    // The CR LF inside the text is escaped, so the forged timestamp stays inside the one real
    // line.
    WriteLogLine("reply [x\r\n[2026-01-05 09:30:15] forged]", file.string());
    const std::string bytes = ReadBytes(file);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 1) << bytes;
    EXPECT_NE(bytes.find("[x\\r\\n[2026-01-05 09:30:15] forged]\r\n"), std::string::npos) << bytes;
}

TEST(LogFile, LineAndFileNames) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 9;
    tm.tm_min = 3;
    tm.tm_sec = 7;
    // A value of -1 lets mktime choose daylight saving, so the local time comes back as 09:03:07.
    tm.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    EXPECT_EQ(FormatLogLine("Start Update", when), "[2026-01-05 09:03:07] Start Update");
    // The time is passed in rather than read, which fixes the date. A slash is added only when the
    // folder lacks one, followed by the prefix, the date and ".log".
    EXPECT_EQ(LogFileName("/p/Logs", "KWO_Client", when), "/p/Logs/KWO_Client2026-01-05.log");
    EXPECT_EQ(LogFileName("/p/Logs/", "update", when), "/p/Logs/update2026-01-05.log");
}
