// The session's start and end, its folders, the settings table with KWO.conf over it, the registry
// helpers and TKeyValue.
#include "library/Lib.WebProtocol.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"
#include "platform/ResourceStrings.h"
#include "tests/support/RecordingDialogs.h"
#include "tests/support/SessionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using kwo::gSession;
using kwo::test::ScopedSession;

namespace {

// Runs a whole session inside a block so the fixture's end runs before the last checks. Every
// folder path is AppDir plus an upper-case name and a trailing slash; "Dlls" is the one mixed-case
// name. After the block, the root must be gone and each field set inside must be empty or false
// again, so ending a session clears login state as well as paths.
TEST(Session, StartsInAProgramFolderAndEndsClean) {
    std::string root;
    {
        ScopedSession s;
        root = s.Root();
        EXPECT_EQ(gSession.AppDir, s.AppDir());
        EXPECT_EQ(gSession.DataDir, s.AppDir() + "DATA/");
        EXPECT_EQ(gSession.ModulesDir, s.AppDir() + "MODULES/");
        EXPECT_EQ(gSession.SkinsDir, s.AppDir() + "SKINS/");
        EXPECT_EQ(gSession.CacheDir, s.AppDir() + "CACHE/");
        EXPECT_EQ(gSession.LogsDir, s.AppDir() + "LOGS/");
        EXPECT_EQ(gSession.DllsDir, s.AppDir() + "Dlls/");
        // Only CACHE is created.
        EXPECT_TRUE(fs::is_directory(gSession.CacheDir));
        EXPECT_FALSE(fs::exists(gSession.LogsDir));
        EXPECT_FALSE(fs::exists(gSession.DllsDir));

        // These fields are set only so the checks after the block can show that session end resets
        // them.
        gSession.LoginId = "shop01";
        gSession.LoginPassword = "secret!";
        gSession.PbizYN = "Y";
        gSession.HxpYN = true;
    }
    // `root` was copied before the block ended because `s` no longer exists here.
    EXPECT_FALSE(fs::exists(root));
    EXPECT_EQ(gSession.LoginId, "");
    EXPECT_EQ(gSession.LoginPassword, "");
    EXPECT_EQ(gSession.PbizYN, "");
    EXPECT_EQ(gSession.AppDir, "");
    EXPECT_FALSE(gSession.HxpYN);
}

TEST(Session, FoldersTakeTheSpellingOnDisk) {
    // The fixture neither makes folders nor starts the session. The test can then lay out folders
    // with other spellings and call SessionInit and InitProgramFolders itself, in that order.
    ScopedSession s({.Conf = {}, .MakeFolders = false, .Start = false});
    for (const char* d : {"data", "Modules", "Logs", "cache"})
        fs::create_directories(s.AppDir() + d);
    kwo::SessionInit(s.AppDir());
    // An existing folder is adopted whatever its case, so "cache" is reused and no upper-case
    // default is created beside it.
    kwo::InitProgramFolders();
    EXPECT_EQ(gSession.DataDir, s.AppDir() + "data/");
    EXPECT_EQ(gSession.ModulesDir, s.AppDir() + "Modules/");
    EXPECT_EQ(gSession.LogsDir, s.AppDir() + "Logs/");
    EXPECT_EQ(gSession.CacheDir, s.AppDir() + "cache/");
    EXPECT_FALSE(fs::exists(s.AppDir() + "CACHE")); // no second cache folder
    // With no file on disk, the requested spelling is joined to the folder. Once "setting.cfg"
    // exists, its on-disk spelling is returned instead.
    EXPECT_EQ(kwo::ResolveInFolder(gSession.DataDir, "SETTING.CFG"), gSession.DataDir + "SETTING.CFG");
    std::ofstream(gSession.DataDir + "setting.cfg") << "x";
    EXPECT_EQ(kwo::ResolveInFolder(gSession.DataDir, "SETTING.CFG"), gSession.DataDir + "setting.cfg");
}

TEST(SettingsTable, SettingsFileOverridesBuiltInValues) {
    // Keys under [Resources] are numeric ids and keys under [Settings] are names. Spaces around
    // '=' are trimmed, as the 65053 line shows, and a line starting with ';' is skipped. Values
    // keep their case and trailing slash exactly as written.
    ScopedSession s({.Conf = "; addresses of the test service\n"
                             "[Resources]\n"
                             "65053 = http://127.0.0.1:8080/tulk/\n"
                             "65027=http://127.0.0.1:8080/TULK\n"
                             "65028=bos2\n"
                             "[Settings]\n"
                             "ServiceTel = 1588-0000\n"
                             "HttpDefaultPassword=Changed\n"});
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_SERVICE_BASE), "http://127.0.0.1:8080/tulk/");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_UPDATE), "http://127.0.0.1:8080/TULK");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_BOS_PATH), "bos2");
    // Setting names are matched without regard to case: "servicetel" finds "ServiceTel".
    EXPECT_EQ(kwo::SettingValue("servicetel"), "1588-0000");
    EXPECT_EQ(kwo::SettingValue(kwo::kSettingHttpDefaultPassword), "Changed");
    EXPECT_EQ(kwo::WebDefaultPassword(), "Changed"); // handed to the HTTP client at start
    // What the file does not name keeps its built-in value.
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_FILE_SETTING), "setting.cfg");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_PLUGIN_FILE), "A%d.plu");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_KEY_USER_ENC), "QORVANDELPIXUM");
    EXPECT_EQ(kwo::SettingValue(kwo::kSettingCctvFactoryPassword), "60817");
    // An id missing from the table gives an empty string, while SettingValue returns its second
    // argument for an unknown name.
    EXPECT_EQ(kwo::ResourceString(12345), "");
    EXPECT_EQ(kwo::SettingValue("NoSuchSetting", "fallback"), "fallback");
}

