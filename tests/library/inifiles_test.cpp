#include "library/Lib.IniFiles.h"
#include "library/Lib.StringUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace kwo;
namespace fs = std::filesystem;

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KWO_TEST_TMP");
        fs::path root = base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string pattern = (root / "ini-XXXXXX").string();
        Dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(Dir, fs::perms::owner_all, ec);
        fs::remove_all(Dir, ec);
    }
    std::string PathOf(const char* name) const { return (Dir / name).string(); }
    static std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    fs::path Dir;
};

} // namespace

// The in-memory ini: parsing, lookups without regard to case, and the file it writes back.
TEST_F(IniTest, MemIniParsesLooksUpAndWritesBack) {
    const std::string file = PathOf("CCTV.ini");
    // "카메라" in CP949, a comment, a line before any section, a line without "=", a repeated key.
    Put(file, "orphan=1\r\n[Common]\r\n ScreenType = 3 ; two by two\r\n\r\n; note\r\n"
              "[Settings]\nSettings0000=1|2|3|4\nSettings0001 = \xC4\xAB\xB8\xDE\xB6\xF3\nloose line\n"
              "settings0000=dup\n[Empty]\n");
    TMemIniFile ini(file);
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Common", "Settings", "Empty"}));
    EXPECT_EQ(ini.ReadString("common", "SCREENTYPE"), "3 ; two by two");
    EXPECT_EQ(ini.ReadInteger("Common", "ScreenType", -1), -1); // "3 ; two by two" is no number
    EXPECT_EQ(ini.ReadString("SETTINGS", "settings0001"), "카메라");
    EXPECT_EQ(ini.ReadString("Settings", "Settings0000"), "1|2|3|4"); // the first of two lines
    EXPECT_EQ(ini.ReadString("Settings", "none", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadString("Nowhere", "x", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadSection("Settings"),
              (std::vector<std::string>{"Settings0000", "Settings0001", "settings0000"}));
    EXPECT_EQ(ini.ReadSectionValues("Settings"),
              (std::vector<std::string>{"Settings0000=1|2|3|4", "Settings0001=카메라", "loose line",
                                        "settings0000=dup"}));
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("orphan"));
    EXPECT_TRUE(ini.ValueExists("settings", "SETTINGS0001"));
    EXPECT_TRUE(ini.ReadSection("Empty").empty());

    ini.WriteInteger("COMMON", "screentype", 0); // replaces in place, keeps the first spelling
    ini.WriteString("Settings", "Settings0002", "가|b|c|d");
    ini.WriteBool("New", "Flag", true);
    ini.DeleteKey("settings", "SETTINGS0000");
    ini.EraseSection("empty");
    ini.UpdateFile();
    EXPECT_EQ(Bytes(file),
              "[Common]\r\nScreenType=0\r\n\r\n"
              "[Settings]\r\nSettings0001=\xC4\xAB\xB8\xDE\xB6\xF3\r\nloose line\r\nsettings0000=dup\r\n"
              "Settings0002=\xB0\xA1|b|c|d\r\n\r\n"
              "[New]\r\nFlag=1\r\n\r\n");
    TMemIniFile again(file);
    EXPECT_EQ(again.GetText(), ini.GetText());
    EXPECT_TRUE(again.ReadBool("new", "flag"));
    EXPECT_EQ(again.ReadInteger("Common", "ScreenType", -1), 0);
}

TEST_F(IniTest, MemIniIntegersAndMissingFiles) {
    TMemIniFile ini(PathOf("missing.ini"));
    EXPECT_TRUE(ini.ReadSections().empty());
    ini.SetText("[a]\nx = 1\n; c\ny\nhex=$1F\nhex2=0x10\nneg=-7\nbig=99999999999\nword=abc\nempty=\n");
    // The four lines of a section with a comment and a line without "=".
    EXPECT_EQ(ini.ReadSectionValues("a")[0], "x=1");
    EXPECT_EQ(ini.ReadSectionValues("a")[1], "y");
    struct Case {
        const char* ident;
        int expected;
    } cases[] = {{"x", 1},    {"hex", 31},  {"hex2", 16},  {"neg", -7},
                 {"big", -5}, {"word", -5}, {"empty", -5}, {"none", -5}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger("a", c.ident, -5), c.expected) << c.ident;
    EXPECT_TRUE(ini.ReadBool("a", "none", true));
    EXPECT_FALSE(TMemIniFile(PathOf("missing.ini")).SectionExists("a")); // nothing written yet
}

TEST_F(IniTest, SaveIsAtomicAndFailuresKeepTheChange) {
    const std::string file = PathOf("keep.ini");
    Put(file, "[a]\r\nx=1\r\n");
    ::chmod(file.c_str(), 0640);
    TMemIniFile ini(file);
    ini.WriteString("a", "x", "2");
    ini.UpdateFile();
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 1);

    if (::geteuid() != 0) { // root writes into a read-only folder anyway
        fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec);
        ini.WriteString("a", "x", "3");
        EXPECT_THROW(ini.UpdateFile(), EFCreateError);
        EXPECT_EQ(ini.ReadString("a", "x"), "3");
        EXPECT_NO_THROW(IniWriteValue(file, "a", "x", "4"));
        fs::permissions(Dir, fs::perms::owner_all);
        EXPECT_EQ(TMemIniFile(file).ReadString("a", "x"), "2");
    }
    TMemIniFile noFolder(PathOf("no/such/folder.ini"));
    noFolder.WriteString("a", "b", "c");
    try {
        noFolder.UpdateFile();
        FAIL() << "no exception";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Cannot create file \"" + PathOf("no/such/folder.ini") + "\". ", 0),
            0u)
            << e.what();
    }
}

