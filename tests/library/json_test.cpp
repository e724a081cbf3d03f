/*
 * Tests TJSONObject and TJSONArray. They read strict and lenient JSON text, write it back in
 * one-line form, and report every failure as a JSONException whose what() text is compared
 * exactly. The getter tables fix which stored kind each getter accepts and the message each
 * refusal gives. The later tests check that parts taken from a reply share its tree (their Json()
 * addresses are equal), yet a change made through one holder never shows in another. ErrorOf turns
 * each throwing call into its message, so every case is a single string comparison.
 */
#include "library/Lib.JSON.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace kwo;

namespace {

// Runs `f` and gives the JSONException text, or "(no exception)".
std::string ErrorOf(const std::function<void()>& f) {
    // Only JSONException is caught, so any other exception type escapes and fails the test instead
    // of being turned into a message.
    try {
        f();
    } catch (const JSONException& e) {
        return e.what();
    }
    // Reached when f returns normally, so a case that expected a message fails with this text
    // shown in the mismatch.
    return "(no exception)";
}

} // namespace

// Texts the reader must take, and the one-line form it writes them back in.
TEST(JsonReader, AcceptsStrictAndLenientTexts) {
    struct Case {
        const char* text;
        // A lone "(error)" accepts any failure message; "(error) " followed by text demands that
        // exact message.
        const char* written;
    } cases[] = {
        {R"({"a":1,"b":"x"})", R"({"a":1,"b":"x"})"},
        {"  {\n\t\"a\" : [ 1 , 2 ] }\r\n", R"({"a":[1,2]})"},
        {"{a:1}", R"({"a":1})"},                          // key without quotes
        {"{'a':'it''s'}", "(error)"},                     // a doubled quote is no escape
        {R"({'a':'say "hi"'})", R"({"a":"say \"hi\""})"}, // single quotes hold double quotes
        {R"({'a':'it\'s'})", R"({"a":"it's"})"},
        {"{a:hello, b:TRUE, c:Null, d:-1.5, e:.5, f:+7}",
         R"({"a":"hello","b":true,"c":null,"d":-1.5,"e":0.5,"f":7})"},
        {"{a:[1,2,],}", R"({"a":[1,2]})"}, // trailing commas the old writers left
        {R"({"k":"\u0041\uAC00\/\t"})", "{\"k\":\"A가/\\t\"}"},
        {R"({"k":"\ud83d\ude00"})", "{\"k\":\"\xF0\x9F\x98\x80\"}"}, // surrogate pair
        {R"({"k":"\ud83d"})", "{\"k\":\"\xEF\xBF\xBD\"}"},           // a lone half stands as U+FFFD
        {"{\"k\":\"a\xB0\xA1z\"}",
         "{\"k\":\"a\xEF\xBF\xBD\xEF\xBF\xBDz\"}"}, // CP949 bytes never break writing
        {"\xEF\xBB\xBF{a:1}", R"({"a":1})"},        // byte-order mark
        {R"({"a":1} trailing text)", R"({"a":1})"},
        {R"({"a":1,"a":2,"b":3})", R"({"a":2,"b":3})"}, // the later value wins, in the first place
        {R"({"big":12345678901234,"f":1.0E2})", R"({"big":12345678901234,"f":100.0})"},
        {"{part1:[{index:0, class:\"pnlS11\", show:1}], part2:[{index:0, class:\"pnlS21\", show:1}]}",
         R"({"part1":[{"index":0,"class":"pnlS11","show":1}],"part2":[{"index":0,"class":"pnlS21","show":1}]})"},
        // malformed
        {"", R"((error) A TJSONObject must begin with "{")"},
        {"[1]", R"((error) A TJSONObject must begin with "{")"},
        {"<html>", R"((error) A TJSONObject must begin with "{")"},
        {R"({"a":1)", R"((error) A TJSONObject must end with "}")"},
        {R"({"a" 1})", R"((error) Expected a ":" after a key)"},
        {R"({"a":1 "b":2})", R"((error) Expected a "," or "}")"},
        {R"({"a":[1 2]})", R"((error) Expected a "," or "]")"},
        {R"({"a":[1)", R"((error) A TJSONArray must end with "]")"},
        {R"({"a":"x)", "(error) Unterminated string"},
        {R"({"a":"\q"})", "(error) Illegal escape."},
        {R"({"a":"\u12"})", "(error) Illegal escape."},
        {R"({"a":})", "(error) Missing value"},
        {R"({"a":[,1]})", "(error) Missing value"},
        {R"({[1]:2})", "(error) A key cannot be an object or an array"},
    };
    for (const auto& c : cases) {
        std::string got;
        try {
            // The text is parsed and written straight back, so one comparison checks both the
            // reader and the writer; a throw becomes "(error) " plus its message and is compared
            // the same way.
            got = TJSONObject(c.text).ToString();
        } catch (const JSONException& e) {
            got = std::string("(error) ") + e.what();
        }
        std::string expected = c.written;
        if (expected == "(error)") {
            // rfind at position 0 is a prefix test: for the doubled-quote case, any failure passes
            // and only a successful parse fails.
            EXPECT_EQ(got.rfind("(error)", 0), 0u) << c.text << " -> " << got;
        } else {
            EXPECT_EQ(got, expected) << c.text;
        }
    }
}

