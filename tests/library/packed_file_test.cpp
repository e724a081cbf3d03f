// The packed-file format on real files: pinned bytes, liblzo2 as the independent reader and writer,
// damaged and hostile files, and the stream routines.
#include "library/Lib.CP949.h"
#include "library/Lib.MD5.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"

#include <gtest/gtest.h>
#include <lzo/lzo1.h>
#include <lzo/lzoconf.h>
#include <openssl/evp.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <sys/stat.h>

using namespace kwo;
namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

class PackedFile : public ::testing::Test {
protected:
    void SetUp() override {
        const char* root = std::getenv("KWO_TEST_TMP");
        fs::path base = root ? fs::path(root) : fs::temp_directory_path();
        fs::create_directories(base);
        std::string pattern = (base / "packed-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string PathOf(const std::string& name) const { return (Dir / name).string(); }
    std::string Write(const std::string& name, std::string_view bytes) const {
        std::ofstream(PathOf(name), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return PathOf(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything in the folder, so a test can tell that no stray temporary file was left.
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path Dir;
};

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(rng());
    return bytes;
}

std::string TypicalText(std::size_t size) {
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "{menuID:" + std::to_string(1000 + i % 37) + ", img:\"BT_MENU_" + std::to_string(i % 11) +
                "\"}\r\n";
    text.resize(size);
    return text;
}

// The scramble written out independently of the unit: byte i XOR ((i + K) mod 255).
std::string Unscramble(std::string_view payload, unsigned key) {
    std::string out(payload);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = char(static_cast<unsigned char>(out[i]) ^ ((i + key) % 255));
    return out;
}

std::string ReferenceDecompress(std::string_view stream, std::size_t expected) {
    std::vector<unsigned char> out(expected + 1);
    lzo_uint outLen = out.size();
    EXPECT_EQ(lzo1_decompress(reinterpret_cast<const lzo_bytep>(stream.data()), stream.size(), out.data(),
                              &outLen, nullptr),
              LZO_E_OK);
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

// A packed file made without the unit: liblzo2's compressor, a header laid out by hand, the scramble.
std::string ReferencePackage(std::string_view data, const std::string& name, unsigned key) {
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    std::vector<unsigned char> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1_MEM_COMPRESS);
    lzo_uint outLen = out.size();
    lzo1_compress(reinterpret_cast<const lzo_bytep>(data.data()), data.size(), out.data(), &outLen,
                  work.data());
    std::string block = "LZO1";
    for (int i = 0; i < 4; ++i)
        block += char((data.size() >> (8 * i)) & 0xFF);
    block.append(reinterpret_cast<const char*>(out.data()), outLen);

    std::string header(1024, '\0');
    header.replace(0, 12, "VORTIQALEMUS");
    header.replace(32, 5, "\x01\x00\x00\x01\x01"s);
    header.replace(37, name.size(), name);
    header.replace(292, 32, MD5OfBytes(data));
    return header + Unscramble(block, key);
}

} // namespace

TEST(MD5, DigestTextsOfRfc1321) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, hex] : cases) {
        EXPECT_EQ(MD5OfBytes(text), hex);
        EXPECT_EQ(MD5DigestToHex(MD5OfString(text)), hex);
        EXPECT_EQ(MD5DigestToHex(MD5OfBuffer(text.data(), text.size())), hex);
    }
    // Digests are compared as text: the lower-case form is a different digest.
    EXPECT_NE(MD5OfBytes("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// Every length up to a few blocks (each fill of the last block and both padding cases), a long
// buffer and a stream spanning blocks, against OpenSSL's digest of the same bytes.
TEST(MD5, AgreesWithOpenSslOnEveryBlockFill) {
    std::mt19937 random(1321);
    std::string data(300000, '\0');
    for (char& c : data)
        c = static_cast<char>(random());
    auto reference = [](std::string_view bytes) {
        TMD5Digest digest{};
        unsigned int size = 0;
        EXPECT_EQ(EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_md5(), nullptr), 1);
        return digest;
    };
    for (std::size_t n = 0; n <= 260; ++n)
        ASSERT_EQ(MD5OfString(std::string_view(data).substr(0, n)),
                  reference(std::string_view(data).substr(0, n)))
            << "length " << n;
    EXPECT_EQ(MD5OfString(data), reference(data));
    std::istringstream stream(data.substr(0, 10001));
    EXPECT_EQ(MD5OfStream(stream), reference(std::string_view(data).substr(0, 10001)));
}

TEST(MD5, StreamIsReadWholeAndItsPositionKept) {
    const std::string data = TypicalText(10000); // spans three 4096-byte blocks
    std::istringstream stream(data);
    stream.seekg(1234);
    EXPECT_EQ(MD5DigestToHex(MD5OfStream(stream)), MD5OfBytes(data));
    EXPECT_EQ(stream.tellg(), 1234);
    EXPECT_TRUE(stream.good());

    std::istringstream empty("");
    EXPECT_EQ(MD5DigestToHex(MD5OfStream(empty)), MD5OfBytes(""));
}

TEST(MD5, StreamPositionComesBackWhenAReadRaises) {
    // A buffer that fails after its first block, as a file on a vanished disk would.
    class FailingBuffer : public std::stringbuf {
    public:
        using std::stringbuf::stringbuf;

    protected:
        std::streamsize xsgetn(char* s, std::streamsize n) override {
            if (++Reads > 1)
                throw std::runtime_error("read failed");
            return std::stringbuf::xsgetn(s, n);
        }
        int Reads = 0;
    };
    FailingBuffer buffer(TypicalText(9000));
    std::istream stream(&buffer);
    stream.exceptions(std::ios::badbit);
    stream.seekg(77);
    EXPECT_ANY_THROW(MD5OfStream(stream));
    stream.exceptions(std::ios::goodbit);
    stream.clear();
    EXPECT_EQ(stream.tellg(), 77);
}

// A small file packed with a chosen key, every byte known: the header fields and the scramble.
TEST_F(PackedFile, PinnedBytesOfASmallFile) {
    SetPackingKey(0x10);
    const std::string target = PathOf("a.cfg");
    ASSERT_TRUE(PackBytesToFile("abc", target, PackingKey()));
    SetPackingKey(DefaultPackingKey);
    const std::string file = Read(target);

    std::string header(1024, '\0');
    header.replace(0, 12, "VORTIQALEMUS");
    header.replace(32, 5, "\x01\x00\x00\x01\x01"s);
    header.replace(37, 5, "a.cfg");
    header.replace(292, 32, "900150983CD24FB0D6963F7D28E17F72");
    // "LZO1", length 3, a literal run of three: 4C 5A 4F 31 03 00 00 00 03 61 62 63,
    // each byte XOR (i + 0x10).
    const std::string payload = "\x5C\x4B\x5D\x22\x17\x15\x16\x17\x1B\x78\x78\x78"s;
    ASSERT_EQ(file.size(), 1024u + payload.size());
    EXPECT_EQ(file.substr(0, 1024), header);
    EXPECT_EQ(file.substr(1024), payload);

    // The same bytes read back, and only with the same key.
    std::string data;
    ASSERT_TRUE(UnpackBytes(file, data, 0x10, true));
    EXPECT_EQ(data, "abc");
    EXPECT_EQ(PackageStoredName(file), "a.cfg");
    EXPECT_EQ(PackageStoredDigest(file), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_FALSE(UnpackBytes(file, data, 0x11, true)); // the magic does not come out
}

TEST(PackScramble, KeyWrapsModulo255) {
    std::string bytes(600, '\0');
    ScrambleBytes(bytes, 254);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 254);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0); // (1 + 254) mod 255
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[256]), 0);
    std::string other(600, '\0');
    ScrambleBytes(other, 255); // 255 scrambles as 0 does
    for (std::size_t i = 0; i < other.size(); ++i)
        ASSERT_EQ(static_cast<unsigned char>(other[i]), i % 255);
    ScrambleBytes(other, 255);
    EXPECT_EQ(other, std::string(600, '\0'));
}

