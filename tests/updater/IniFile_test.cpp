// The updater's plain pieces: the ini file kept plain or packed, the file digest, the list's
// signature and the names a list may use.
#include "updater/Lib.FileDigest.h"
#include "updater/Lib.IniFile.h"
#include "updater/UpdateSignature.h"
#include "updater/uUtils.h"

#include "library/Lib.CP949.h"
#include "library/Lib.lzoUtils.h"
#include "platform/UpdateExitCodes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace kwo;

namespace {

// Gives each test a fresh folder under KWO_TEST_TMP (or /tmp), named by the test and the process
// id; anything left there by an earlier run with the same name is removed first.
std::string TempDir(const std::string& name) {
    const char* base = std::getenv("KWO_TEST_TMP");
    fs::path dir =
        fs::path(base ? base : "/tmp") / ("updater_ini_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

// Binary mode writes the text byte for byte, so the "\r\n" endings reach the file exactly as
// given.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// What the parser keeps: lines before the first section are dropped, lines starting with ';' are
// dropped, spaces round key and value are trimmed, a line without '=' stays as a bare key, and a
// value runs from the first '=' to the end, so "z=2=3" reads "2=3".
TEST(TEncryptIni, ParsesSectionsCommentsAndBareLines) {
    TEncryptIni ini("");
    ini.SetText("dropped=before section\r\n[a]\r\n x = 1 \r\n ; a comment\r\ny\r\n\r\n[b]\r\nz=2=3\r\n");
    std::vector<std::string> lines;
    ini.ReadSectionValues("a", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"x=1", "y"}));
    EXPECT_EQ(ini.ReadString("a", "x", "?"), "1");
    EXPECT_EQ(ini.ReadString("b", "z", "?"), "2=3");
    EXPECT_EQ(ini.ReadString("c", "x", "none"), "none");
    // The same vector is reused, and what it held before is replaced rather than added to.
    ini.ReadSections(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b"}));
    // A bare line counts as a key here too, so section a lists both "x" and "y".
    ini.ReadSection("a", lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"x", "y"}));
    ini.WriteString("a", "x", "9");
    ini.WriteString("n", "k", "v");
    ini.DeleteKey("b", "z");
    // Written back, each section ends with a blank line, a deleted key leaves its section header
    // behind, a new section is appended last, and the line before the first section and the
    // comment line are gone.
    EXPECT_EQ(ini.GetText(), "[a]\r\nx=9\r\ny\r\n\r\n[b]\r\n\r\n[n]\r\nk=v\r\n\r\n");
    ini.EraseSection("b");
    ini.ReadSections(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "n"}));
}

TEST(TEncryptIni, WritesBackInTheFormItWasRead) {
    const std::string dir = TempDir("form");
    const std::string plain = dir + "/plain.eni", packed = dir + "/packed.eni";
    WriteText(plain, "[COM0001.epu]\r\nMD5=AB\r\n");
    // The packed copy holds CP949 text, a Korean key and value among it, packed with PackingKey().
    ASSERT_TRUE(PackBytesToFile(Utf8ToCp949("[COM0001.epu]\r\nMD5=AB\r\n이름=값\r\n"), packed, PackingKey()));

    for (const auto& [file, wasPacked] : {std::pair{plain, false}, std::pair{packed, true}}) {
        SCOPED_TRACE(file);
        TEncryptIni ini(file);
        EXPECT_EQ(ini.Packed(), wasPacked);
        EXPECT_EQ(ini.ReadString("COM0001.epu", "MD5", ""), "AB");
        ini.WriteString("COM0001.epu", "MD5", "CD");
        ASSERT_TRUE(ini.UpdateFile());
        // UpdateFile writes back in the form the file was read in: plain stays plain, packed stays
        // packed.
        EXPECT_EQ(GetFilePackKind(file), wasPacked ? pkPacked : pkPlain);
        TEncryptIni again(file);
        EXPECT_EQ(again.ReadString("COM0001.epu", "MD5", ""), "CD");
    }
    // A UTF-8 key finds the key stored as CP949, and its value comes back as UTF-8.
    EXPECT_EQ(TEncryptIni(packed).ReadString("COM0001.epu", "이름", ""), "값");
    // A missing file gives an empty text rather than an error.
    EXPECT_EQ(TEncryptIni(dir + "/missing.eni").GetText(), "");
}

