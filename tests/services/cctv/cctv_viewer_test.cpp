// The viewer side of CCTV viewing without the page: the times, names and splits the viewer takes,
// the connect sequence with assignments of two recorders, refusals turned into messages, the
// placeholder's tiles, and the vendor library loader against a stand-in vendor library.
#include "services/cctv/CctvVendorViewer.h"
#include "services/cctv/uCCTVView.Model.h"
#include "services/cctv/uCctvPlaceholderViewer.h"

#include "library/Lib.DateRange.h"
#include "library/crypto/Lib.Crypt.h"
#include "tests/services/cctv/RecordingCctvViewer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/gui/FormTestApp.h"

#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kwo {
namespace {

using Calls = std::vector<std::string>;
// Tests the CCTV viewer layer without the page. It covers the time, name, split, picker and preset
// helpers, the reading of recorder rows, ConnectRecorder's call sequence as seen by a recording
// fake, the placeholder's tile texts, and the vendor library loader's refusals and pass-through.
// TCctvViewControl wraps whichever ICctvViewer it is given. The same connect sequence therefore
// shows up as calls recorded by the fake, as tile texts, or as lines logged by the loaded library.
// Reply rows carry passwords enciphered under kKey, so ReadRecorders must decipher them back with
// the same key.
const std::string kKey = "WEMBRIKOLDAPHUSTRE";

// Runs EncryptData with cmSeedZero under kKey and marks the test failed, without stopping it, when
// the result is not crOk. The reply below embeds the output so ReadRecorders has a real cipher
// text to decipher.
std::string Enciphered(const std::string& plain) {
    std::string out;
    EXPECT_EQ(EncryptData(cmSeedZero, plain, out, kKey), crOk);
    return out;
}

// Each row must hold both ways: CctvUnixTime counts the fields as seconds from 1970-01-01
// 00:00:00, and CctvTimeText writes the same fields back. The last two rows reach one second
// before that origin (-1) and 2^31, one past the largest 32-bit signed value.
TEST(CctvViewRules, TimesNamesAndSplits) {
    // Local wall-clock fields counted as they stand, whatever the zone.
    const struct {
        TLocalTime At;
        std::int64_t Unix;
    } times[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},
        {{2024, 1, 1, 12, 0, 0}, 1704110400},
        {{2024, 2, 29, 23, 59, 59}, 1709251199},
        {{1969, 12, 31, 23, 59, 59}, -1},
        {{2038, 1, 19, 3, 14, 8}, 2147483648LL},
    };
    for (const auto& t : times) {
        EXPECT_EQ(CctvUnixTime(t.At), t.Unix) << t.At.Text();
        EXPECT_EQ(CctvTimeText(t.Unix), t.At.Text());
    }
    // A sale at 12:00:00 plays from 11:59:40 to 12:00:05 of that day.
    const auto [from, to] = SalePlayWindow({2024, 5, 10, 12, 0, 0});
    EXPECT_EQ(CctvTimeText(from), "2024-05-10 11:59:40");
    EXPECT_EQ(CctvTimeText(to), "2024-05-10 12:00:05");

    // The index is padded to two digits and printed in full when wider: 7 gives 07, 123 stays 123.
    // In the connect tests a recorder's RowNum supplies this index, giving VEC_00 for row 0 and
    // VEC_01 for row 1.
    EXPECT_EQ(CctvDeviceName(0), "DDV_2004ST_VEC_00");
    EXPECT_EQ(CctvDeviceName(7), "DDV_2004ST_VEC_07");
    EXPECT_EQ(CctvDeviceName(123), "DDV_2004ST_VEC_123");

    using Split = std::optional<std::pair<int, int>>;
    // Screen types 0 to 3 give (1,1), (1,2), (2,1) and (2,2), matching (1 + type / 2, 1 + type %
    // 2). Any type outside that range gives no split.
    EXPECT_EQ(SplitOfScreenType(-1), Split());
    EXPECT_EQ(SplitOfScreenType(0), Split({1, 1}));
    EXPECT_EQ(SplitOfScreenType(1), Split({1, 2}));
    EXPECT_EQ(SplitOfScreenType(2), Split({2, 1}));
    EXPECT_EQ(SplitOfScreenType(3), Split({2, 2}));
    EXPECT_EQ(SplitOfScreenType(4), Split());