TEST_F(PackedFile, InteroperatesWithLibLzoAtEverySize) {
    struct Case {
        const char* what;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"1 byte", "Z"},
        {"1 KiB", TypicalText(1024)},
        {"1 MiB", TypicalText(1 << 20)},
        {"1 MiB incompressible", RandomBytes(1 << 20, 3)},
    };
    const unsigned key = 0x5A;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ours packs; the header, the scramble and liblzo2's decoder read it.
        const std::string source = Write("source.dat", c.data);
        const std::string packed = PathOf("packed.cfg");
        ASSERT_TRUE(PackFileToFile(source, packed, key));
        const std::string file = Read(packed);
        EXPECT_EQ(GetFilePackKind(packed), pkPacked);
        EXPECT_EQ(PackageStoredName(file), "source.dat");
        EXPECT_EQ(PackageStoredDigest(file), MD5OfBytes(c.data));
        const std::string block = Unscramble(std::string_view(file).substr(1024), key);
        EXPECT_EQ(block.substr(0, 4), "LZO1");
        EXPECT_EQ(ReferenceDecompress(std::string_view(block).substr(8), c.data.size()), c.data);
        if (c.data.size() == 1) {
            EXPECT_EQ(file.size(), 1024u + block.size()); // header + 8 + the stream
        }

        // A file made by hand with liblzo2's compressor; ours unpacks it with the digest check.
        const std::string foreign = Write("foreign.cfg", ReferencePackage(c.data, "source.dat", key));
        const std::string unpacked = PathOf("unpacked.dat");
        ASSERT_TRUE(ConvertFileToFile(foreign, unpacked, key));
        EXPECT_EQ(Read(unpacked), c.data);
    }
}

