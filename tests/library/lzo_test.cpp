// The LZO1 block and our decoder, checked against liblzo2's own coder in both directions.
#include "library/Lib.lzo.h"

#include <gtest/gtest.h>
#include <lzo/lzo1.h>
#include <lzo/lzoconf.h>

#include <cstring>
#include <random>
#include <vector>

using namespace kwo;

namespace {

// Builds the same text on every run (seed 42) from a small word list, so the input is compressible
// and repeatable; resize cuts the last word to give exactly size bytes.
std::string TypicalText(std::size_t size) {
    static const char* const Words[] = {
        "menuID", "\"x\":120,", "\"img\":\"BT_MENU_01\",", "{\"plugin\":\"TfNotice\"}",
        "part1",  "가맹점",     "통신에 실패하였습니다.",  "\r\n",
        "0000",   "SUCCESS"};
    std::mt19937 rng(42);
    std::string text;
    while (text.size() < size)
        text += Words[rng() % std::size(Words)];
    text.resize(size);
    return text;
}

// The seed picks the stream, and each byte is the low eight bits of one draw, so the data barely
// compresses.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = char(rng());
    return bytes;
}

// liblzo2's decoder, only ever given streams known to be well formed.
std::string ReferenceDecompress(std::string_view stream, std::size_t expected) {
    // One byte more than expected, so a stream that yields too much leaves an extra byte that the
    // comparison catches.
    std::vector<unsigned char> out(expected + 1);
    lzo_uint outLen = out.size();
    const int r = lzo1_decompress(reinterpret_cast<const lzo_bytep>(stream.data()), stream.size(), out.data(),
                                  &outLen, nullptr);
    // EXPECT rather than ASSERT, since the helper returns a string; a failure is recorded and the
    // test goes on.
    EXPECT_EQ(r, LZO_E_OK);
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

std::string ReferenceCompress(std::string_view data) {
    // lzo_init must succeed before the library compresses; it is called on each use.
    EXPECT_EQ(lzo_init(), LZO_E_OK);
    // The buffer has room beyond the input size because incompressible data grows when packed, as
    // it does in the 1 MiB random case.
    std::vector<unsigned char> out(data.size() + data.size() / 16 + 64 + 3);
    // lzo1_compress needs LZO1_MEM_COMPRESS bytes of work memory.
    std::vector<unsigned char> work(LZO1_MEM_COMPRESS);
    lzo_uint outLen = out.size();
    EXPECT_EQ(lzo1_compress(reinterpret_cast<const lzo_bytep>(data.data()), data.size(), out.data(), &outLen,
                            work.data()),
              LZO_E_OK);
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

// Lays out a block as LZODecompressBytes reads it: LZOMagic, then the stored length as four bytes
// with the lowest first (1024 gives 00 04 00 00), then the stream.
std::string BlockOf(std::string_view stream, std::uint32_t storedLength) {
    std::string block(LZOMagic);
    for (int i = 0; i < 4; ++i)
        block += char((storedLength >> (8 * i)) & 0xFF);
    block += stream;
    return block;
}

// Gives our decoder exactly room bytes of output; outLen goes in as the capacity and comes back as
// the count written, which fills out whatever the return code.
int Decode(std::string_view stream, std::size_t room, std::string* out = nullptr) {
    std::vector<unsigned char> buffer(room);
    std::size_t outLen = room;
    const int r = LZO1Decompress(reinterpret_cast<const unsigned char*>(stream.data()), stream.size(),
                                 buffer.data(), outLen);
    if (out)
        out->assign(reinterpret_cast<const char*>(buffer.data()), outLen);
    return r;
}

} // namespace

TEST(LZOBlock, RoundTripsWithLibLzoInBothDirections) {
    struct Case {
        const char* what;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"one byte", "A"},
        {"1 KiB text", TypicalText(1024)},
        {"1 MiB text", TypicalText(1 << 20)},
        {"1 MiB incompressible", RandomBytes(1 << 20, 7)},
        {"long run", std::string(100000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ours packs, liblzo2 unpacks: the head is "LZO1" and the length, the rest a plain LZO1 stream.
        const std::string block = LZOCompressBytes(c.data);
        // The block must be longer than its head, even for one byte of data.
        ASSERT_GT(block.size(), LZOBlockHeadSize);
        EXPECT_EQ(block.substr(0, 4), "LZO1");
        // The length bytes are checked against BlockOf's encoding of the same length, so the byte
        // order is tested without being written out again.
        EXPECT_EQ(block.substr(4, 4), BlockOf("", std::uint32_t(c.data.size())).substr(4, 4));
        // substr(8) skips the four magic bytes and the four length bytes.
        EXPECT_EQ(ReferenceDecompress(std::string_view(block).substr(8), c.data.size()), c.data);

        // liblzo2 packs, ours unpacks.
        std::string unpacked;
        ASSERT_TRUE(
            LZODecompressBytes(BlockOf(ReferenceCompress(c.data), std::uint32_t(c.data.size())), unpacked));
        EXPECT_EQ(unpacked, c.data);
    }
}

TEST(LZOBlock, EmptyDataMakesAHeadOnlyBlockThatIsNotUnpacked) {
    const std::string block = LZOCompressBytes("");
    // Empty data gives only the head, with a stored length of 0.
    EXPECT_EQ(block, BlockOf("", 0));
    EXPECT_EQ(ReferenceDecompress("", 0), "");
    std::string out = "kept";
    EXPECT_FALSE(LZODecompressBytes(block, out)); // 8 bytes or fewer is not a block
    EXPECT_EQ(out, "kept");
    // An empty stream into zero room is not an error for the decoder itself.
    EXPECT_EQ(Decode("", 0), lzoOk);
}

TEST(LZOBlock, NotABlockGivesFalseWithoutRaising) {
    const std::string good = LZOCompressBytes("hello hello hello");
    // An empty input, the magic alone, the head alone, and three wrong magics, including the
    // lowercase one, so the magic is compared byte for byte.
    for (const std::string& bad :
         {std::string(), std::string("LZO1"), good.substr(0, 8), "LZX1" + good.substr(4),
          "LZO2" + good.substr(4), "lzo1" + good.substr(4)}) {
        std::string out = "kept";
        EXPECT_FALSE(LZODecompressBytes(bad, out));
        // On false, out is left exactly as it was.
        EXPECT_EQ(out, "kept");
    }
}

// Streams the compressor rarely or never writes, checked against liblzo2's reading of them.
TEST(LZO1Decoder, ReadsEveryCodeAsLibLzoDoes) {
    std::vector<std::string> streams;
    // Long literal runs: 0 then 248 means 280 bytes, 249..255 mean 512 .. 32768 bytes.
    for (int u = 0; u < 8; ++u) {
        const std::size_t n = u == 0 ? 280 : (std::size_t(256) << u);
        streams.push_back(std::string("\0", 1) + char(248 + u) + RandomBytes(n, u));
    }
    // Medium run (0, n - 32), short run, then matches: distance 1 repeating, the farthest distance,
    // the longest short match and the longest long match.
    std::string s = std::string("\0", 1) + char(200 - 32) + RandomBytes(200, 1); // 200 literals
    s += std::string(1, char(31)) + RandomBytes(31, 2);                          // 31 literals
    s += std::string(1, char(0x20)) + char(0);                                   // 3 bytes at distance 1
    s += std::string(1, char(0xDF)) + char(6);                                   // 8 bytes at distance 224
    s += std::string(1, char(0xE0)) + char(0) + char(255);                       // 264 bytes at distance 1
    streams.push_back(s);
    std::string far = std::string("\0", 1) + char(255) + RandomBytes(32768, 3); // 32768 literals
    far += std::string(1, char(0xFF)) + char(255) + char(0);                    // 9 bytes at distance 8192
    streams.push_back(far);

    // Each stream must be accepted by our decoder and give exactly the bytes liblzo2 gives.
    for (std::size_t i = 0; i < streams.size(); ++i) {
        SCOPED_TRACE(i);
        std::string ours;
        // 1 << 16 is 65536 bytes, enough for the largest stream: 32768 literals and one match.
        ASSERT_EQ(Decode(streams[i], 1 << 16, &ours), lzoOk);
        EXPECT_EQ(ours, ReferenceDecompress(streams[i], 1 << 16));
    }
}

TEST(LZO1Decoder, DamagedStreamsGiveTheirErrorCode) {
    struct Case {
        const char* what;
        std::string stream;
        std::size_t room;
        int expected;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"run longer than the input",
         "\x05"
         "ab"s,
         100, lzoInputOverrun},
        {"long-run marker without its length", "\x00"s, 100, lzoInputOverrun},
        {"long run cut short", "\x00\xff"s + std::string(100, 'a'), 1 << 16, lzoInputOverrun},
        {"match without its distance byte",
         "\x03"
         "abc"
         "\x40"s,
         100, lzoInputOverrun},
        {"long match without its length byte",
         "\x03"
         "abc"
         "\xE0\x00"s,
         100, lzoInputOverrun},
        {"match before the first byte", "\x40\x00"s, 100, lzoLookbehindOverrun},
        {"match reaching past the start",
         "\x02"
         "ab"
         "\x22\x00"s,
         100, lzoLookbehindOverrun},
        {"literals beyond the room",
         "\x05"
         "abcde"s,
         4, lzoOutputOverrun},
        {"match beyond the room",
         "\x01"
         "a"
         "\xE0\x00\xFF"s,
         100, lzoOutputOverrun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.stream, c.room), c.expected);
    }
}