    // Each combo text is a number followed by its Korean unit, leading zeros allowed, and the
    // seconds come out as zero.
    const TLocalTime picked = PickerTime("2025년", "03월", "07일", "09시", "45분");
    EXPECT_EQ(picked, (TLocalTime{2025, 3, 7, 9, 45, 0}));
}

// The year list runs from the preset date's year down to two years before the current year. It has
// three items except on 1 January, when yesterday already lies a year back. The 2024-03-01 case
// checks that the preset lands on a leap day.
TEST(CctvViewRules, PresetDateIsYesterdayAndYearsReachBackTwoYears) {
    const struct {
        TLocalTime Now;
        std::vector<std::string> Years;
        TLocalTime Preset;
    } cases[] = {
        {{2026, 12, 14, 10}, {"2026년", "2025년", "2024년"}, {2026, 12, 13}},
        // On 1 January yesterday lies in last year: two items.
        {{2027, 1, 1, 8}, {"2026년", "2025년"}, {2026, 12, 31}},
        {{2024, 3, 1}, {"2024년", "2023년", "2022년"}, {2024, 2, 29}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewYearItems(c.Now), c.Years) << c.Now.Text();
        const TLocalTime preset = ViewPresetDate(c.Now);
        // Only year, month and day are compared here; the hour is checked on its own to show the
        // preset starts at midnight.
        EXPECT_EQ((TYmd{preset.Year, preset.Month, preset.Day}),
                  (TYmd{c.Preset.Year, c.Preset.Month, c.Preset.Day}));
        EXPECT_EQ(preset.Hour, 0);
    }
}

TEST(CctvViewRules, RecordersAndPosItems) {
    // The first row gives ROWNUM as a number, pads CCTV_NO with spaces and has no CCTV_IP. The
    // second gives ROWNUM as a string and a trailing space after the address. ReadRecorders trims
    // both, accepts both kinds of ROWNUM, leaves the missing address empty and deciphers the
    // password.
    const TJSONObject reply((
        R"({"OBJ":[{"ROWNUM":0,"CCTV_NO":" 11 ","SERIAL_NO":"SN-A","CCTV_ID":"admin","CCTV_PWD":")" +
        Enciphered("pw1234") +
        R"("},)"
        R"({"ROWNUM":"1","CCTV_NO":"12","CCTV_IP":"10.0.0.9 ","CCTV_PORT":"8000","CCTV_ID":"u","CCTV_PWD":""}]})"));
    const auto recorders = ReadRecorders(reply.GetJSONArray("OBJ"));
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_EQ(recorders[0].CctvNo, "11");
    EXPECT_EQ(recorders[0].Ip, "");
    EXPECT_EQ(recorders[0].Password, "pw1234");
    EXPECT_EQ(recorders[1].RowNum, 1);
    EXPECT_EQ(recorders[1].Ip, "10.0.0.9");
    EXPECT_EQ(RecorderIndexOf(recorders, "12"), 1);
    // RecorderIndexOf matches on CctvNo and answers -1 when no recorder has that number.
    EXPECT_EQ(RecorderIndexOf(recorders, "99"), -1);
    // A row holding only ROWNUM makes ReadRecorders throw JSONException.
    EXPECT_THROW(ReadRecorders(TJSONObject(R"({"OBJ":[{"ROWNUM":0}]})").GetJSONArray("OBJ")), JSONException);

    // With no assignments the list holds only the prompt item. Otherwise each assignment's first
    // field, its POS number, is listed once in first-seen order, so the POS numbers 2, 1, 2 give 2
    // then 1.
    EXPECT_EQ(PosItems({}), std::vector<std::string>{"선택하세요"});
    EXPECT_EQ(PosItems({{"2", "1", "1", "11"}, {"1", "2", "2", "11"}, {"2", "3", "3", "12"}}),
              (std::vector<std::string>{"2", "1"}));
}

