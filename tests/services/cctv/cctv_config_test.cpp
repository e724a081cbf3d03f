// The CCTV settings file on real files: a file in the layout the program has always written read
// back, assignments added and deleted with their numbering, and damaged or hand-edited files.
#include "services/cctv/uCCTVConfig.h"

#include "library/Lib.CP949.h"
#include "library/Session.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace kwo {
namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class CctvConfigTest : public ::testing::Test {
protected:
    std::string Path() const { return gSession.DataDir + "CCTV.ini"; }
    void Plant(const std::string& bytes) const { std::ofstream(Path(), std::ios::binary) << bytes; }
    void PlantFixture() const {
        std::filesystem::copy_file(KWO_SOURCE_DIR "/tests/services/fixtures/CCTV.ini", Path());
    }
    test::ScopedSession session;
};

TEST_F(CctvConfigTest, ReadsAFileInTheOriginalLayout) {
    PlantFixture();
    TCCTVConfig cfg(Path());
    EXPECT_FALSE(cfg.WasDamaged());
    EXPECT_EQ(cfg.GetScreenType(), 1);
    ASSERT_EQ(cfg.GetSettingCount(), 3);
    // Blanks around the value and around each field go; the key's letter case does not matter.
    EXPECT_EQ(cfg.GetSettingPos(1), "2");
    EXPECT_EQ(cfg.GetSettingChannel(1), "3");
    EXPECT_EQ(cfg.GetSettingCamera(1), "2");
    EXPECT_EQ(cfg.GetSettingVec(1), "10");
    EXPECT_EQ(cfg.GetSettingVec(2), "11");
    for (auto [index, field] : {std::pair{-1, 0}, {3, 0}, {0, 4}, {0, -1}})
        EXPECT_EQ(cfg.GetSettingField(index, field), "") << index << "," << field;
    // Instance() reads DATA/CCTV.ini of the session, once.
    EXPECT_EQ(TCCTVConfig::Instance().GetSettingCount(), 3);
    EXPECT_EQ(&TCCTVConfig::Instance(), &TCCTVConfig::Instance());
}

TEST_F(CctvConfigTest, MissingFileGivesDefaultsAndTheFirstSaveCreatesIt) {
    TCCTVConfig cfg(Path());
    EXPECT_EQ(cfg.GetScreenType(), -1);
    EXPECT_EQ(cfg.GetSettingCount(), 0);
    cfg.AddSetting("1", "2", "3", "4");
    EXPECT_EQ(ReadBytes(Path()), "[Settings]\r\nSettings0000=1|2|3|4\r\n\r\n");
    cfg.SetScreenType(2);
    TCCTVConfig again(Path());
    EXPECT_EQ(again.GetScreenType(), 2);
    EXPECT_EQ(again.GetSettingField(0, TCCTVConfig::fdVec), "4");
}

TEST_F(CctvConfigTest, NumbersFollowTheLastKey) {
    TCCTVConfig cfg(Path());
    for (const char* pos : {"1", "2", "3"})
        cfg.AddSetting(pos, "1", "1", "10");
    // Deleting the middle one: index 1 now names the former third key.
    EXPECT_EQ(cfg.DeleteSetting(1), 2);
    EXPECT_EQ(cfg.GetSettingPos(1), "3");
    EXPECT_EQ(cfg.DeleteSetting(2), -1);
    EXPECT_EQ(cfg.DeleteSetting(-1), -1);
    // The next number follows the last key (Settings0002), so it is 3.
    cfg.AddSetting("4", "1", "1", "10");
    // Deleting the last key lets its number be used again.
    EXPECT_EQ(cfg.DeleteSetting(2), 2);
    cfg.AddSetting("5", "1", "1", "10");
    // Deleting the first does not.
    EXPECT_EQ(cfg.DeleteSetting(0), 2);
    cfg.AddSetting("6", "1", "1", "10");
    EXPECT_EQ(
        Cp949ToUtf8(ReadBytes(Path())),
        "[Settings]\r\nSettings0002=3|1|1|10\r\nSettings0003=5|1|1|10\r\nSettings0004=6|1|1|10\r\n\r\n");
}

TEST_F(CctvConfigTest, FieldsAsTheOldFilesReadThem) {
    Plant(
        "[Settings]\nSettings0000=1||3|4\nSettings0001=\"1|2\"|5|6|7\nSettings0002=\nSettings9999=8|8|8|8\n");
    TCCTVConfig cfg(Path());
    // Two bars in a row lose the empty field: the later ones read one place early.
    EXPECT_EQ(cfg.GetSettingChannel(0), "3");
    EXPECT_EQ(cfg.GetSettingVec(0), "");
    // Quoted text stays together.
    EXPECT_EQ(cfg.GetSettingPos(1), "1|2");
    EXPECT_EQ(cfg.GetSettingPos(2), "");
    // Numbers above 9999 take five digits.
    cfg.AddSetting("9", "9", "9", "9");
    EXPECT_NE(ReadBytes(Path()).find("Settings10000=9|9|9|9"), std::string::npos);
}