// The profile-style file: each call reads the file, each write changes only its own line.
TEST_F(IniTest, ProfileFileEditsInPlace) {
    const std::string file = PathOf("Notitoday.ini");
    Put(file, "; set aside today\r\n[Today]\r\n101=20260105\r\n\r\n[Other]\r\nk = 'quoted' \r\n");
    TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("today", "101"), "20260105");
    EXPECT_EQ(ini.ReadString("Other", "K"), "quoted"); // matching quotes go, as with the profile API
    ini.WriteString("TODAY", "102", "20260106");
    ini.WriteString("Today", "101", "20260107");
    ini.WriteInteger("Fresh", "n", 5);
    EXPECT_EQ(Bytes(file), "; set aside today\r\n[Today]\r\n101=20260107\r\n102=20260106\r\n\r\n"
                           "[Other]\r\nk = 'quoted' \r\n[Fresh]\r\nn=5\r\n");
    EXPECT_EQ(ini.ReadInteger("fresh", "N"), 5);
    EXPECT_EQ(ini.ReadSection("Today"), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Today", "Other", "Fresh"}));
    EXPECT_TRUE(ini.ValueExists("other", "k"));
    ini.DeleteKey("today", "101");
    ini.EraseSection("other");
    EXPECT_EQ(Bytes(file), "; set aside today\r\n[Today]\r\n102=20260106\r\n\r\n[Fresh]\r\nn=5\r\n");

    // A second section of the same name is not read, as with the profile functions.
    EXPECT_EQ(TIniFile::SetValueInText("[a]\nx=1\n[a]\ny=2\n", "A", "y", "3"),
              "[a]\r\nx=1\r\ny=3\r\n[a]\r\ny=2\r\n");
    std::string v;
    EXPECT_FALSE(TIniFile::FindValueInText("[a]\nx=1\n[a]\ny=2\n", "a", "y", v));
}

// Notitoday.ini through the two helpers, CP949 on disk.
TEST_F(IniTest, IniHelpers) {
    const std::string file = PathOf("Notitoday.ini");
    EXPECT_EQ(IniReadValue(file, "Today", "101"), ""); // no file yet
    IniWriteValue(file, "Today", "101", "20260105");
    IniWriteValue(file, "Today", "메모", "값");
    EXPECT_EQ(Bytes(file), "[Today]\r\n101=20260105\r\n\xB8\xDE\xB8\xF0=\xB0\xAA\r\n");
    EXPECT_EQ(IniReadValue(file, "today", "101"), "20260105");
    EXPECT_EQ(IniReadValue(file, "TODAY", "메모"), "값");
    Put(file, "[Today]\r\n101= 20260105 ; set by hand \r\n");
    EXPECT_EQ(IniReadValue(file, "Today", "101"), "20260105");
    EXPECT_NO_THROW(IniWriteValue(PathOf("no/folder.ini"), "a", "b", "c"));
    EXPECT_EQ(IniReadValue(PathOf("no/folder.ini"), "a", "b"), "");

    // A file saved as UTF-8 with a byte-order mark reads and stays UTF-8.
    const std::string utf8 = PathOf("utf8.ini");
    Put(utf8, "\xEF\xBB\xBF[s]\r\nk=가\r\n");
    EXPECT_EQ(IniReadValue(utf8, "s", "k"), "가");
    IniWriteValue(utf8, "s", "k2", "나");
    EXPECT_EQ(Bytes(utf8), "\xEF\xBB\xBF[s]\r\nk=가\r\nk2=나\r\n");
}