TEST(LZO1Decoder, AgreesWithLibLzoOnEveryStreamItAccepts) {
    std::mt19937 rng(11);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string stream(1 + rng() % 24, '\0');
        for (char& c : stream)
            c = char(rng() % 3 == 0 ? rng() % 32 : rng());
        stream[0] = char(1 + rng() % 31); // start with literals so matches have something behind them
        std::string ours;
        // Streams our decoder rejects are skipped, so liblzo2 is only given streams that decode,
        // as ReferenceDecompress requires.
        if (Decode(stream, 1 << 14, &ours) != lzoOk)
            continue;
        ++accepted;
        ASSERT_EQ(ours, ReferenceDecompress(stream, 1 << 14)) << "stream " << i;
    }
    // At least 100 of the 20000 must be accepted, so the comparison above is not empty.
    EXPECT_GT(accepted, 100);
}

TEST(LZOBlock, StoredLengthMustMatchTheStream) {
    const std::string data = TypicalText(5000);
    // One liblzo2 stream for all cases; only the stored length in the head changes.
    const std::string stream = ReferenceCompress(data);
    struct Case {
        const char* what;
        std::uint32_t stored;
        int expected;
    };
    const Case cases[] = {
        {"stored length too long", std::uint32_t(data.size() + 1), lzoInputOverrun},
        {"stored length too short", std::uint32_t(data.size() - 1), lzoOutputOverrun},
        {"stored length zero", 0, lzoOutputOverrun},
        {"stored length far beyond what the stream can give", 0xFFFFFFFFu, lzoInputOverrun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out = "kept";
        try {
            // With a bad stored length, LZODecompressBytes raises ELZOError, whereas input that is
            // not a block at all only returns false.
            LZODecompressBytes(BlockOf(stream, c.stored), out);
            ADD_FAILURE() << "no ELZOError";
        } catch (const ELZOError& e) {
            EXPECT_EQ(e.Code(), c.expected);
        }
        EXPECT_EQ(out, ""); // nothing half written is left behind
    }
}

TEST(LZOBlock, RaiseLZOErrorMessages) {
    // 0 and the positive 5 both pass without raising; each negative code below raises.
    EXPECT_NO_THROW(RaiseLZOError(0));
    EXPECT_NO_THROW(RaiseLZOError(5));
    // -1 gives the bare prefix, and codes past -8 still raise with their code but carry an empty
    // message.
    const std::pair<int, const char*> cases[] = {
        {-1, "LZO Error"},
        {-2, "LZO Error: Out of memory"},
        {-3, "LZO Error: Not compressible"},
        {-4, "LZO Error: Input overrun"},
        {-5, "LZO Error: Output overrun"},
        {-6, "LZO Error: Lookbehind overrun"},
        {-7, "LZO Error: Eof not found"},
        {-8, "LZO Error: Input not consumed"},
        {-9, ""},
        {-100, ""},
    };
    for (const auto& [code, message] : cases) {
        try {
            RaiseLZOError(code);
            ADD_FAILURE() << "no ELZOError for " << code;
        } catch (const ELZOError& e) {
            EXPECT_EQ(e.Code(), code);
            EXPECT_STREQ(e.what(), message);
        }
    }
}