// The recorders of the page's tests: 11 by serial number, 12 by address.
std::vector<TCctvRecorder> TwoRecorders() {
    // Fields are row number, recorder number, serial, address, port, user and password. The first
    // recorder is reached by serial with no address, the second by address and port with no
    // serial.
    return {{0, "11", "SN-A", "", "", "admin", "pw1234"}, {1, "12", "", "10.0.0.9", "8000", "guest", "pw9"}};
}

// Each assignment reads (POS, channel, tile, recorder number). AssignChannel receives the tile
// from the third field and the channel from the second, so POS 1 on recorder 11 puts channel 1 on
// tile 1 and channel 3 on tile 2. Each sequence below clears, adds and selects the device first
// and ends with Visible 0 then Visible 1. StartLive appears only when the last argument is true.
TEST(CctvConnect, DefaultLayoutAndPosLayoutApplyOnlyTheChosenRecordersAssignments) {
    test::FormApp();
    test::RecordingCctvViewer fake;
    TCctvViewControl viewer(fake);
    const auto recorders = TwoRecorders();
    // POS 1 has channels 1 and 3 on recorder 11 and one camera on recorder 12.
    const std::vector<TCctvAssignment> assignments{
        {"1", "1", "1", "11"}, {"2", "2", "1", "11"}, {"1", "3", "2", "11"}, {"1", "4", "3", "12"}};

    // The default layout ignores the assignments and puts channels 1 to 4 on tiles 1 to 4 in
    // order.
    ConnectRecorder(viewer, recorders[0], assignments, "", kDefaultLayout, false);
    EXPECT_EQ(fake.Take(),
              (Calls{"ClearDevices", "AddDevice 1 DDV_2004ST_VEC_00 SN-A '' '' 0 0 admin pw1234",
                     "SelectDevice DDV_2004ST_VEC_00", "AssignChannel DDV_2004ST_VEC_00 1 1",
                     "AssignChannel DDV_2004ST_VEC_00 2 2", "AssignChannel DDV_2004ST_VEC_00 3 3",
                     "AssignChannel DDV_2004ST_VEC_00 4 4", "Visible 0", "Visible 1"}));

    ConnectRecorder(viewer, recorders[0], assignments, "1", kPosLayout, true);
    EXPECT_EQ(fake.Take(),
              (Calls{"ClearDevices", "AddDevice 1 DDV_2004ST_VEC_00 SN-A '' '' 0 0 admin pw1234",
                     "SelectDevice DDV_2004ST_VEC_00", "AssignChannel DDV_2004ST_VEC_00 1 1",
                     "AssignChannel DDV_2004ST_VEC_00 2 3", "StartLive", "Visible 0", "Visible 1"}));

    // Recorder 12 shows its own camera only, never recorder 11's channels.
    ConnectRecorder(viewer, recorders[1], assignments, "", kPosLayout, false);
    EXPECT_EQ(fake.Take(),
              (Calls{"ClearDevices", "AddDevice 1 DDV_2004ST_VEC_01 '' 10.0.0.9 8000 0 0 guest pw9",
                     "SelectDevice DDV_2004ST_VEC_01", "AssignChannel DDV_2004ST_VEC_01 3 4", "Visible 0",
                     "Visible 1"}));

    // Layout "1" without any assignment falls back to channels 1-4.
    ConnectRecorder(viewer, recorders[1], {}, "", kPosLayout, false);
    // Clear, add, select, four channel assignments and two Visible calls make the 9 calls, with no
    // StartLive since the last argument is false.
    EXPECT_EQ(fake.Take().size(), 9u);
}

TEST(CctvConnect, ARefusedCallStopsTheSequenceWithItsName) {
    test::FormApp();
    test::RecordingCctvViewer fake;
    TCctvViewControl viewer(fake);
    // The fake answers false to SelectDevice. ConnectRecorder turns that refusal into an
    // ECctvViewerError carrying the operation's name, both in Operation and in parentheses at the
    // end of the message.
    fake.Failing = {"SelectDevice"};
    try {
        ConnectRecorder(viewer, TwoRecorders()[0], {}, "", kDefaultLayout, true);
        FAIL() << "no error";
    } catch (const ECctvViewerError& e) {
        EXPECT_EQ(e.Operation, "SelectDevice");
        EXPECT_STREQ(e.what(), "CCTV 뷰어가 요청을 처리하지 못했습니다. (SelectDevice)");
    }
    // The refused call is the last one recorded, so no AssignChannel or Visible call reached the
    // viewer after the failure.
    EXPECT_EQ(fake.Calls.back(), "SelectDevice DDV_2004ST_VEC_00");
}

