// The layout settings and metadata files: written when missing, a safe default when damaged, and
// a damaged file replaced whole by the next save.
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using kwo::gSession;
using kwo::test::ScopedSession;

namespace {

// Checks the default layout: part2 holds three entries whose second is pnlS22 with show 0, and
// part1 holds one entry. The ASSERTs return only from this helper.
void ExpectDefaultLayout(const kwo::TEncJSONObject& o) {
    ASSERT_TRUE(o.Has("part2"));
    auto part2 = o.GetJSONArray("part2");
    ASSERT_EQ(part2.Length(), 3);
    EXPECT_EQ(part2.GetJSONObject(1).GetString("class"), "pnlS22");
    EXPECT_EQ(part2.GetJSONObject(1).GetInt("show"), 0);
    EXPECT_EQ(o.GetJSONArray("part1").Length(), 1);
}

TEST(LayoutSettings, MissingFileIsWrittenPackedWithTheDefaultLayout) {
    ScopedSession s;
    kwo::test::RecordingDialogs dialogs;
    // A missing file still gives 1. The default is written packed and reads back from disk the
    // same as in memory, and no message is shown.
    EXPECT_EQ(kwo::LoadLayoutSettings(), 1);
    const std::string path = gSession.DataDir + "setting.cfg";
    EXPECT_EQ(kwo::GetFilePackKind(path), kwo::pkPacked);
    ASSERT_TRUE(gSession.Settings);
    ExpectDefaultLayout(*gSession.Settings);
    ExpectDefaultLayout(kwo::TEncJSONObject(path));
    EXPECT_EQ(gSession.Settings->FileName, path);
    EXPECT_TRUE(dialogs.Messages().empty());

    // A file that reads is taken as it is.
    kwo::TEncJSONObject mine(std::string(),
                             "{part2:[{index:0, class:\"pnlS23\", show:1}], weatherinfo:{citycode:\"42\"}}");
    ASSERT_TRUE(mine.SaveToFile(path));
    kwo::LoadLayoutSettings();
    // The saved file replaces the default outright: part2 has its single entry, not the default
    // three.
    EXPECT_EQ(gSession.Settings->GetJSONArray("part2").Length(), 1);
    EXPECT_EQ(gSession.Settings->GetJSONObject("weatherinfo").GetString("citycode"), "42");
}

TEST(LayoutSettings, DamagedFileGivesTheDefaultAndIsRewrittenWholeOnSave) {
    ScopedSession s;
    const std::string path = gSession.DataDir + "setting.cfg";
    kwo::TEncJSONObject good(std::string(), kwo::kDefaultLayoutSettings);
    ASSERT_TRUE(good.SaveToFile(path));
    // The raw packed bytes are the base for the two damaged packed cases.
    const auto packed = s.ReadFile("DATA/setting.cfg");

    // Every row must fall back to the default, keep its bytes in setting.cfg.bad and show exactly
    // one message. An empty object counts as damaged because it lacks part2. The packed cases keep
    // the first 1034 bytes, or overwrite the 40 bytes from offset 1032.
    const std::pair<const char*, std::string> cases[] = {
        {"not json", "this is not a settings file"},
        {"a JSON array", "[1,2,3]"},
        {"empty", ""},
        {"empty object", "{}"},
        {"cut packed file", packed.substr(0, 1024 + 10)},
        {"packed, block overwritten",
         packed.substr(0, 1024 + 8) + std::string(40, '\xFF') + packed.substr(1024 + 48)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        kwo::test::RecordingDialogs dialogs;
        s.WriteFile("DATA/setting.cfg", bytes);
        EXPECT_EQ(kwo::LoadLayoutSettings(), 1);
        ASSERT_TRUE(gSession.Settings);
        ExpectDefaultLayout(*gSession.Settings);
        EXPECT_EQ(s.ReadFile("DATA/setting.cfg.bad"), bytes); // the damaged file is not lost
        EXPECT_EQ(dialogs.Messages().size(), 1u);

        // The settings dialog changes a row and saves: the whole object replaces the damaged file.
        gSession.Settings->Put("weatherinfo", kwo::TJSONObject("{citycode:\"1147000000\"}"));
        ASSERT_TRUE(gSession.Settings->Save());
        kwo::TEncJSONObject reread(path);
        ExpectDefaultLayout(reread);
        EXPECT_EQ(reread.GetJSONObject("weatherinfo").GetString("citycode"), "1147000000");
    }
}

// A symlink planted at setting.cfg.bad is replaced by a regular file holding the damaged bytes,
// and the file it pointed to keeps its content.
TEST(LayoutSettings, TheDamagedFilesCopyReplacesALinkPlantedAtItsName) {
    ScopedSession s;
    s.WriteFile("DATA/victim.txt", "precious");
    fs::create_symlink(gSession.DataDir + "victim.txt", gSession.DataDir + "setting.cfg.bad");
    s.WriteFile("DATA/setting.cfg", "this is not a settings file");
    kwo::test::RecordingDialogs dialogs;
    EXPECT_EQ(kwo::LoadLayoutSettings(), 1);
    EXPECT_EQ(s.ReadFile("DATA/victim.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(gSession.DataDir + "setting.cfg.bad"));
    EXPECT_EQ(s.ReadFile("DATA/setting.cfg.bad"), "this is not a settings file");
}

TEST(LayoutSettings, NoDataFolderKeepsTheLayoutInMemory) {
    // MakeFolders false leaves no data folder. Loading still gives 1 with the default in memory,
    // creates no folder and shows nothing.
    ScopedSession s({.Conf = {}, .MakeFolders = false, .Start = true});
    kwo::test::RecordingDialogs dialogs;
    EXPECT_EQ(kwo::LoadLayoutSettings(), 1);
    ASSERT_TRUE(gSession.Settings);
    ExpectDefaultLayout(*gSession.Settings);
    EXPECT_FALSE(fs::exists(gSession.DataDir));
    EXPECT_TRUE(dialogs.Messages().empty());
}

// A missing file and a cut-off text both give empty tel1 and type arrays; a saved file that reads
// is taken as written.
TEST(MetaData, MissingOrDamagedFileGivesEmptyLists) {
    ScopedSession s;
    EXPECT_EQ(kwo::LoadMetaData(), 1);
    ASSERT_TRUE(gSession.MetaData);
    EXPECT_EQ(gSession.MetaData->GetJSONArray("tel1").Length(), 0);
    EXPECT_EQ(gSession.MetaData->GetJSONArray("type").Length(), 0);

    s.WriteFile("DATA/metaData.cfg", "{tel1:[{display:");
    kwo::LoadMetaData();
    EXPECT_EQ(gSession.MetaData->GetJSONArray("tel1").Length(), 0);

    kwo::TEncJSONObject meta(std::string(), "{tel1:[{display:\"서울\", code:\"02\"}], type:[]}");
    ASSERT_TRUE(meta.SaveToFile(gSession.DataDir + "metaData.cfg"));
    kwo::LoadMetaData();
    ASSERT_EQ(gSession.MetaData->GetJSONArray("tel1").Length(), 1);
    EXPECT_EQ(gSession.MetaData->GetJSONArray("tel1").GetJSONObject(0).GetString("display"), "서울");
}

} // namespace