TEST_F(CctvConfigTest, AHandEditedLastKeyDoesNotStopAnAssignment) {
    Plant("[Settings]\nSettings0003=1|1|1|1\nSettingsX=2|2|2|2\n");
    TCCTVConfig cfg(Path());
    cfg.AddSetting("3", "3", "3", "3");
    EXPECT_EQ(cfg.GetSettingCount(), 3);
    EXPECT_NE(ReadBytes(Path()).find("Settings0004=3|3|3|3"), std::string::npos);
}

TEST_F(CctvConfigTest, DeletingARecordersAssignments) {
    PlantFixture();
    TCCTVConfig cfg(Path());
    EXPECT_EQ(cfg.DeleteSettingsOfVec("10"), 2);
    ASSERT_EQ(cfg.GetSettingCount(), 1);
    EXPECT_EQ(cfg.GetSettingVec(0), "11");
    EXPECT_EQ(TCCTVConfig(Path()).GetSettingCount(), 1);
    EXPECT_EQ(cfg.DeleteSettingsOfVec("99"), 0);
}

TEST_F(CctvConfigTest, ADamagedFileGivesDefaultsAndIsKept) {
    const std::string damaged = std::string("[Common]\nScreenType=2\n\0\xff\xfe[Settings]\n", 30);
    for (const std::string& bytes : {damaged, std::string("[Settings]\nSettings0000=\xff\xff|1\n")}) {
        Plant(bytes);
        std::filesystem::remove(Path() + ".damaged");
        TCCTVConfig cfg(Path());
        EXPECT_TRUE(cfg.WasDamaged());
        EXPECT_EQ(cfg.GetScreenType(), -1);
        EXPECT_EQ(cfg.GetSettingCount(), 0);
        // Nothing is written until a change; then the old bytes are kept beside the new file.
        EXPECT_EQ(ReadBytes(Path()), bytes);
        cfg.SetScreenType(0);
        EXPECT_EQ(ReadBytes(Path() + ".damaged"), bytes);
        EXPECT_EQ(TCCTVConfig(Path()).GetScreenType(), 0);
    }
}

TEST_F(CctvConfigTest, TheDamagedFilesCopyReplacesALinkPlantedAtItsName) {
    const std::string victim = gSession.DataDir + "victim.txt";
    std::ofstream(victim, std::ios::binary) << "precious";
    std::filesystem::create_symlink(victim, Path() + ".damaged");
    const std::string damaged("[Common]\nScreenType=2\n\0\xff", 24);
    Plant(damaged);
    TCCTVConfig cfg(Path());
    ASSERT_TRUE(cfg.WasDamaged());
    cfg.SetScreenType(1);
    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(Path() + ".damaged"));
    EXPECT_EQ(ReadBytes(Path() + ".damaged"), damaged);
    EXPECT_EQ(TCCTVConfig(Path()).GetScreenType(), 1);
}

TEST_F(CctvConfigTest, FieldsTheFileCannotHoldFaithfullyAreRefusedAndNothingIsWritten) {
    PlantFixture();
    const std::string before = ReadBytes(Path());
    TCCTVConfig cfg(Path());
    const std::string refused[] = {
        "7\r\n[Common]\r\nScreenType=0\r\nSettings9999=1|1|1|1", // lines of its own
        "7\n8",
        "7\r8",
        "7|8",   // shifts the fields after it
        "\"7\"", // quotes join fields
        "7'8",
        "",   // an empty field is lost on reading
        " 7", // blanks around a field are trimmed on reading
        "7\t",
        "7\x01"
        "8",
        "7\xF0\x9F\x98\x80", // no form in the ANSI code page
    };
    for (const std::string& value : refused) {
        for (int field = 0; field < 4; ++field) {
            std::string fields[4] = {"1", "2", "3", "4"};
            fields[field] = value;
            EXPECT_FALSE(TCCTVConfig::CanStoreField(value)) << value;
            EXPECT_FALSE(cfg.AddSetting(fields[0], fields[1], fields[2], fields[3]))
                << value << " in " << field;
        }
    }
    EXPECT_EQ(cfg.GetSettingCount(), 3);
    EXPECT_EQ(ReadBytes(Path()), before);

    // What reads back as it was written is kept, Korean and inner blanks included.
    ASSERT_TRUE(cfg.AddSetting("포스 1", "2", "3", "녹화기-7"));
    TCCTVConfig again(Path());
    ASSERT_EQ(again.GetSettingCount(), 4);
    EXPECT_EQ(again.GetSettingPos(3), "포스 1");
    EXPECT_EQ(again.GetSettingVec(3), "녹화기-7");
    EXPECT_EQ(again.DeleteSettingsOfVec("녹화기-7"), 1);
}

TEST_F(CctvConfigTest, ScreenTypeThatIsNoNumberReadsAsNone) {
    Plant("[common]\nscreentype=two\n");
    EXPECT_EQ(TCCTVConfig(Path()).GetScreenType(), -1);
}

TEST_F(CctvConfigTest, AFailedSaveRaisesAndKeepsTheChange) {
    std::filesystem::remove_all(gSession.DataDir);
    TCCTVConfig cfg(Path());
    EXPECT_THROW(cfg.AddSetting("1", "1", "1", "1"), EFCreateError);
    EXPECT_EQ(cfg.GetSettingCount(), 1);
    std::filesystem::create_directories(gSession.DataDir);
    cfg.SetScreenType(3);
    EXPECT_EQ(TCCTVConfig(Path()).GetSettingCount(), 1);
}

} // namespace
} // namespace kwo