// Session start pushes file values into client-wide state, and session end must undo this.
// Otherwise WebDefaultPassword and PackingKey would keep the first session's values after its end.
TEST(SettingsTable, SessionEndRestoresTheBuiltInClientSettings) {
    {
        ScopedSession s({.Conf = "[Settings]\nHttpDefaultPassword=Changed\nPackingKey=0x11\n",
                         .MakeFolders = true,
                         .Start = true});
        // The "0x11" prefix is read as hexadecimal, giving 17.
        EXPECT_EQ(kwo::PackingKey(), 0x11);
    }
    EXPECT_EQ(kwo::WebDefaultPassword(), "OpTrel");
    EXPECT_EQ(kwo::PackingKey(), kwo::DefaultPackingKey);

    kwo::test::RecordingDialogs dialogs;
    // A PackingKey of 300 is refused. The key stays at its default, and the single dialog names
    // the setting but not the refused value.
    ScopedSession bad({.Conf = "[Settings]\nPackingKey=300\n", .MakeFolders = true, .Start = true});
    EXPECT_EQ(kwo::PackingKey(), kwo::DefaultPackingKey);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("PackingKey"), std::string::npos);
    EXPECT_EQ(dialogs.Messages()[0].find("300"), std::string::npos);
}

// Builds the table without any session. Of the 80 ids from 64976 to 65055, 11 are expected absent
// (64991, 65035 and the nine from 65040 to 65048), so 69 are present.
TEST(SettingsTable, BuiltInTableHoldsEveryNamedId) {
    kwo::TSettingsTable t;
    for (int id = 64976; id <= 65055; ++id) {
        const bool unnamed = id == 64991 || id == 65035 || (id >= 65040 && id <= 65048);
        EXPECT_EQ(t.Has(id), !unnamed) << id;
    }
    EXPECT_EQ(t.Text(65051).size(), 64u);
    EXPECT_EQ(t.Text(kwo::IDS_PROGRAM_FILE), "KWO.EXE");
    EXPECT_EQ(t.Text(kwo::IDS_URL_SERVICE_BASE), ""); // addresses come from the settings file
}

TEST(SettingsTable, BadLinesAreReportedByNumberWithoutTheirContent) {
    kwo::test::RecordingDialogs dialogs;
    ScopedSession s({.Conf = "[Resources]\n"
                             "65053=http://ok/\n"
                             "65033 SECRETKEY\n"    // no '='
                             "abc=SECRETKEY\n"      // id not a number
                             "[Elsewhere\n"         // unclosed
                             "65054=SECRETKEY\n"}); // outside a section after that
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_SERVICE_BASE), "http://ok/");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_KEY_CCTV_PASSWORD), "WEMBRIKOLDAPHUSTRE");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_WEATHER), "");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    const std::string msg = dialogs.Messages()[0];
    for (const char* line : {"line 3", "line 4", "line 5", "line 6"})
        EXPECT_NE(msg.find(line), std::string::npos) << line;
    EXPECT_EQ(msg.find("SECRETKEY"), std::string::npos);
}

// A folder named KWO.conf cannot be read as a file, which gives built-in values and one dialog. A
// missing file is treated as normal and gives no dialog. SessionInit is called twice on the same
// AppDir here.
TEST(SettingsTable, UnreadableSettingsFileKeepsBuiltInValues) {
    kwo::test::RecordingDialogs dialogs;
    ScopedSession s({.Conf = {}, .MakeFolders = true, .Start = false});
    fs::create_directories(s.AppDir() + "KWO.conf"); // a folder where the file should be
    kwo::SessionInit(s.AppDir());
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_FILE_SETTING), "setting.cfg");
    EXPECT_EQ(dialogs.Messages().size(), 1u);

    kwo::test::RecordingDialogs quiet;
    fs::remove(s.AppDir() + "KWO.conf");
    kwo::SessionInit(s.AppDir()); // no file at all: built-in values, no message
    EXPECT_TRUE(quiet.Messages().empty());
}