TEST(MD5OfFile, DigestsAFileAnotherProcessHoldsOpenForWriting) {
    const std::string file = TempDir("md5") + "/busy.bin";
    WriteText(file, "abc");
    // Two pipes order the processes: the child writes to ready once its write handle is open, then
    // blocks on release until the parent has taken the digest.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
        char c = 'x';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::close(fd);
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // The well-known MD5 of "abc", as upper-case hex.
    EXPECT_EQ(MD5TextOfFile(file), "900150983CD24FB0D6963F7D28E17F72");
    (void)!::write(release[1], &c, 1);
    ::waitpid(child, nullptr, 0);
    // Unlike a file that is merely held open, a missing one throws EFOpenError.
    EXPECT_THROW(MD5OfFile(file + ".missing"), EFOpenError);
}

TEST(UpdateSignature, VerifiesOnlyTheSignedBytesWithTheRightKey) {
    std::string pem, pub, otherPem, otherPub, sig;
    ASSERT_TRUE(GenerateUpdateKeyPair(pem, pub));
    ASSERT_TRUE(GenerateUpdateKeyPair(otherPem, otherPub));
    // The public key as text is 64 characters long.
    EXPECT_EQ(pub.size(), 64u);
    const std::string list = R"({"downloadlist":[]})";
    ASSERT_TRUE(SignUpdateList(list, pem, sig));
    EXPECT_TRUE(VerifyUpdateSignature(list, sig, pub));
    EXPECT_FALSE(VerifyUpdateSignature(list + " ", sig, pub));     // tampered list
    EXPECT_FALSE(VerifyUpdateSignature(list, sig, otherPub));      // another key
    EXPECT_FALSE(VerifyUpdateSignature(list, sig.substr(1), pub)); // cut signature
    EXPECT_FALSE(VerifyUpdateSignature(list, sig, ""));            // no key configured
    // A key of the right length with other characters: the first two dropped and "ZZ" appended.
    EXPECT_FALSE(VerifyUpdateSignature(list, sig, pub.substr(2) + "ZZ"));
    EXPECT_FALSE(SignUpdateList(list, "not a key", sig));
}

TEST(UpdateList, NamesThatLeaveTheirFolderAreRefused) {
    for (const char* ok : {"KWO", "menuList.cfg", "A1005.epu", "맑은고딕.ttf", "a.b.c"})
        EXPECT_TRUE(IsSafeListName(ok)) << ok;
    // Any "..", even inside a name as in "x..y", is refused, as are both slash kinds, a leading
    // slash and a colon.
    for (const char* bad : {"", ".", "..", "../KWO", "a/b", "a\\b", "/etc/passwd", "C:evil", "x..y"})
        EXPECT_FALSE(IsSafeListName(bad)) << bad;
}

// UpdateExitStatus turns each result into the code the process ends with; every value checked here
// fits in an exit status.
TEST(UpdateExitCodes, CodesAbove255AreMapped) {
    EXPECT_EQ(UpdateExitStatus(UPDATE_OK), 0);
    EXPECT_EQ(UpdateExitStatus(UPDATE_PENDING), 100);
    EXPECT_EQ(UpdateExitStatus(UPDATE_NO_PLUGIN_CODE), 101);
    EXPECT_EQ(UpdateExitStatus(UPDATE_CANCELLED), 104);
    EXPECT_EQ(UpdateExitStatus(UPDATE_PLUGIN_FOLDER), 201);
    EXPECT_EQ(UpdateExitStatus(UPDATE_PLUGIN_FAILED), 199);
}