// A tile's text is the device name with its serial in parentheses, then CH and the channel, then
// the state: live, a recorded range with both ends, or stopped.
TEST(CctvPlaceholder, TilesSayWhatTheyWereAskedToShow) {
    test::FormApp();
    TCctvPlaceholderViewer viewer;
    viewer.resize(709, 535);
    EXPECT_FALSE(viewer.SelectDevice("DDV_2004ST_VEC_00")); // not added
    EXPECT_TRUE(viewer.AddDevice(1, "DDV_2004ST_VEC_00", "SN-A", "", "", 0, 0, "admin", "secret"));
    EXPECT_TRUE(viewer.SelectDevice("DDV_2004ST_VEC_00"));
    EXPECT_TRUE(viewer.AssignChannel("DDV_2004ST_VEC_00", 1, 3));
    // AssignChannel refuses a device name that was never added, so tile 2 keeps no text.
    EXPECT_FALSE(viewer.AssignChannel("DDV_2004ST_VEC_09", 2, 1));
    // SetScreenSplit takes columns first, then rows.
    EXPECT_TRUE(viewer.SetScreenSplit(1, 2));
    EXPECT_EQ(viewer.Columns(), 1);
    EXPECT_EQ(viewer.Rows(), 2);
    EXPECT_TRUE(viewer.StartLive());
    EXPECT_EQ(viewer.TileText(1), "DDV_2004ST_VEC_00 (SN-A)\nCH 3\n실시간");
    EXPECT_EQ(viewer.TileText(2), "");
    EXPECT_TRUE(
        viewer.PlayRecorded(CctvUnixTime({2024, 5, 10, 11, 59, 40}), CctvUnixTime({2024, 5, 10, 12, 0, 5})));
    EXPECT_EQ(viewer.TileText(1),
              "DDV_2004ST_VEC_00 (SN-A)\nCH 3\n녹화영상 2024-05-10 11:59:40\n~ 2024-05-10 12:00:05");
    EXPECT_TRUE(viewer.StopPlayback());
    EXPECT_EQ(viewer.TileText(1), "DDV_2004ST_VEC_00 (SN-A)\nCH 3\n정지");
    // ClearDevices drops the devices together with their tiles, leaving tile 1 empty again.
    EXPECT_TRUE(viewer.ClearDevices());
    EXPECT_EQ(viewer.TileText(1), "");
    // The password is never drawn.
    viewer.AddDevice(1, "D", "", "10.0.0.9", "8000", 0, 0, "u", "secret");
    viewer.AssignChannel("D", 1, 1);
    EXPECT_EQ(viewer.TileText(1).find("secret"), std::string::npos);
    // Drawing the widget at its set size of 709 by 535 yields a non-empty image.
    EXPECT_FALSE(viewer.grab().isNull());
}