TEST_F(PackedFile, PackKinds) {
    struct Case {
        const char* what;
        std::string bytes;
        int kind;
    };
    const Case cases[] = {
        {"signature", "VORTIQALEMUS" + std::string(20, '\0') + "rest", pkPacked},
        {"signature alone", "VORTIQALEMUS", pkPacked},
        {"signature then more text", "VORTIQALEMUSX" + std::string(19, '\0'), pkPlain},
        {"signature after a zero", std::string("\0", 1) + "VORTIQALEMUS", pkPlain},
        {"LZO1 with any length", "LZO1\xff\xff\xff\xff"s, pkLZOBlock},
        {"LZO1 alone", "LZO1", pkLZOBlock},
        {"LZO without the 1", "LZO", pkPlain},
        {"JSON text", "{a:1}", pkPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetPackKind(c.bytes), c.kind);
        EXPECT_EQ(GetFilePackKind(Write("kind.bin", c.bytes)), c.kind);
    }
    EXPECT_EQ(GetFilePackKind(Write("empty.bin", "")), pkUnreadable);
    EXPECT_EQ(GetFilePackKind(PathOf("missing.bin")), pkUnreadable);
    EXPECT_EQ(GetFilePackKind(Dir.string()), pkUnreadable);
}

// Damaged, truncated and hostile files give false or ELZOError, never a crash or a stray read, and
// the target keeps what it held.
TEST_F(PackedFile, DamagedFilesFailAndLeaveTheTargetAlone) {
    const std::string data = TypicalText(3000) + RandomBytes(500, 9);
    const unsigned key = DefaultPackingKey;
    ASSERT_TRUE(PackBytesToFile(data, PathOf("good.cfg"), key));
    const std::string good = Read(PathOf("good.cfg"));

    auto flipped = [&](std::size_t at) {
        std::string f = good;
        f[at] = char(f[at] ^ 0x01);
        return f;
    };
    auto withStoredLength = [&](std::uint32_t length) {
        std::string f = good;
        for (int i = 0; i < 4; ++i) // the length sits at payload offset 4, under the scramble
            f[1024 + 4 + i] = char(((length >> (8 * i)) & 0xFF) ^ ((4 + i + key) % 255));
        return f;
    };
    std::string lowerDigest = good;
    for (std::size_t i = 292; i < 324; ++i)
        lowerDigest[i] = char(std::tolower(static_cast<unsigned char>(lowerDigest[i])));

    enum Outcome { False, Raises };
    struct Case {
        const char* what;
        std::string file;
        Outcome outcome;
    };
    const Case cases[] = {
        {"flipped literal byte in the payload", flipped(good.size() - 1), False},
        {"flipped byte of the magic", flipped(1024 + 2), False},
        {"stored digest in lower case", lowerDigest, False},
        {"flipped digest character", flipped(300), False},
        {"truncated header", good.substr(0, 500), False},
        {"header only", good.substr(0, 1024), False},
        {"header and half a block head", good.substr(0, 1028), False},
        {"truncated payload", good.substr(0, 1024 + (good.size() - 1024) / 2), Raises},
        {"huge stored length", withStoredLength(0xFFFFFFF0u), Raises},
        {"stored length one short", withStoredLength(std::uint32_t(data.size() - 1)), Raises},
        {"LZO1 then garbage", "LZO1\x10\x00\x00\x00\xE0\xFF\x10\x40"s, Raises},
        {"LZO1 then a run past the end",
         "LZO1\x10\x00\x00\x00\x1f"
         "abc"s,
         Raises},
    };
    const std::string target = Write("target.dat", "previous content");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string source = Write("damaged.cfg", c.file);
        if (c.outcome == Raises) {
            EXPECT_THROW(ConvertFileToFile(source, target, key), ELZOError);
            std::ostringstream stream;
            EXPECT_THROW(ConvertFileToStream(source, stream, key), ELZOError);
        } else {
            EXPECT_FALSE(ConvertFileToFile(source, target, key));
        }
        EXPECT_EQ(Read(target), "previous content");
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"damaged.cfg", "good.cfg", "target.dat"}));
}

