#include "library/Lib.CP949.h"

#include <gtest/gtest.h>

using namespace kwo;

TEST(Cp949, RoundTripsKoreanAndAscii) {
    const std::string text = "통신에 실패하였습니다. abc";
    std::string cp = Utf8ToCp949(text);
    EXPECT_EQ(cp.size(), 10u * 2 + 6); // ten syllables, a full stop, two spaces, three letters
    EXPECT_EQ(Cp949ToUtf8(cp), text);
    EXPECT_EQ(Cp949Length(text), cp.size());
}

TEST(Cp949, KnownBytes) {
    // "가" is B0 A1 in KS X 1001, which CP949 extends.
    EXPECT_EQ(Utf8ToCp949("가"), std::string("\xB0\xA1"));
    EXPECT_EQ(Cp949ToUtf8("\xB0\xA1"), "가");
    // A syllable outside KS X 1001 is still in CP949's extension.
    EXPECT_EQ(Utf8ToCp949("똠").size(), 2u);
}

TEST(Cp949, PairsWhoseTrailByteIsAnAsciiLetterStayWhole) {
    // The extension's pairs end in letters: "갂" is 81 41 ("A"), "똠" 8C 63 ("c").
    const std::string cp = "{\"N\":\"\x81\x41\x8C\x63\",\"M\":\"x\x8C\x63\x41\"}";
    EXPECT_EQ(Cp949ToUtf8(cp), "{\"N\":\"갂똠\",\"M\":\"x똠A\"}");
    EXPECT_EQ(Utf8ToCp949("{\"N\":\"갂똠\",\"M\":\"x똠A\"}"), cp);
    // A lead byte whose trail is no trail byte at all goes with it, as one bad character.
    EXPECT_EQ(Cp949ToUtf8("a\x81\x20"
                          "b"),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(Cp949, BadInputIsReplacedNotFatal) {
    EXPECT_EQ(Utf8ToCp949("a\xF0\x9F\x98\x80"
                          "b"),
              "a?b");                                 // emoji has no CP949 form
    EXPECT_EQ(Cp949ToUtf8("a\xB0"), "a\xEF\xBF\xBD"); // truncated double-byte character
    EXPECT_EQ(Utf8ToCp949("a\xC3"), "a?");            // truncated UTF-8
    // An illegal pair at the very end, which the decoder reports after consuming it.
    EXPECT_EQ(Cp949ToUtf8("a\xA2\xE8"), "a\xEF\xBF\xBD");
    // ... and one amid the text takes nothing after it along.
    EXPECT_EQ(Cp949ToUtf8("[\xA2\xE8]"), "[\xEF\xBF\xBD]");
}

TEST(Cp949, CutsNeverSplitACharacter) {
    struct Case {
        const char* text;
        std::size_t max;
        const char* expected;
    } cases[] = {
        {"가나다", 0, ""}, {"가나다", 1, ""},  {"가나다", 3, "가"}, {"가나다", 4, "가나"},
        {"a가b", 2, "a"},  {"a가b", 3, "a가"}, {"abc", 10, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp949Cut(c.text, c.max), c.expected) << c.text << " " << c.max;
        EXPECT_EQ(Cp949ToUtf8(Cp949CutBytes(Utf8ToCp949(c.text), c.max)), c.expected)
            << c.text << " " << c.max;
    }
}

TEST(Cp949, DropsOnlyWhatTheCodePageCannotHold) {
    struct Case {
        const char* text;
        const char* kept;
    } cases[] = {
        {"할인 10% ~ ?", "할인 10% ~ ?"},
        {"※ 가격 ♥ ①", "※ 가격 ♥ ①"},
        {"a\xF0\x9F\x98\x80"
         "b?",
         "ab?"},
        {"\xE2\x9C\x85\xF0\x9F\x8E\x89", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DropNonCp949(c.text), c.kept) << c.text;
        EXPECT_EQ(Cp949ToUtf8(Utf8ToCp949(c.kept)), c.kept) << c.text;
    }
}
