// The stand-in's shipped fixtures for the partner screens read as the screens read them, and every
// partner address the shipped settings name has a stand-in page, so a user of the run command can
// walk each screen and the fixtures never drift from what the program reads.
#include "services/finance/uBcNoInterest.Model.h"
#include "services/finance/uTaskSv5.Model.h"

#include "library/Lib.JSON.h"
#include "shell/web/PartnerMall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace kwo {
namespace {

// KWO_SOURCE_DIR gives the source tree, so the shipped fixtures are read where they live.
const std::string kFixtures = KWO_SOURCE_DIR "/tools/kwo-standin/fixtures/";

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is read as raw bytes; a file that cannot be opened reads as empty.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TServiceReply Fixture(const std::string& name) {
    // Each fixture is read as a service reply with ServiceOptions::Msg::Hide.
    return ReadServiceReply(ReadText(kFixtures + name), {ServiceOptions::Msg::Hide});
}

// The reply of the first case whose "when" values `matches` accepts.
TServiceReply CaseReply(const std::string& name, const std::function<bool(const JsonValue& when)>& matches) {
    // A cases file is a JSON array; each entry pairs a "when" object with the "reply" given for
    // it.
    const JsonValue cases = JsonValue::parse(ReadText(kFixtures + name));
    for (const JsonValue& c : cases)
        if (matches(c.at("when")))
            return ReadServiceReply(c.at("reply").dump(), {ServiceOptions::Msg::Hide});
    // No match fails the test but returns an empty reply, so the caller goes on.
    ADD_FAILURE() << "no such case in " << name;
    return {};
}

TEST(PartnerFixturesTest, RepliesReadAsTheScreensReadThem) {
    // The branch choice, level by level.
    for (const auto& [level, value] : std::vector<std::pair<std::string, std::string>>{
             {"1", ""}, {"2", "서울"}, {"2", "경기"}, {"4", ""}}) {
        auto choices =
            ReadChoices(CaseReply("TULK_CAPITALLOAN_001.cases.json",
                                  [&](const JsonValue& when) {
                                      return when.at("SEARCH_TYPE") == level &&
                                             (value.empty() || when.value("SEARCH_VALUE", "") == value);
                                  }),
                        std::stoi(level));
        ASSERT_TRUE(choices) << level << value;
        // Each level read must give at least two choices.
        EXPECT_GE(choices->size(), 2u);
    }
    // Level 3 is read from the plain fixture rather than from the cases file.
    EXPECT_TRUE(ReadChoices(Fixture("TULK_CAPITALLOAN_001.json"), 3));
    EXPECT_TRUE(Fixture("TULK_CAPITALLOAN_002.json").Success());
    EXPECT_EQ(ReadLoanRows(Fixture("TULK_CAPITALLOAN_003.json")).size(), 2u);

    EXPECT_TRUE(MallDataOf(Fixture("TULK_POSMALL_001.json")));

    EXPECT_TRUE(Fixture("TULK_CARD_MARKETING_001.json").Success());
    EXPECT_EQ(NoInterestReplyMessage(Fixture("TULK_CARD_MARKETING_001.json")), "");
    // Only the case with HP_NO "010-0000-0000" gives the refusal; its message joins the lines with
    // "\n\r" and adds the code in parentheses.
    EXPECT_EQ(NoInterestReplyMessage(
                  CaseReply("TULK_CARD_MARKETING_001.cases.json",
                            [](const JsonValue& w) { return w.at("HP_NO") == "010-0000-0000"; })),
              "무이자할부 신청 실패\n\r이미 신청된 가맹점입니다.(E07)");

    const TServiceReply applied = Fixture("TULK_SEDA_001.json");
    EXPECT_TRUE(applied.Success() && applied.Json.Get("OBJ").at("sedalist").is_object());
    const TServiceReply stored = Fixture("TULK_SEDA_002.json");
    EXPECT_TRUE(stored.Success() && !stored.Json.Get("OBJ").at("sedalist").empty());
}

TEST(PartnerFixturesTest, EveryShippedPartnerAddressHasAStandInPage) {
    const std::string conf = ReadText(KWO_SOURCE_DIR "/library/KWO.conf");
    int pages = 0;
    // These are the seven partner address ids in the shipped settings.
    for (const char* id : {"65029", "65030", "65031", "65032", "65036", "65037", "65052"}) {
        const std::regex line(std::string("\n") + id +
                              "=http://127\\.0\\.0\\.1:[0-9]+/(?:[^?\n]*/)?([A-Za-z0-9_]+)\\.(do|html)");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(conf, m, line)) << id;
        EXPECT_TRUE(std::filesystem::exists(kFixtures + "partner/" + m[1].str() + ".html")) << m[1];
        ++pages;
    }
    // This counts the ids checked; an ASSERT failing in the loop ends the test before it gets
    // here.
    EXPECT_EQ(pages, 7);
}

} // namespace
} // namespace kwo