TEST_F(PackedFile, ConvertPacksPlainFilesAndUnpacksPackedOnes) {
    const std::string source = Write("menuList.txt", "{menulist:[]}\r\n");
    const std::string packed = PathOf("menuList.cfg");
    ASSERT_TRUE(ConvertFileToFile(source, packed, 0x33));
    EXPECT_EQ(GetFilePackKind(packed), pkPacked);
    EXPECT_EQ(PackageStoredName(Read(packed)), "menuList.txt");

    const std::string back = PathOf("back.txt");
    ASSERT_TRUE(ConvertFileToFile(packed, back, 0x33));
    EXPECT_EQ(Read(back), "{menulist:[]}\r\n");

    // A bare LZO1 block (kind 1) has no header, no scramble and no digest.
    const std::string bare = Write("bare.lzo", LZOCompressBytes("bare block"));
    ASSERT_TRUE(ConvertFileToFile(bare, back, 0x33));
    EXPECT_EQ(Read(back), "bare block");

    EXPECT_FALSE(ConvertFileToFile(PathOf("missing.cfg"), back, 0x33));
    EXPECT_FALSE(ConvertFileToFile(Write("empty.cfg", ""), back, 0x33));
    EXPECT_FALSE(PackFileToFile(PathOf("empty.cfg"), PathOf("never.cfg"), 0x33));
    EXPECT_FALSE(PackBytesToFile("", PathOf("never.cfg"), 0x33));
    EXPECT_FALSE(fs::exists(PathOf("never.cfg")));
    EXPECT_FALSE(ConvertFileToFile(source, PathOf("no-such-folder/x.cfg"), 0x33));
}

