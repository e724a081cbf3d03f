/*
 * Tests a process-wide table of texts keyed by number: SetResourceString fills an id, LoadStringA
 * copies its text into a caller's buffer and returns the bytes copied, and ClearResourceStrings
 * empties the table. The table is shared by every test, so the fixture clears it after each one.
 * The cases cover cutting to the buffer, unknown ids, missing or zero-sized buffers, cuts inside
 * multi-byte characters, and loads running while another thread replaces texts.
 */
#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace kwo;

class ResourceStrings : public ::testing::Test {
protected:
    // Clearing here keeps an id set in one test from answering in the next.
    void TearDown() override { ClearResourceStrings(); }
};

TEST_F(ResourceStrings, LoadsLikeLoadStringA) {
    SetResourceString(65017, "setting.cfg");
    char buffer[64];
    // "setting.cfg" is 11 bytes; the count returned leaves out the terminating zero.
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "setting.cfg");

    // Cut to the buffer, zero-ended.
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, 5), 4);
    // A buffer of 5 holds 4 text bytes and the zero.
    EXPECT_STREQ(buffer, "sett");
    // A buffer of one has room only for the zero, so nothing is copied.
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, 1), 0);
    EXPECT_STREQ(buffer, "");

    // Unknown id: nothing, and an empty buffer rather than stale text.
    std::strcpy(buffer, "stale");
    EXPECT_EQ(LoadStringA(nullptr, 1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");

    // No buffer or no room: nothing written, no fault.
    EXPECT_EQ(LoadStringA(nullptr, 65017, nullptr, 10), 0);
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, 0), 0);
    // A negative size counts as no room, just as zero does.
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, -3), 0);

    SetResourceString(65017, "other");
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, sizeof buffer), 5);
    ClearResourceStrings();
    // Once the table is cleared, the id answers as unknown.
    EXPECT_EQ(LoadStringA(nullptr, 65017, buffer, sizeof buffer), 0);
}

TEST_F(ResourceStrings, CutNeverSplitsACharacter) {
    SetResourceString(7, "가나다"); // three characters of three bytes each in UTF-8
    struct Case {
        int bufferMax;
        std::string expected;
    };
    // Each character is 3 bytes and one byte goes to the zero, so text room is bufferMax - 1: 3
    // leaves 2 (none), 6 leaves 5 (one), 7 leaves 6 (two), 10 leaves 9 (all three).
    const Case cases[] = {{3, ""},     {4, "가"},      {6, "가"},     {7, "가나"},
                          {9, "가나"}, {10, "가나다"}, {50, "가나다"}};
    for (const Case& c : cases) {
        // Filling with 'x' makes a missing terminator show up in the string comparison.
        std::vector<char> buffer(c.bufferMax, 'x');
        EXPECT_EQ(LoadStringA(nullptr, 7, buffer.data(), c.bufferMax), static_cast<int>(c.expected.size()))
            << c.bufferMax;
        EXPECT_EQ(std::string(buffer.data()), c.expected) << c.bufferMax;
    }
}

TEST_F(ResourceStrings, LoadsWhileAnotherThreadSetsTexts) {
    // The writer keeps resetting ids 0 to 9 to runs of 0 to 49 'a's, all short enough to fit the
    // 64-byte buffer uncut.
    std::thread writer([] {
        for (int i = 0; i < 2000; ++i)
            SetResourceString(static_cast<unsigned>(i % 10),
                              std::string(static_cast<std::size_t>(i % 50), 'a'));
    });
    char buffer[64];
    for (int i = 0; i < 2000; ++i) {
        int n = LoadStringA(nullptr, static_cast<unsigned>(i % 10), buffer, sizeof buffer);
        // Whichever text was current, the count returned must match the zero-ended string the
        // buffer holds.
        ASSERT_EQ(std::string(buffer).size(), static_cast<std::size_t>(n));
    }
    writer.join();
}