TEST(JsonReader, DeepNestingFailsCleanly) {
    // The brackets are never closed, so without a depth limit the reader would report an unclosed
    // array instead; getting "Nesting too deep" shows the depth check fires first.
    std::string deep = "{a:" + std::string(100000, '[');
    EXPECT_EQ(ErrorOf([&] { TJSONObject o(deep); }), "Nesting too deep");
    // A hundred balanced levels must still parse, so the limit lies somewhere above 100.
    std::string fine = "{a:" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_NO_THROW(TJSONObject{fine});
}

// The getters of the reading contract: which value gives what, and the exact texts that reach
// the user through the error box.
TEST(JsonObject, GettersAndTheirMessages) {
    // The values mix kinds on purpose: numbers held as text (" 17 ", "-3.9"), a double, 3000000000
    // (past int), null, a bool, a nested array and object, an empty text and "12a".
    const TJSONObject o(R"({"s":"text","n":42,"ns":" 17 ","neg":"-3.9","d":2.75,"big":3000000000,
        "nul":null,"b":true,"arr":[1,{"x":"y"}],"obj":{"k":"v"},"empty":"","word":"12a","kr":"가나"})");
    // Each call renders its result as a string, so ints, doubles and texts share one table;
    // std::to_string gives a double six decimals, hence "2.750000".
    struct Case {
        const char* what;
        std::function<std::string()> call;
        const char* expected;
    } cases[] = {
        {"text", [&] { return o.GetString("s"); }, "text"},
        {"number as text", [&] { return o.GetString("n"); }, "42"},
        {"null as text", [&] { return o.GetString("nul"); }, "null"},
        {"object as text", [&] { return o.GetString("obj"); }, R"({"k":"v"})"},
        {"Korean text", [&] { return o.GetString("kr"); }, "가나"},
        {"int", [&] { return std::to_string(o.GetInt("n")); }, "42"},
        {"int from text", [&] { return std::to_string(o.GetInt("ns")); }, "17"},
        {"int cuts toward zero", [&] { return std::to_string(o.GetInt("neg")); }, "-3"},
        {"int of a double", [&] { return std::to_string(o.GetInt("d")); }, "2"},
        {"int64 past int", [&] { return std::to_string(o.GetInt64("big")); }, "3000000000"},
        {"double", [&] { return std::to_string(o.GetDouble("d")); }, "2.750000"},
        {"double from text", [&] { return std::to_string(o.GetDouble("neg")); }, "-3.900000"},
        {"array", [&] { return o.GetJSONArray("arr").ToString(); }, R"([1,{"x":"y"}])"},
        {"object", [&] { return o.GetJSONObject("obj").GetString("k"); }, "v"},
        {"opt absent", [&] { return o.OptString("none", "dflt"); }, "dflt"},
        {"opt null", [&] { return o.OptString("nul"); }, ""},
        {"opt number", [&] { return o.OptString("n"); }, "42"},
        {"optint text", [&] { return std::to_string(o.OptInt("ns")); }, "17"},
        {"optint not a number", [&] { return std::to_string(o.OptInt("word", -1)); }, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;

    // Each call must throw exactly its message. GetInt("big") fails here even though GetInt64
    // reads the same value above, and GetInt on null or a bool fails even though GetString gives
    // "null" for null. Indexes -1 and 2 both report "not found".
    struct Raise {
        std::function<void()> call;
        const char* message;
    } raises[] = {
        {[&] { o.GetString("MSG"); }, "TJSONObject[MSG] not found."},
        {[&] { o.GetInt("TOTPAGE"); }, "TJSONObject[TOTPAGE] not found."},
        {[&] { o.GetDouble("x"); }, "TJSONObject[x] not found."},
        {[&] { o.GetJSONArray("OBJ"); }, "TJSONObject[OBJ] not found."},
        {[&] { o.GetJSONObject("OBJ"); }, "TJSONObject[OBJ] not found."},
        {[&] { o.Get("x"); }, "TJSONObject[x] not found."},
        {[&] { o.GetInt("s"); }, "TJSONObject[s] is not a number."},
        {[&] { o.GetInt("empty"); }, "TJSONObject[empty] is not a number."},
        {[&] { o.GetInt("word"); }, "TJSONObject[word] is not a number."},
        {[&] { o.GetInt("nul"); }, "TJSONObject[nul] is not a number."},
        {[&] { o.GetInt("b"); }, "TJSONObject[b] is not a number."},
        {[&] { o.GetInt("big"); }, "TJSONObject[big] is not a number."},
        {[&] { o.GetDouble("arr"); }, "TJSONObject[arr] is not a number."},
        {[&] { o.GetJSONArray("obj"); }, "TJSONObject[obj] is not a TJSONArray."},
        {[&] { o.GetJSONArray("s"); }, "TJSONObject[s] is not a TJSONArray."},
        {[&] { o.GetJSONObject("arr"); }, "TJSONObject[arr] is not a TJSONObject."},
        {[&] { o.GetJSONObject("nul"); }, "TJSONObject[nul] is not a TJSONObject."},
        {[&] { o.GetJSONArray("arr").GetJSONObject(0); }, "TJSONArray[0] is not a TJSONObject."},
        {[&] { o.GetJSONArray("arr").GetJSONObject(2); }, "TJSONArray[2] not found."},
        {[&] { o.GetJSONArray("arr").Get(-1); }, "TJSONArray[-1] not found."},
        {[&] { TJSONArray().GetJSONObject(0); }, "TJSONArray[0] not found."},
    };
    // A call that unexpectedly succeeds yields "(no exception)", which then shows up in the
    // mismatch.
    for (const auto& r : raises)
        EXPECT_EQ(ErrorOf(r.call), r.message);

    // A key holding null is both present and null; an absent key is neither, and Opt gives nullptr
    // only for the absent one.
    EXPECT_TRUE(o.Has("nul"));
    EXPECT_TRUE(o.IsNull("nul"));
    EXPECT_FALSE(o.IsNull("s"));
    EXPECT_FALSE(o.IsNull("none"));
    EXPECT_FALSE(o.Has("none"));
    EXPECT_EQ(o.Opt("none"), nullptr);
    // The literal has 13 distinct keys, so Length counts keys, not characters or nested values.
    EXPECT_EQ(o.Length(), 13);
    // Keys keep the order of the text: "s" comes first and "kr" last.
    EXPECT_EQ(o.Keys().front(), "s");
    EXPECT_EQ(o.Keys().back(), "kr");
    EXPECT_EQ(o.GetJSONArray("arr").GetJSONObject(1).GetString("x"), "y");
    EXPECT_EQ(o.GetJSONArray("arr").GetInt(0), 1);
}

// The envelope every screen reads, end to end, as the screens will write it.
TEST(JsonObject, ReplyEnvelope) {
    // TOTPAGE is stored as the text "2", the form the screens receive it in.
    const TJSONObject reply(
        R"({"RESULT":"SUCCESS","ERRCODE":"","MSG":null,"OBJ":[{"ID_TITLE":"공지","TOTPAGE":"2"},{"TOTPAGE":"2"}]})");
    EXPECT_EQ(reply.GetString("RESULT"), "SUCCESS");
    EXPECT_TRUE(reply.IsNull("MSG"));
    TJSONArray rows = reply.GetJSONArray("OBJ");
    ASSERT_EQ(rows.Length(), 2);
    // GetInt reads the text "2" as a number, so adding 1 gives 3.
    EXPECT_EQ(rows.GetJSONObject(0).GetInt("TOTPAGE") + 1, 3);
    EXPECT_EQ(rows.GetJSONObject(0).GetString("ID_TITLE"), "공지");
    // The second row has no ID_TITLE; the message names the key, not the row index.
    EXPECT_EQ(ErrorOf([&] { rows.GetJSONObject(1).GetString("ID_TITLE"); }),
              "TJSONObject[ID_TITLE] not found.");
}

TEST(JsonObject, PutRemoveAndNestedChange) {
    // Unquoted keys, as the saved settings are written.
    TJSONObject settings("{part2:[{index:0, class:\"pnlS21\", show:1},{index:1, class:\"pnlS22\", show:0}]}");
    TJSONArray rows = settings.GetJSONArray("part2");
    TJSONObject row = rows.GetJSONObject(1);
    row.Put("show", 1);
    rows.Put(1, row);
    // The copy is a value: nothing changed in the settings until it is put back.
    EXPECT_EQ(settings.GetJSONArray("part2").GetJSONObject(1).GetInt("show"), 0);
    // Only once the changed array is put back under its key does the settings object see show set
    // to 1.
    settings.Put("part2", rows);
    EXPECT_EQ(settings.GetJSONArray("part2").GetJSONObject(1).GetInt("show"), 1);

    TJSONObject auto_;
    auto_.Put("saveID", 1)
        .Put("id", "kim\"\\")
        .Put("passwd", std::string("가"))
        .Put("r", 0.5)
        .Put("ok", true);
    auto_.PutNull("z");
    // These are the size_t, long long and float overloads: 3 + -5 gives -2, and 1.5f converts to
    // exactly 1.5 as a double.
    auto_.Put("n", std::size_t{3}).Put("m", -5LL).Put("f", 1.5f);
    EXPECT_EQ(auto_.GetInt("n") + auto_.GetInt("m"), -2);
    EXPECT_EQ(auto_.GetDouble("f"), 1.5);
    // These keys are taken out so the written form below holds only the keys it lists.
    auto_.Remove("n");
    auto_.Remove("m");
    auto_.Remove("f");
    settings.Put("autoinfo", auto_);
    EXPECT_EQ(settings.ToString(),
              R"({"part2":[{"index":0,"class":"pnlS21","show":1},{"index":1,"class":"pnlS22","show":1}],)"
              R"("autoinfo":{"saveID":1,"id":"kim\"\\","passwd":"가","r":0.5,"ok":true,"z":null}})");
    // Put on an existing key keeps its place; remove and put again moves it to the end.
    settings.Put("part2", TJSONArray());
    EXPECT_EQ(settings.Keys(), (std::vector<std::string>{"part2", "autoinfo"}));
    // Remove returns true only when the key was there, so the second call gives false.
    EXPECT_TRUE(settings.Remove("part2"));
    EXPECT_FALSE(settings.Remove("part2"));
    // Put after a remove adds the key at the end, so the order becomes autoinfo, then part2.
    settings.Put("part2", TJSONArray("[]"));
    EXPECT_EQ(settings.Keys(), (std::vector<std::string>{"autoinfo", "part2"}));

    // What is written reads back the same.
    EXPECT_EQ(TJSONObject(settings.ToString()), settings);
    // rows holds two elements: index 5 fails, while index 2 (equal to its length) appends, giving
    // a length of 3.
    EXPECT_EQ(ErrorOf([&] { rows.Put(5, row); }), "TJSONArray[5] not found.");
    rows.Put(2, row);
    EXPECT_EQ(rows.Length(), 3);
}