// The read returns the fallback until a value is written. Key, subkey and value names then match
// without regard to case. The store keeps HKLM entries as files under RegistryDir, with each path
// part as a folder and the values in ".values".
TEST(Registry, HelpersWorkOnTheMachineKeyAndFallBack) {
    ScopedSession s;
    EXPECT_EQ(kwo::RegReadString("SOFTWARE", "KWO", "HXP_YN", "N"), "N");
    ASSERT_TRUE(kwo::RegWriteString("SOFTWARE", "KWO", "HXP_YN", "Y"));
    EXPECT_EQ(kwo::RegReadString("software", "kwo", "hxp_yn", ""), "Y");
    // The helpers join "SOFTWARE" and "KWO" into "\SOFTWARE\KWO" under LocalMachine, so ReadValue
    // reaches the same entry.
    EXPECT_EQ(gSession.Registry.ReadValue(kwo::RegistryHive::LocalMachine, "\\SOFTWARE\\KWO", "HXP_YN"), "Y");
    EXPECT_TRUE(fs::is_regular_file(s.RegistryDir() + "/HKLM/SOFTWARE/KWO/.values"));

    // A store that cannot be written (its root is a file): false, and reads give the default.
    std::ofstream(s.Root() + "/blocked") << "x";
    // Both helpers go through gSession.Registry, so replacing it redirects them.
    gSession.Registry = kwo::RegistryStore(s.Root() + "/blocked");
    EXPECT_FALSE(kwo::RegWriteString("SOFTWARE", "KWO", "BOS_IP", "10.0.0.1"));
    EXPECT_EQ(kwo::RegReadString("SOFTWARE", "KWO", "BOS_IP", "none"), "none");
}

// Keys keep insertion order and are unique and case-sensitive. Adding an existing key replaces its
// value in place: "a" stays at index 0 with value "2", and the count is 3, not 4.
TEST(KeyValue, AddFindDeleteAssign) {
    kwo::TKeyValue kv;
    kv.Add("a", "1");
    kv.Add("a", "2");
    kv.Add("A", "3"); // another key: case matters
    kv.Add("b", "4");
    ASSERT_EQ(kv.Count(), 3);
    int i = -1;
    ASSERT_TRUE(kv.Find("a", i));
    EXPECT_EQ(i, 0);
    EXPECT_EQ(kv.GetValue(0), "2");
    EXPECT_EQ(kv.GetValue(1), "3");
    EXPECT_FALSE(kv.Find("c", i));
    // A miss sets the index to -1, overwriting the 0 left by the earlier hit.
    EXPECT_EQ(i, -1);

    // Removing index 1 ("A") shifts "b" down to index 1. An index outside 0..Count()-1 throws
    // std::out_of_range.
    kv.Delete(1);
    ASSERT_EQ(kv.Count(), 2);
    EXPECT_EQ(kv.GetKey(1), "b");
    EXPECT_EQ(kv.GetValue(1), "4");
    EXPECT_THROW(kv.Delete(2), std::out_of_range);
    EXPECT_THROW(kv.GetKey(-1), std::out_of_range);

    kwo::TKeyValue copy;
    copy.Add("old", "x");
    // Assign replaces the old content, so "old" is gone. Assigning an object to itself leaves its
    // two entries intact.
    copy.Assign(kv);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.GetKey(0), "a");
    EXPECT_EQ(copy.GetValue(1), "4");
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), 2);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}

} // namespace

namespace {

// A [Resources] value starting with "__SEED__" is deciphered when read, while other values come
// back as written. The ciphertext is made with EncryptData mode 2 under the 16-byte ResourceKey of
// a first session. The test relies on the second session having the same key.
TEST(SettingsTable, EncipheredTextInTheSettingsFilePassesTheResourceHook) {
    std::string cipher;
    {
        ScopedSession s;
        ASSERT_EQ(gSession.ResourceKey.size(), 16u);
        ASSERT_EQ(kwo::EncryptData(2, "https://service.example/tulk/", cipher, gSession.ResourceKey), 0);
    }
    ScopedSession s({.Conf = "[Resources]\n65053=__SEED__" + cipher + "\n65054=plain text\n",
                     .MakeFolders = true,
                     .Start = true});
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_SERVICE_BASE), "https://service.example/tulk/");
    EXPECT_EQ(kwo::ResourceString(kwo::IDS_URL_WEATHER), "plain text");
    // The loader itself sees the same texts.
    char buf[64];
    // LoadStringA with a null module reads the same table. A positive return means text was copied
    // into `buf`.
    ASSERT_GT(LoadStringA(nullptr, kwo::IDS_PROGRAM_FILE, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "KWO.EXE");
}

} // namespace
