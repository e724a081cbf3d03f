// The file-backed registry: names without regard to case, values that survive any bytes, two
// processes writing at once, and the kwo-reg tool reading and writing the same store.
#include "platform/RegistryStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using kwo::RegistryHive;
using kwo::RegistryStore;

namespace {

// Each test gets its own freshly made folder as the store root, so no test can see values another
// test wrote.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KWO_TEST_TMP");
        fs::path parent = base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        // mkdtemp fills in the six X's in place, so the template must be a writable buffer; a null
        // return means no folder was made, and the test stops before FRoot is used.
        std::string tmpl = (parent / "registry-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        FRoot = tmpl;
    }
    // remove_all takes away the whole tree, including every hive folder and values file the store
    // created under the root.
    void TearDown() override { fs::remove_all(FRoot); }

    std::string FRoot;
};

TEST_F(RegistryTest, ValuesRoundTripAndNamesMatchWithoutCase) {
    RegistryStore reg(FRoot);
    const auto HKLM = RegistryHive::LocalMachine;
    EXPECT_FALSE(reg.ReadValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"));
    EXPECT_FALSE(reg.KeyExists(HKLM, "\\SOFTWARE\\VORNA\\KWO"));

    ASSERT_TRUE(reg.WriteValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE", "P01"));
    // The read uses forward slashes, no leading separator and lower case, yet still finds the
    // value: key and value names match without regard to case, and either separator is accepted.
    EXPECT_EQ(reg.ReadValue(HKLM, "software/vorna/kwo", "pro_code"), "P01");
    // A second spelling of the key reaches the same folder, not a new one.
    ASSERT_TRUE(reg.WriteValue(HKLM, "Software\\Vorna\\Kwo", "Pro_Code", "P02"));
    EXPECT_EQ(reg.ReadValues(HKLM, "\\SOFTWARE\\VORNA\\KWO").size(), 1u);
    // A later write in another case only replaces the value; the stored name keeps the spelling of
    // its first write.
    EXPECT_EQ(reg.ReadValues(HKLM, "\\SOFTWARE\\VORNA\\KWO")[0].first, "PRO_CODE"); // first spelling kept
    EXPECT_EQ(reg.ReadValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"), "P02");
    // On disk, each key part is a folder named in the first spelling used, and the second spelling
    // made no folder of its own.
    EXPECT_TRUE(fs::is_directory(fs::path(FRoot) / "HKLM" / "SOFTWARE" / "VORNA" / "KWO"));
    EXPECT_FALSE(fs::exists(fs::path(FRoot) / "HKLM" / "Software"));

    // The hives are separate.
    EXPECT_FALSE(reg.ReadValue(RegistryHive::CurrentUser, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"));

    // Deleting by a lower-case name removes the value; a second delete, or one under a key that
    // never existed, returns false.
    EXPECT_TRUE(reg.DeleteValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "pro_code"));
    EXPECT_FALSE(reg.ReadValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"));
    EXPECT_FALSE(reg.DeleteValue(HKLM, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"));
    EXPECT_FALSE(reg.DeleteValue(HKLM, "\\SOFTWARE\\NOWHERE", "PRO_CODE"));
}

TEST_F(RegistryTest, AnyBytesSurviveInNamesAndValues) {
    RegistryStore reg(FRoot);
    // Each pair tests the values file format: the equals sign, backslashes, line breaks and tabs,
    // an empty value, non-ASCII text and a trailing backslash must all read back byte for byte.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "value"},
        {"with=equals", "a=b=c"},
        {"back\\slash", "C:\\App\\KWO\\"},
        {"lines", "one\ntwo\r\nthree\t"},
        {"empty", ""},
        {"한글", "포스 프로그램"},
        {"trailing\\", "\\"},
    };
    for (const auto& [n, v] : cases)
        ASSERT_TRUE(reg.WriteValue(RegistryHive::CurrentUser, "SOFTWARE/KWO", n, v)) << n;
    for (const auto& [n, v] : cases)
        EXPECT_EQ(reg.ReadValue(RegistryHive::CurrentUser, "SOFTWARE/KWO", n), v) << n;
    // Formatting the values and parsing that text again must give the same list in the same order,
    // so ParseValues exactly undoes FormatValues.
    EXPECT_EQ(RegistryStore::ParseValues(
                  RegistryStore::FormatValues(reg.ReadValues(RegistryHive::CurrentUser, "SOFTWARE/KWO"))),
              reg.ReadValues(RegistryHive::CurrentUser, "SOFTWARE/KWO"));
}

TEST_F(RegistryTest, KeyPathsThatLeaveTheStoreAreRefused) {
    RegistryStore reg(FRoot);
    // Empty paths, parent references, doubled separators, a "." part and the names of the store's
    // own files must all be refused for both writing and reading.
    for (const char* bad : {"", "\\", "SOFTWARE\\..\\..\\etc", "..", "SOFTWARE\\\\KWO", "SOFTWARE/./KWO",
                            "SOFTWARE/.values", "SOFTWARE/.lock"}) {
        EXPECT_FALSE(reg.WriteValue(RegistryHive::LocalMachine, bad, "x", "1")) << bad;
        EXPECT_FALSE(reg.ReadValue(RegistryHive::LocalMachine, bad, "x")) << bad;
    }
    // The refused ".." path did not create a values file in a folder next to the root.
    EXPECT_FALSE(fs::exists(fs::path(FRoot).parent_path() / "etc" / ".values"));
}

TEST_F(RegistryTest, DamagedValuesFileKeepsWhatItCan) {
    RegistryStore reg(FRoot);
    ASSERT_TRUE(reg.WriteValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "HXP_YN", "Y"));
    {
        // Opened in append mode, so the valid line the store wrote stays; a line without '=' and a
        // last line with no newline and no '=' are added after it.
        std::ofstream f(fs::path(FRoot) / "HKLM" / "SOFTWARE" / "KWO" / ".values", std::ios::app);
        f << "no equals sign here\nBOS_IP=10.0.0.1\nBOS_PORT"; // torn last line
    }
    EXPECT_EQ(reg.ReadValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "HXP_YN"), "Y");
    // The good lines before and after the broken one still read back.
    EXPECT_EQ(reg.ReadValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "BOS_IP"), "10.0.0.1");
    // The unterminated last line gives no value at all, not an empty one.
    EXPECT_FALSE(reg.ReadValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "BOS_PORT"));
    ASSERT_TRUE(reg.WriteValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "BOS_PORT", "9000"));
    // Exactly three values remain after the rewrite: HXP_YN, BOS_IP and BOS_PORT, with the broken
    // lines left out.
    EXPECT_EQ(reg.ReadValues(RegistryHive::LocalMachine, "SOFTWARE/KWO").size(), 3u);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
    // Two children each write 150 distinct names whose 40-byte values are all 'a' for writer 0 or
    // all 'b' for writer 1.
    constexpr int kWriters = 2, kValuesEach = 150;
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // In the child, _exit skips the exit handlers it inherited from the parent's test run;
        // exit status 1 means at least one write failed.
        if (pid == 0) {
            RegistryStore reg(FRoot);
            bool ok = true;
            // The write comes before "&& ok", so every write still runs after an earlier one
            // fails.
            for (int i = 0; i < kValuesEach; ++i)
                ok = reg.WriteValue(RegistryHive::LocalMachine, "SOFTWARE\\VORNA\\KWO",
                                    "W" + std::to_string(w) + "_" + std::to_string(i),
                                    std::string(40, 'a' + w)) &&
                     ok;
            ::_exit(ok ? 0 : 1);
        }
        children[w] = pid;
    }
    // Meanwhile every read sees a whole file: each value it finds is complete.
    RegistryStore reader(FRoot);
    int reads = 0;
    // Each pass first polls the children with WNOHANG, then reads once, so at least one read
    // happens even if both children have already ended; the loop stops after the first pass that
    // finds none still running.
    for (bool running = true; running; ++reads) {
        running = false;
        for (pid_t c : children)
            running = running || ::waitpid(c, nullptr, WNOHANG) == 0;
        // A value that is not 40 bytes long would mean the reader saw a partly written file.
        for (const auto& [n, v] : reader.ReadValues(RegistryHive::LocalMachine, "SOFTWARE\\VORNA\\KWO"))
            ASSERT_EQ(v.size(), 40u) << n;
    }
    // Waits for any child the loop did not already collect; the status is ignored, since the
    // counts below show whether the writes landed.
    for (pid_t c : children) {
        int st = 0;
        ::waitpid(c, &st, 0);
    }
    auto values = reader.ReadValues(RegistryHive::LocalMachine, "SOFTWARE\\VORNA\\KWO");
    // 2 × 150 = 300 values must be present, so neither writer's file replaced the other's without
    // carrying its values along.
    ASSERT_EQ(values.size(), static_cast<size_t>(kWriters * kValuesEach));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValuesEach; ++i)
            EXPECT_EQ(reader.ReadValue(RegistryHive::LocalMachine, "SOFTWARE\\VORNA\\KWO",
                                       "W" + std::to_string(w) + "_" + std::to_string(i)),
                      std::string(40, 'a' + w));
    EXPECT_GT(reads, 0);
    // No temporary file is left behind.
    for (const auto& e : fs::directory_iterator(fs::path(FRoot) / "HKLM" / "SOFTWARE" / "VORNA" / "KWO"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The arguments pass through the shell unchanged, so callers must quote paths; returns the tool's
// standard output and sets rc to its exit code.
std::string RunTool(const std::string& args, int& rc) {
    const std::string cmd = std::string(KWO_BINARY_DIR) + "/tools/kwo-reg " + args;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    // pclose returns a wait status, so WEXITSTATUS extracts the tool's exit code from it.
    rc = WEXITSTATUS(::pclose(p));
    return out;
}

TEST_F(RegistryTest, ToolAndStoreShareValues) {
    int rc = -1;
    // Single quotes keep the backslashes and the space intact through the shell.
    RunTool("--root '" + FRoot + "' write '\\SOFTWARE\\VORNA\\KWO' PRO_CODE 'POS 7'", rc);
    ASSERT_EQ(rc, 0);
    RegistryStore reg(FRoot);
    EXPECT_EQ(reg.ReadValue(RegistryHive::LocalMachine, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"), "POS 7");

    ASSERT_TRUE(reg.WriteValue(RegistryHive::LocalMachine, "SOFTWARE\\KWO", "HXP_YN", "Y"));
    // The tool also matches names without regard to case, and it prints the value followed by a
    // newline.
    EXPECT_EQ(RunTool("--root '" + FRoot + "' read software/kwo hxp_yn", rc), "Y\n");
    EXPECT_EQ(rc, 0);
    RunTool("--root '" + FRoot + "' read software/kwo BOS_IP", rc);
    // A value that is missing gives exit code 1; an unknown command gives exit code 2.
    EXPECT_EQ(rc, 1);
    RunTool("--root '" + FRoot + "' delete '\\SOFTWARE\\VORNA\\KWO' PRO_CODE", rc);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(reg.ReadValue(RegistryHive::LocalMachine, "\\SOFTWARE\\VORNA\\KWO", "PRO_CODE"));
    RunTool("--root '" + FRoot + "' frobnicate a b", rc);
    EXPECT_EQ(rc, 2);

    // Without --root the tool follows KWO_REGISTRY_DIR, as the program does.
    const std::string cmd = "KWO_REGISTRY_DIR='" + FRoot + "' " + std::string(KWO_BINARY_DIR) +
                            "/tools/kwo-reg write SOFTWARE/KWO BOS_PORT 9000";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(reg.ReadValue(RegistryHive::LocalMachine, "SOFTWARE/KWO", "BOS_PORT"), "9000");
}

// KWO_REGISTRY_DIR wins over XDG_CONFIG_HOME; without it, the root is kwo/registry under
// XDG_CONFIG_HOME, and a default-constructed store uses that same root.
TEST(RegistryRoot, EnvironmentChoosesTheRoot) {
    const char* savedReg = std::getenv("KWO_REGISTRY_DIR");
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    // The values are copied now because setenv and unsetenv may invalidate the pointers getenv
    // returned.
    std::string reg = savedReg ? savedReg : "", xdg = savedXdg ? savedXdg : "";
    ::setenv("KWO_REGISTRY_DIR", "/r", 1);
    ::setenv("XDG_CONFIG_HOME", "/x", 1);
    EXPECT_EQ(RegistryStore::DefaultRoot(), "/r");
    ::unsetenv("KWO_REGISTRY_DIR");
    EXPECT_EQ(RegistryStore::DefaultRoot(), "/x/kwo/registry");
    EXPECT_EQ(RegistryStore().Root(), "/x/kwo/registry");
    // Each variable is restored, or unset if it was absent before, so later tests see the original
    // environment.
    savedReg ? (void)::setenv("KWO_REGISTRY_DIR", reg.c_str(), 1) : (void)::unsetenv("KWO_REGISTRY_DIR");
    savedXdg ? (void)::setenv("XDG_CONFIG_HOME", xdg.c_str(), 1) : (void)::unsetenv("XDG_CONFIG_HOME");
}

} // namespace
