// Reading a paged list's reply: what shows (rows, the "no data" panel, or nothing new) and the page
// count from the last row's TOTPAGE.
#include "library/Lib.PagedReply.h"
#include "tests/support/RecordingDialogs.h"

#include <climits>
#include <gtest/gtest.h>
#include <utility>

namespace kwo {
namespace {

// Parses with messages hidden and no parse error shown, then marks the reply as transferred, so
// each case below stands for a reply that arrived. A default-constructed TServiceReply stands for
// a transfer that failed.
TServiceReply Read(const std::string& text) {
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    quiet.showParseError = false;
    TServiceReply reply = ReadServiceReply(text, quiet);
    reply.Transferred = true;
    return reply;
}

// TOTPAGE holds the last page's index, so the total is that index plus one, read from the last row
// only: "0" gives 1, 2 gives 3, and rows of "9" then "3" give 4. A FAIL result still shows the
// no-data panel. A reply that is not JSON, lacks RESULT, or has a missing or null OBJ leaves the
// screen unchanged.
TEST(PagedReply, StateRowsAndPageCountByTheListRules) {
    struct Case {
        const char* name;
        std::string reply;
        TPagedState state;
        int rows, total;
    } cases[] = {
        {"not json", "<html>", TPagedState::Unchanged, 0, 0},
        {"no RESULT", R"({"OBJ":[{"TOTPAGE":"1"}]})", TPagedState::Unchanged, 0, 0},
        {"failure", R"({"RESULT":"FAIL","ERRCODE":"E01","MSG":"x"})", TPagedState::Empty, 0, 0},
        {"success without OBJ", R"({"RESULT":"SUCCESS"})", TPagedState::Unchanged, 0, 0},
        {"null OBJ", R"({"RESULT":"SUCCESS","OBJ":null})", TPagedState::Unchanged, 0, 0},
        {"empty list", R"({"RESULT":"SUCCESS","OBJ":[]})", TPagedState::Empty, 0, 0},
        {"one page", R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":"0"},{"TOTPAGE":"0"}]})", TPagedState::Rows, 2,
         1},
        {"last page index 2", R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":2}]})", TPagedState::Rows, 1, 3},
        // Only the last row counts.
        {"last row", R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":"9"},{"TOTPAGE":"3"}]})", TPagedState::Rows, 2,
         4},
        // A negative index still shows one page.
        {"below zero", R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":"-5"}]})", TPagedState::Rows, 1, 1},
    };
    for (const Case& c : cases) {
        const TPagedReply page = ReadPagedReply(Read(c.reply));
        EXPECT_EQ(page.State, c.state) << c.name;
        EXPECT_EQ(int(page.Rows.size()), c.rows) << c.name;
        EXPECT_EQ(page.TotalPages, c.total) << c.name;
        // Unchanged shows neither the page bar nor the no-data panel, and each of the other two
        // states shows exactly one of them.
        EXPECT_EQ(page.ShowPageBar(), c.state == TPagedState::Rows) << c.name;
        EXPECT_EQ(page.ShowNoData(), c.state == TPagedState::Empty) << c.name;
    }
    // A transfer that failed shows nothing new either.
    EXPECT_EQ(ReadPagedReply(TServiceReply{}).State, TPagedState::Unchanged);
}

// With RowsKey set, OBJ is an object and the rows are the array under that key, with fields such
// as TOT_AMT ignored. The row's TOTPAGE of "1" gives 2 pages.
TEST(PagedReply, RowsUnderAKeyOfTheObject) {
    TPagedOptions trades;
    trades.RowsKey = "TRADE_LIST";
    const TPagedReply page = ReadPagedReply(
        Read(R"({"RESULT":"SUCCESS","OBJ":{"TOT_AMT":"1000","TRADE_LIST":[{"OID":"a","TOTPAGE":"1"}]}})"),
        trades);
    ASSERT_EQ(page.State, TPagedState::Rows);
    EXPECT_EQ(page.Rows.at(0).GetString("OID"), "a");
    EXPECT_EQ(page.TotalPages, 2);
    EXPECT_EQ(ReadPagedReply(Read(R"({"RESULT":"SUCCESS","OBJ":{"TRADE_LIST":[]}})"), trades).State,
              TPagedState::Empty);
    // An OBJ without the key counts as an empty list, not as nothing new.
    EXPECT_EQ(ReadPagedReply(Read(R"({"RESULT":"SUCCESS","OBJ":{"TOT_AMT":"0"}})"), trades).State,
              TPagedState::Empty);
}

// NoObjIsEmpty turns a missing or null OBJ into the no-data panel, but only when a RESULT arrived
// over a transfer that worked.
TEST(PagedReply, AServiceMaySayNothingYetWithoutObj) {
    TPagedOptions nothingYet;
    nothingYet.NoObjIsEmpty = true;
    EXPECT_EQ(ReadPagedReply(Read(R"({"RESULT":"SUCCESS"})"), nothingYet).State, TPagedState::Empty);
    EXPECT_EQ(ReadPagedReply(Read(R"({"RESULT":"SUCCESS","OBJ":null})"), nothingYet).State,
              TPagedState::Empty);
    // Still nothing new without a result.
    EXPECT_EQ(ReadPagedReply(Read(R"({"OBJ":null})"), nothingYet).State, TPagedState::Unchanged);
    EXPECT_EQ(ReadPagedReply(TServiceReply{}, nothingYet).State, TPagedState::Unchanged);
}

// The last row has no TOTPAGE, so reading throws rather than return rows with a guessed page
// count. With no rows at all, PageTotalOf gives 1.
TEST(PagedReply, RowWithoutTotpageRaisesBeforeAnythingShows) {
    EXPECT_THROW(ReadPagedReply(Read(R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":"1"},{"ID":"x"}]})")),
                 std::exception);
    EXPECT_EQ(PageTotalOf({}), 1);
}

// A last page index at the edge of an int still counts, without wrapping round to a negative total.
TEST(PagedReply, PageCountsHoldAtTheEdgeOfAnInt) {
    // PageCountAfter adds one to the last index, keeps the result at least 1 and stops at INT_MAX:
    // INT_MAX - 1 gives INT_MAX, and INT_MAX stays INT_MAX.
    const std::pair<int, int> counts[] = {{-5, 1},           {-1, 1}, {0, 1}, {2, 3}, {INT_MAX - 1, INT_MAX},
                                          {INT_MAX, INT_MAX}};
    for (const auto& [last, count] : counts)
        EXPECT_EQ(PageCountAfter(last), count) << last;
    // The same limit holds when the index comes from a reply, since 2147483647 is INT_MAX.
    TServiceReply reply = ReadServiceReply(R"({"RESULT":"SUCCESS","OBJ":[{"TOTPAGE":2147483647}]})");
    EXPECT_EQ(ReadPagedReply(reply).TotalPages, INT_MAX);
    // RowNumberAfter returns the index plus one as decimal text, so it can go past the int64
    // range: INT64_MAX gives 9223372036854775808, INT64_MIN gives -9223372036854775807 and -1
    // gives 0.
    const std::pair<std::int64_t, const char*> numbers[] = {{-1, "0"},
                                                            {0, "1"},
                                                            {INT_MAX, "2147483648"},
                                                            {INT64_MAX, "9223372036854775808"},
                                                            {INT64_MIN, "-9223372036854775807"}};
    for (const auto& [index, shown] : numbers)
        EXPECT_EQ(RowNumberAfter(index), shown) << index;
}

} // namespace
} // namespace kwo