// Each test gets its own temporary folder as the library directory, so an installed library does
// not carry over into the next test.
class CctvVendorLoader : public ::testing::Test {
protected:
    void Install(mode_t mode) {
        // Copies the library named by KWO_TEST_CCTV_VENDOR under the file name the loader looks
        // for, then sets its permission bits to the given mode.
        std::filesystem::copy_file(KWO_TEST_CCTV_VENDOR, Dlls + "/libkwo_cctv_viewer.so");
        ASSERT_EQ(chmod((Dlls + "/libkwo_cctv_viewer.so").c_str(), mode), 0);
    }
    // The library stays loaded while the test holds it, so its record outlives the viewer.
    std::string VendorCalls() {
        // RTLD_NOLOAD returns a handle only when the library is already in the process and never
        // loads it. The dlclose below gives back the reference this open took.
        void* handle = dlopen((Dlls + "/libkwo_cctv_viewer.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return "(not loaded)";
        // The symbol returns the text of the calls the library received; if the symbol is missing,
        // the result is an empty string.
        auto calls = reinterpret_cast<const char* (*)()>(dlsym(handle, "kwo_test_cctv_calls"));
        std::string text = calls ? calls() : "";
        dlclose(handle);
        return text;
    }
    test::TempFolder Folder;
    // Dlls is initialised from Folder, which works because Folder is declared first and so is
    // constructed first.
    std::string Dlls = Folder.Path();
};

// The refusals come in order: no file at all, a file others may write to, a relative directory,
// and a library refused over its interface version while KWO_TEST_CCTV_ABI is set to 2.
TEST_F(CctvVendorLoader, NoLibraryOrAnUntrustedOneGivesThePlaceholder) {
    test::FormApp();
    QWidget parent;
    EXPECT_NE(dynamic_cast<TCctvPlaceholderViewer*>(MakeCctvViewer(&parent, Dlls)), nullptr);
    Install(0666);
    std::string why;
    // Open returns false and writes its reason into why; MakeCctvViewer still hands back the
    // placeholder for the same file.
    EXPECT_FALSE(TCctvVendorLibrary::Open(Dlls, &why));
    EXPECT_EQ(why, "writable by others");
    EXPECT_NE(dynamic_cast<TCctvPlaceholderViewer*>(MakeCctvViewer(&parent, Dlls)), nullptr);
    EXPECT_FALSE(TCctvVendorLibrary::Open("relative/Dlls", &why));
    ASSERT_EQ(chmod((Dlls + "/libkwo_cctv_viewer.so").c_str(), 0644), 0);
    setenv("KWO_TEST_CCTV_ABI", "2", 1);
    EXPECT_FALSE(TCctvVendorLibrary::Open(Dlls, &why));
    // The variable is removed right after the Open it is meant for, so it does not reach later
    // tests.
    unsetenv("KWO_TEST_CCTV_ABI");
    EXPECT_EQ(why, "interface version or table not usable");
}

// The test opens the library itself before the viewer does. The library therefore stays mapped
// after the viewer and its parent are destroyed at the closing brace, and its log can still be
// read.
TEST_F(CctvVendorLoader, AnInstalledLibraryGetsEveryCall) {
    test::FormApp();
    Install(0644);
    void* held = dlopen((Dlls + "/libkwo_cctv_viewer.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr);
    {
        QWidget parent;
        ICctvViewer* viewer = MakeCctvViewer(&parent, Dlls);
        ASSERT_NE(dynamic_cast<TCctvVendorViewer*>(viewer), nullptr);
        TCctvViewControl control(*viewer);
        // With no assignments and the default layout, the log shows channels 1 to 4 and then live,
        // since the last argument is true.
        ConnectRecorder(control, TwoRecorders()[1], {}, "", kDefaultLayout, true);
        control.PlayRecorded(100, 125);
        control.StopPlayback();
        // The library refuses a device named refuse, and the vendor viewer passes that back as
        // false.
        EXPECT_FALSE(viewer->AddDevice(1, "refuse", "", "", "", 0, 0, "", ""));
    }
    const std::string calls = VendorCalls();
    EXPECT_NE(calls.find("create 1 "), std::string::npos) << calls;
    // An empty serial is logged as nothing, which leaves two spaces between the device name and
    // the address.
    EXPECT_NE(calls.find(
                  "clear\nadd 1 DDV_2004ST_VEC_01  10.0.0.9 8000 0 0 guest pw9\nselect DDV_2004ST_VEC_01\n"
                  "assign DDV_2004ST_VEC_01 1 1\nassign DDV_2004ST_VEC_01 2 2\nassign DDV_2004ST_VEC_01 3 3\n"
                  "assign DDV_2004ST_VEC_01 4 4\nlive\nvisible 0\nvisible 1\nplay 100 125\nstop play\n"),
              std::string::npos)
        << calls;
    // Destroying the parent widget destroys the viewer, which must reach the library as destroy.
    EXPECT_NE(calls.find("destroy"), std::string::npos);
    // Drops the reference the test took before creating the viewer.
    dlclose(held);
}

} // namespace
} // namespace kwo