TEST_F(PackedFile, EmptyTargetUsesOnlyASafeStoredName) {
    fs::create_directories(Dir / "inbox");
    const std::string inbox = (Dir / "inbox").string() + "/";
    struct Case {
        const char* storedName;
        bool accepted;
    };
    const Case cases[] = {
        {"A1013.plu", true},
        {"../A1013.plu", false},
        {"sub/A1013.plu", false},
        {"sub\\A1013.plu", false},
        {"..", false},
        {".", false},
        {"", false},
        {"a..plu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedName);
        const std::string package = inbox + "A1013.epu";
        std::ofstream(package, std::ios::binary) << ReferencePackage("plug-in bytes", c.storedName, 0x21);
        EXPECT_EQ(ConvertFileToFile(package, "", 0x21), c.accepted);
        EXPECT_EQ(fs::exists(inbox + "A1013.plu"), c.accepted);
        fs::remove(inbox + "A1013.plu");
    }
    EXPECT_FALSE(fs::exists(PathOf("A1013.plu")));
}

TEST_F(PackedFile, HeaderNameIsCp949AndFitsItsField) {
    const std::string korean = "가맹점.cfg";
    ASSERT_TRUE(PackBytesToFile("x", PathOf(korean), 1));
    const std::string file = Read(PathOf(korean));
    EXPECT_EQ(file.substr(37, 10), Utf8ToCp949(korean));
    EXPECT_EQ(PackageStoredName(file), korean);

    // A name of 255 bytes fills the field with no terminating zero; the digest follows at once.
    const std::string longName(255, 'n');
    const std::string header = MakePackageHeader("/some/folder/" + longName, MD5OfBytes("x"));
    ASSERT_EQ(header.size(), 1024u);
    EXPECT_EQ(header.substr(37, 255), longName);
    EXPECT_EQ(PackageStoredName(header), longName);
    EXPECT_EQ(PackageStoredDigest(header), MD5OfBytes("x"));

    // A longer Korean name is cut on a character boundary: 127 syllables, not 127 and a half.
    std::string manySyllables;
    for (int i = 0; i < 130; ++i)
        manySyllables += "가";
    const std::string cut = MakePackageHeader(manySyllables, "");
    EXPECT_EQ(cut.substr(37, 254), Utf8ToCp949(manySyllables).substr(0, 254));
    EXPECT_EQ(cut[37 + 254], '\0');
}

TEST_F(PackedFile, StreamRoutines) {
    const unsigned key = 0x44;
    const std::string text = "[a]\r\nx=1\r\n\r\n";

    // Plain bytes from a stream are packed, naming the target.
    std::stringstream plain(text);
    ASSERT_TRUE(ConvertStreamToFile(plain, PathOf("update.eni"), key));
    const std::string packed = Read(PathOf("update.eni"));
    EXPECT_EQ(PackageStoredName(packed), "update.eni");

    // Unpacked into a stream without the digest check, so a wrong digest still reads.
    std::string wrongDigest = packed;
    wrongDigest[292] = wrongDigest[292] == 'A' ? 'B' : 'A';
    std::stringstream out;
    ASSERT_TRUE(ConvertFileToStream(Write("wrong.eni", wrongDigest), out, key));
    EXPECT_EQ(out.str(), text);
    // ... but a stream holding it is written to a file only after the check.
    std::stringstream in(wrongDigest);
    EXPECT_FALSE(ConvertStreamToFile(in, PathOf("checked.ini"), key));
    std::stringstream good(packed);
    ASSERT_TRUE(ConvertStreamToFile(good, PathOf("checked.ini"), key));
    EXPECT_EQ(Read(PathOf("checked.ini")), text);

    // A plain file goes into the stream packed, naming the source.
    std::stringstream packedStream;
    ASSERT_TRUE(ConvertFileToStream(Write("plain.ini", text), packedStream, key));
    EXPECT_EQ(PackageStoredName(packedStream.str()), "plain.ini");
    std::string data;
    ASSERT_TRUE(UnpackBytes(packedStream.str(), data, key, true));
    EXPECT_EQ(data, text);

    std::stringstream empty;
    EXPECT_FALSE(ConvertStreamToFile(empty, PathOf("never.ini"), key));
    EXPECT_FALSE(ConvertFileToStream(PathOf("missing.ini"), out, key));

    // A stream write succeeds when the stream ends up exactly as long as what was written.
    std::stringstream longer(std::string(100, 'z'));
    EXPECT_FALSE(WriteBytesToStream(longer, "short"));
    std::stringstream fresh;
    EXPECT_TRUE(WriteBytesToStream(fresh, "short"));
    std::string back;
    ASSERT_TRUE(ReadStreamBytes(fresh, back));
    EXPECT_EQ(back, "short");
}

TEST_F(PackedFile, WritesReplaceTheTargetWhole) {
    const std::string target = Write("setting.cfg", std::string(5000, 'o'));
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(PackBytesToFile("{part1:[]}", target, 7));
    std::string data;
    ASSERT_TRUE(UnpackBytes(Read(target), data, 7, true));
    EXPECT_EQ(data, "{part1:[]}"); // nothing of the longer old file remains
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Listing(), std::vector<std::string>{"setting.cfg"});

    EXPECT_FALSE(WriteBytesToFile(PathOf("x.bin"), ""));
    EXPECT_FALSE(WriteBytesToFile(Dir.string(), "into a folder")); // a folder is not replaced
    EXPECT_TRUE(fs::is_directory(Dir));
    EXPECT_EQ(Listing(), std::vector<std::string>{"setting.cfg"});
}

TEST(PackingKeySetting, DefaultsToTheBuiltInValueAndCanBeSet) {
    EXPECT_EQ(PackingKey(), DefaultPackingKey);
    SetPackingKey(0x01);
    EXPECT_EQ(PackingKey(), 0x01);
    SetPackingKey(DefaultPackingKey);
}
