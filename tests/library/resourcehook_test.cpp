/*
 * Tests a hook on LoadStringA that deciphers resource strings beginning with ResourceCipherMarker
 * under a key derived from a seed, and passes every other string through as stored. Marked builds
 * such a string by SEED-encrypting plain text and prefixing the marker, and Load calls LoadStringA
 * as a caller would. The fixture installs the hook before each test, then removes it and clears
 * the resource strings afterwards, so each test starts hooked with no strings set.
 */
#include "library/Hook.Api.h"
#include "library/Session.ResourceHook.h"
#include "library/crypto/Lib.Crypt.h"
#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace kwo;

namespace {

const std::string Key = DeriveKey("resource seed");

// The test fails if encryption does not return crOk. The key defaults to the one the fixture
// installs.
std::string Marked(const std::string& plain, const std::string& key = Key) {
    std::string coded;
    EXPECT_EQ(EncryptData(cmSeedZero, plain, coded, key), crOk);
    return ResourceCipherMarker + coded;
}

// What a caller of LoadStringA gets: the result and the buffer's text.
std::pair<int, std::string> Load(unsigned id, int bufferMax = 256) {
    // The buffer holds at least one byte even when bufferMax is below 1, while LoadStringA is
    // given bufferMax as it stands.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(bufferMax, 1)), 'x');
    int n = LoadStringA(nullptr, id, buffer.data(), bufferMax);
    return {n, std::string(buffer.data())};
}

class ResourceHook : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InstallResourceStringHook(Key)); }
    void TearDown() override {
        RemoveResourceStringHook();
        ClearResourceStrings();
    }
};

} // namespace

TEST_F(ResourceHook, MarkedTextsAreDeciphered) {
    EXPECT_TRUE(IsHooked(reinterpret_cast<const void*>(&LoadStringAHook)));
    SetResourceString(65053, Marked("https://service.example/"));
    SetResourceString(100, Marked("통신에 실패하였습니다."));
    EXPECT_EQ(Load(65053), std::make_pair(24, std::string("https://service.example/")));
    EXPECT_EQ(Load(100).second, "통신에 실패하였습니다.");
}

TEST_F(ResourceHook, UnmarkedTextsPassExactly) {
    SetResourceString(1, "TULK");
    SetResourceString(2, "text with __SEED__ inside");
    SetResourceString(3, "__SEE");
    EXPECT_EQ(Load(1), std::make_pair(4, std::string("TULK")));
    EXPECT_EQ(Load(2), std::make_pair(25, std::string("text with __SEED__ inside")));
    EXPECT_EQ(Load(3), std::make_pair(5, std::string("__SEE")));
    // A 3-byte buffer keeps two characters and the terminator, so the count is 2.
    EXPECT_EQ(Load(1, 3), std::make_pair(2, std::string("TU")));
    // An id with no string set gives 0 and empty text.
    EXPECT_EQ(Load(999), std::make_pair(0, std::string()));
}

TEST_F(ResourceHook, LongPlainTextIsCutToTheBuffer) {
    const std::string plain(300, 'p');
    SetResourceString(5, Marked(plain));
    EXPECT_EQ(Load(5, 50), std::make_pair(49, std::string(49, 'p')));
    // Never half a character.
    SetResourceString(6, Marked("가나다"));
    // In UTF-8 each of these syllables takes three bytes, and a 6-byte buffer leaves 5 for text,
    // so only the first syllable fits and the count is 3.
    EXPECT_EQ(Load(6, 6), std::make_pair(3, std::string("가")));
}

TEST_F(ResourceHook, CipherTextLongerThanTheBufferStillDeciphers) {
    // The caller's buffer holds the plain text but not the whole cipher text.
    const std::string marked = Marked("short plain text, long cipher");
    ASSERT_GT(marked.size(), 40u);
    SetResourceString(8, marked);
    // The 29-byte plain text fits in 40 bytes though the marked text does not, so the hook
    // deciphers the whole stored string rather than what fits the caller's buffer. Even a 5-byte
    // buffer gets deciphered text, cut to 4 bytes.
    EXPECT_EQ(Load(8, 40), std::make_pair(29, std::string("short plain text, long cipher")));
    // A buffer too small even for the marker.
    EXPECT_EQ(Load(8, 5), std::make_pair(4, std::string("shor")));
}

TEST_F(ResourceHook, TextsThatDoNotDecipherPassAsLoaded) {
    // A string that cannot be deciphered comes back exactly as stored, with its length as the
    // count.
    SetResourceString(9, "__SEED__");
    EXPECT_EQ(Load(9), std::make_pair(8, std::string("__SEED__")));
    // Under another key the text is still deciphered (SEED cannot tell) but never crashes.
    SetResourceString(10, Marked("plain", DeriveKey("another seed")));
    EXPECT_NE(Load(10).second, "plain");
}

TEST_F(ResourceHook, InstallingAgainKeepsOneHookAndRemovalRestoresTheLoader) {
    ASSERT_TRUE(InstallResourceStringHook(Key));
    SetResourceString(11, Marked("again"));
    EXPECT_EQ(Load(11).second, "again");
    ASSERT_TRUE(RemoveResourceStringHook());
    EXPECT_FALSE(IsHooked(reinterpret_cast<const void*>(&LoadStringAHook)));
    EXPECT_EQ(Load(11).second, Marked("again")); // the loader itself, unhooked
    // Removing a hook that is already removed reports false.
    EXPECT_FALSE(RemoveResourceStringHook());
    ASSERT_TRUE(InstallResourceStringHook(Key));
    EXPECT_EQ(Load(11).second, "again");
}

TEST_F(ResourceHook, LoadsFromSeveralThreads) {
    SetResourceString(12, Marked("shared text"));
    SetResourceString(13, "plain text");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    // Four threads run 300 rounds each, and any wrong text from either the marked or the plain
    // string is counted.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
                if (Load(12).second != "shared text" || Load(13).second != "plain text")
                    ++wrong;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}