// Rows and arrays taken from a reply share its tree (a large reply is read without copying it), yet
// every object still behaves as a value of its own, and outlives whatever it was taken from.
TEST(JsonObject, TakenPartsShareTheTreeButStayValues) {
    TJSONObject reply(R"({"OBJ":[{"HP_NO":"01011112222"},{"HP_NO":"01033334444"}],"N":1})");
    TJSONArray rows = reply.GetJSONArray("OBJ");
    TJSONObject row = rows.GetJSONObject(1);
    // Equal addresses show that GetJSONArray and GetJSONObject hand out views into the reply's
    // tree rather than copies.
    EXPECT_EQ(&rows.Json(), &reply.Get("OBJ")) << "the array was copied";
    EXPECT_EQ(&row.Json(), &rows.Get(1)) << "the row was copied";
    const TJSONObject copy = reply; // NOLINT(performance-unnecessary-copy-initialization)
    // A plain copy of the object shares the tree too.
    EXPECT_EQ(&copy.Json(), &reply.Json());

    struct Case {
        const char* what;
        std::function<void()> change;
        // The expected written form of each of the four holders after the change.
        std::string reply, rows, row, copy;
    };
    const std::string original = R"({"OBJ":[{"HP_NO":"01011112222"},{"HP_NO":"01033334444"}],"N":1})";
    const std::string originalRows = R"([{"HP_NO":"01011112222"},{"HP_NO":"01033334444"}])";
    const Case cases[] = {
        {"a row changed", [&] { row.Put("HP_NO", "x"); }, original, originalRows, R"({"HP_NO":"x"})",
         original},
        {"the array changed", [&] { rows.Put(0, TJSONObject("{a:1}")); }, original,
         R"([{"a":1},{"HP_NO":"01033334444"}])", R"({"HP_NO":"01033334444"})", original},
        {"the reply changed", [&] { reply.Put("OBJ", TJSONArray()).Put("N", 2); }, R"({"OBJ":[],"N":2})",
         originalRows, R"({"HP_NO":"01033334444"})", original},
        {"a key removed", [&] { reply.Remove("OBJ"); }, R"({"N":1})", originalRows,
         R"({"HP_NO":"01033334444"})", original},
    };
    for (const Case& c : cases) {
        // All four holders are rebuilt from the original text, so no change made by an earlier
        // case carries into this one.
        reply = TJSONObject(original);
        rows = reply.GetJSONArray("OBJ");
        row = rows.GetJSONObject(1);
        // before starts out sharing the tree with reply; it must still read as the original
        // afterwards.
        const TJSONObject before = reply;
        // Whichever holder is changed, the other three keep their text; for example, removing OBJ
        // from the reply leaves rows with both entries.
        c.change();
        EXPECT_EQ(reply.ToString(), c.reply) << c.what;
        EXPECT_EQ(rows.ToString(), c.rows) << c.what;
        EXPECT_EQ(row.ToString(), c.row) << c.what;
        EXPECT_EQ(before.ToString(), c.copy) << c.what;
    }

    // A part outlives the reply and the array it came from; changed then, it changes alone.
    TJSONObject last;
    {
        const TJSONObject gone(original);
        // gone's scope ends here, so last must keep its data on its own.
        last = gone.GetJSONArray("OBJ").GetJSONObject(0);
    }
    EXPECT_EQ(last.GetString("HP_NO"), "01011112222");
    last.Put("MEMO", "단골");
    EXPECT_EQ(last.ToString(), R"({"HP_NO":"01011112222","MEMO":"단골"})");

    // A value put into its own tree, and a moved-from object, read as before.
    TJSONArray self("[1,2]");
    // Putting an array into itself appends its earlier contents [1,2] as a value; it does not
    // create a loop.
    self.Put(self);
    EXPECT_EQ(self.ToString(), "[1,2,[1,2]]");
    TJSONObject moved(original);
    const TJSONObject to = std::move(moved);
    // The moved-from object still reads N as 1, so a move leaves its source readable.
    EXPECT_EQ(moved.GetInt("N"), 1); // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(to.GetInt("N"), 1);
}

TEST(JsonObject, WrapsValuesOfTheRightKindOnly) {
    // FromJson wraps an existing JsonValue, and a value of the wrong kind gives the same message
    // as parsing text of the wrong kind.
    EXPECT_EQ(ErrorOf([] { TJSONObject::FromJson(JsonValue::array()); }),
              R"(A TJSONObject must begin with "{")");
    EXPECT_EQ(ErrorOf([] { TJSONArray::FromJson(JsonValue::object()); }),
              R"(A TJSONArray must begin with "[")");
    EXPECT_EQ(ErrorOf([] { TJSONArray("{}"); }), R"(A TJSONArray must begin with "[")");
    // A single-quoted element is read as a string.
    EXPECT_EQ(TJSONArray("[{a:1}, 'x']").GetString(1), "x");
    // A text holding an object parses like the object itself.
    TJSONObject outer(R"({"OBJ":"{\"CODE\":\"0\"}"})");
    // GetString gives the raw text of the string, which then parses as an object in its own right.
    EXPECT_EQ(TJSONObject(outer.GetString("OBJ")).GetString("CODE"), "0");
}
