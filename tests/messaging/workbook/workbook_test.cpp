// The workbook readers on real files: .xls and .xlsx fixtures written by
// fixtures/make_workbooks.py, and damaged, encrypted and oversized files made here from them.
#include "messaging/workbook/Workbook.h"
#include "tests/messaging/workbook/WorkbookFiles.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kwo {
namespace {

namespace fs = std::filesystem;
using TReason = EWorkbookError::TReason;

std::string Fixture(const std::string& name) {
    const char* dir = std::getenv("KWO_WORKBOOK_FIXTURES");
    return std::string(dir ? dir : "tests/messaging/fixtures") + "/" + name;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int OpenFileCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class WorkbookTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("KWO_TEST_TMP");
        const fs::path parent = base && *base ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(parent);
        std::string tmpl = (parent / "workbook-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(tmpl.data()));
        Dir = tmpl;
    }
    void TearDown() override { fs::remove_all(Dir); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (Dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The reason a reading fails with; fails the test when it reads.
    static TReason FailureOf(const std::string& path, const TWorkbookLimits& limits = {}) {
        try {
            ReadFirstWorksheet(path, 6, limits);
        } catch (const EWorkbookError& e) {
            EXPECT_STREQ(e.what(), EWorkbookError::Of(e.Reason).what());
            return e.Reason;
        }
        ADD_FAILURE() << path << " was read";
        return TReason::NotFound;
    }

    // The processes this thread started that are still there.
    static std::string Children() {
        std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/children");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Children() once they are `expected`, waiting up to ten seconds: a reader that has answered
    // is collected in the background as it goes.
    static std::string ChildrenOnceSettled(const std::string& expected = "") {
        for (int i = 0; i < 1000 && Children() != expected; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Children();
    }

    fs::path Dir;
};

class BothFormats : public WorkbookTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BothFormats, ReadsTheFirstSheetsCellsAsText) {
    const TWorksheet sheet = ReadFirstWorksheet(Fixture(std::string("customers.") + GetParam()), 6);
    EXPECT_EQ(sheet.LastRow(), 5);
    const std::vector<std::vector<std::string>> expected = {
        {"휴대폰번호", "이름", "주민번호", "쿠폰", "성별", "메모"},
        // The number cell loses its leading zero, as the spreadsheet shows it, but no ".0".
        {"1012345678", "김철수", "8001011234567", "", "남자", "단골 손님"},
        {"01098765432", "이영희", "", "5000", "여자", "주말 방문"},
        {"01055556666", "박민수", "9203032345678", "WELCOME", "기타", ""},
        {"1077778888", "최지우", "", "", "여자", "메모 \"따옴표\" \\ 역슬래시"},
    };
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_EQ(sheet.Cell(r, c), expected[size_t(r - 1)][size_t(c - 1)])
                << "row " << r << " column " << c;
    EXPECT_EQ(sheet.Cell(6, 1), "");
    EXPECT_EQ(sheet.Cell(2, 7), "");
}

TEST_P(BothFormats, TheUsedRangeEndsAtTheLastRowWithAValue) {
    EXPECT_EQ(ReadFirstWorksheet(Fixture(std::string("heading_only.") + GetParam()), 6).LastRow(), 1);
    const TWorksheet faulty = ReadFirstWorksheet(Fixture(std::string("faulty_row7.") + GetParam()), 6);
    EXPECT_EQ(faulty.LastRow(), 10);
    EXPECT_EQ(faulty.Cell(6, 1), "01011110005");
    EXPECT_EQ(faulty.Cell(7, 1), "");
    EXPECT_EQ(faulty.Cell(7, 2), "번호없음");
    EXPECT_EQ(ReadFirstWorksheet(Fixture(std::string("dashes.") + GetParam()), 6).Cell(2, 1),
              "010-1234-5678");
}

TEST_P(BothFormats, TheFormatIsToldByTheBytesNotTheName) {
    const std::string other = std::string(GetParam()) == "xls" ? "xlsx" : "xls";
    const std::string misnamed =
        Write("customers." + other, ReadBytes(Fixture(std::string("customers.") + GetParam())));
    EXPECT_EQ(ReadFirstWorksheet(misnamed, 6).Cell(3, 2), "이영희");
    EXPECT_EQ(FailureOf(Write(std::string("notes.") + GetParam(), "휴대폰번호,이름\n01012345678,김\n")),
              TReason::NotWorkbook);
}

TEST_P(BothFormats, DamagedFilesAreRefusedAndReleased) {
    const std::string good = ReadBytes(Fixture(std::string("customers.") + GetParam()));
    const int before = OpenFileCount();
    for (const std::size_t keep : {std::size_t(600), good.size() / 2, good.size() - 30}) {
        const std::string path = Write("cut." + std::string(GetParam()), good.substr(0, keep));
        EXPECT_EQ(FailureOf(path), TReason::Damaged) << keep << " bytes";
    }
    std::string scrambled = good;
    for (std::size_t i = 512; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    try {
        ReadFirstWorksheet(Write("scrambled." + std::string(GetParam()), scrambled), 6);
    } catch (const EWorkbookError&) {
        // Refused or read: either way the file is let go and nothing crashed.
    }
    (void)ReadFirstWorksheet(Fixture(std::string("customers.") + GetParam()), 6);
    EXPECT_EQ(OpenFileCount(), before);
}

TEST_P(BothFormats, OversizedWorkbooksAreRefused) {
    TWorkbookLimits small;
    small.MaxFileBytes = 1000;
    EXPECT_EQ(FailureOf(Fixture(std::string("customers.") + GetParam()), small), TReason::TooLarge);
    // The heading and four customers: the limit counts the customers, not the heading.
    TWorkbookLimits fewRows;
    fewRows.MaxRows = 3;
    EXPECT_EQ(FailureOf(Fixture(std::string("customers.") + GetParam()), fewRows), TReason::TooLarge);
    fewRows.MaxRows = 4;
    EXPECT_EQ(ReadFirstWorksheet(Fixture(std::string("customers.") + GetParam()), 6, fewRows).LastRow(), 5);
    TWorkbookLimits littleText;
    littleText.MaxTextBytes = 100;
    EXPECT_EQ(FailureOf(Fixture(std::string("customers.") + GetParam()), littleText), TReason::TooLarge);
}

// Workbooks made to expand far past what their files hold. Each is refused as too large by the
// budget it passes, in the reading process, and the next workbook reads as usual.
TEST_P(BothFormats, WorkbooksThatExpandPastTheBudgetAreRefused) {
    using testing::TBookSpec;
    const bool xls = std::string(GetParam()) == "xls";
    const auto write = [&](const std::string& name, const TBookSpec& spec) {
        const std::string path = (Dir / (name + "." + GetParam())).string();
        if (xls)
            testing::WriteXls(path, spec);
        else
            testing::WriteXlsx(path, spec);
        return path;
    };
    // One long string named by every cell of 8 columns of 8,192 rows: 3 GB of text once each cell
    // has its copy in an .xlsx (64 KiB), 390 MB in an .xls (libfreexl reads a string over at most
    // two records, 8,000 characters).
    const std::size_t length = xls ? 8000 : 65536;
    TBookSpec oneString;
    oneString.StringCount = 1;
    oneString.String = [length](std::size_t) { return std::string(length, 'x'); };
    for (std::uint32_t row = 0; row < 8192; ++row)
        for (std::uint16_t column = 0; column < 8; ++column)
            oneString.Cells.push_back({row, column, 0});
    // A million strings past a table budget of half a million, the last one named: empty in an
    // .xlsx, one letter in an .xls (libfreexl ends its table at an empty string).
    TBookSpec manyStrings;
    manyStrings.StringCount = 1'000'000;
    manyStrings.String = [xls](std::size_t) { return std::string(xls ? "a" : ""); };
    manyStrings.Cells = {{0, 0, 999'999}};
    TWorkbookLimits halfAMillion;
    halfAMillion.MaxSharedStrings = 500'000;
    EXPECT_EQ(FailureOf(write("one-string", oneString)), TReason::TooLarge);
    EXPECT_EQ(FailureOf(write("many-strings", manyStrings), halfAMillion), TReason::TooLarge);
    EXPECT_EQ(ReadFirstWorksheet(Fixture(std::string("customers.") + GetParam()), 6).Cell(3, 2), "이영희");
}

INSTANTIATE_TEST_SUITE_P(Workbook, BothFormats, ::testing::Values("xls", "xlsx"));

TEST_F(WorkbookTest, XlsxPackagesAsOtherProgramsWriteThem) {
    // First sheet by workbook order through the relationship parts, shared strings with rich runs
    // and a phonetic guide, inline strings, cells without references, a number in exponent form,
    // and a last row holding only formatting.
    const TWorksheet sheet = ReadFirstWorksheet(Fixture("handmade.xlsx"), 6);
    EXPECT_EQ(sheet.LastRow(), 3);
    EXPECT_EQ(sheet.Cell(1, 1), "휴대폰번호");
    EXPECT_EQ(sheet.Cell(2, 1), "01033334444");
    EXPECT_EQ(sheet.Cell(2, 2), "홍길동");
    EXPECT_EQ(sheet.Cell(2, 5), "남자");
    EXPECT_EQ(sheet.Cell(2, 6), "수식 결과");
    EXPECT_EQ(sheet.Cell(3, 1), "10000000000");
    EXPECT_EQ(sheet.Cell(3, 2), "나비");
    EXPECT_EQ(sheet.Cell(3, 4), "4.5");
    EXPECT_EQ(sheet.Cell(3, 5), "TRUE");
}

TEST_F(WorkbookTest, AHundredThousandCustomersBelowTheHeadingAreRead) {
    // The heading and a hundred thousand mobile numbers, the last one in the last row allowed.
    testing::TBookSpec spec;
    spec.StringCount = 100001;
    spec.String = [](std::size_t i) {
        return i == 0 ? std::string("휴대폰번호") : "010" + std::to_string(10000000 + i);
    };
    for (std::uint32_t row = 0; row <= 100000; ++row)
        spec.Cells.push_back({row, 0, row});
    spec.Dimension = "A1:A100001";
    const std::string path = (Dir / "large.xlsx").string();
    testing::WriteXlsx(path, spec);
    const TWorksheet sheet = ReadFirstWorksheet(path, 6);
    EXPECT_EQ(sheet.LastRow(), 100001);
    EXPECT_EQ(sheet.Cell(1, 1), "휴대폰번호");
    EXPECT_EQ(sheet.Cell(100001, 1), "01010100000");
    // One row more is refused.
    spec.Cells.push_back({100001, 0, 1});
    spec.Dimension = "A1:A100002";
    testing::WriteXlsx(path, spec);
    EXPECT_EQ(FailureOf(path), TReason::TooLarge);
}

TEST_F(WorkbookTest, AnXlsxPastTheRowLimitIsRefusedBeforeItsStringsAreRead) {
    // Twenty customers under a limit of ten, their string table damaged: a reader that took the
    // strings first would call the file damaged.
    TWorkbookLimits limits;
    limits.MaxRows = 10;
    const struct {
        const char* Name;
        std::string Dimension;
    } cases[] = {
        {"by its dimension", "A1:F21"},
        {"by its rows as they come", ""},
    };
    for (const auto& c : cases) {
        testing::TBookSpec spec = testing::CustomerBook(20);
        spec.Dimension = c.Dimension;
        auto parts = testing::XlsxParts(spec);
        for (auto& [name, bytes] : parts)
            if (name == "xl/sharedStrings.xml")
                bytes = "<sst><si><t>broken";
        const std::string path = (Dir / "rows.xlsx").string();
        testing::WriteXlsx(path, parts);
        EXPECT_EQ(FailureOf(path, limits), TReason::TooLarge) << c.Name;
    }
    // Within the limit, the same damage is found.
    testing::TBookSpec spec = testing::CustomerBook(10);
    auto parts = testing::XlsxParts(spec);
    for (auto& [name, bytes] : parts)
        if (name == "xl/sharedStrings.xml")
            bytes = "<sst><si><t>broken";
    const std::string path = (Dir / "within.xlsx").string();
    testing::WriteXlsx(path, parts);
    EXPECT_EQ(FailureOf(path, limits), TReason::Damaged);
}

TEST_F(WorkbookTest, TheReadingProcessesMemoryIsCapped) {
    // A valid .xls whose one far cell makes libfreexl set out a table for the whole sheet
    // (65,536 rows of 256 columns): read within the usual allowance, refused under a small one.
    testing::TBookSpec spec = testing::CustomerBook(3);
    spec.Cells.push_back({65535, 255, 6});
    const std::string path = (Dir / "wide.xls").string();
    testing::WriteXls(path, spec);
    EXPECT_EQ(ReadFirstWorksheet(path, 6).Cell(2, 1), "01000000001");
    TWorkbookLimits tight;
    tight.MaxReaderMemoryBytes = 32u << 20;
    EXPECT_EQ(FailureOf(path, tight), TReason::TooLarge);
}

TEST_F(WorkbookTest, ACancelledReadingEndsItsProcess) {
    // A reader stuck on a file that never comes (a named pipe nobody writes).
    const std::string path = (Dir / "stuck.xls").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const auto children = Children;
    const std::string before = ChildrenOnceSettled();
    {
        TWorkbookReading reading(path, 6);
        EXPECT_FALSE(reading.Pump());
        EXPECT_NE(children(), before);
        reading.Cancel();
        EXPECT_TRUE(reading.Cancelled());
        EXPECT_EQ(children(), before);
        EXPECT_THROW(reading.Result(), EWorkbookError);
    }
    {
        // Let go without an answer: the process ends with the reading.
        TWorkbookReading reading(path, 6);
        EXPECT_FALSE(reading.Pump());
    }
    EXPECT_EQ(children(), before);
}

TEST_F(WorkbookTest, AReadingPastItsDeadlineIsSaidToTakeTooLongNotToBeDamaged) {
    // A reader stuck on a file that never comes (a named pipe nobody writes).
    const std::string path = (Dir / "stuck.xls").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string before = ChildrenOnceSettled();
    TWorkbookLimits limits;
    limits.MaxReadingMs = 200;
    EXPECT_EQ(FailureOf(path, limits), TReason::TimedOut);
    EXPECT_STREQ(EWorkbookError::Of(TReason::TimedOut).what(),
                 "엑셀 파일을 읽는 시간이 너무 오래 걸립니다. 파일을 나누어 등록해 주십시오.");
    // The reader was ended and collected before the reading gave up.
    EXPECT_EQ(Children(), before);
}

TEST_F(WorkbookTest, TheReaderReportsItsPeakMemoryWithItsAnswer) {
    // The program's memory figures count the reader's share of a reading: a sheet or a refusal.
    for (const char* file : {"customers.xls", "customers.xlsx", "make_workbooks.py"}) {
        TWorkbookReading reading(Fixture(file), 6);
        reading.Wait();
        EXPECT_GT(reading.ReaderPeakKb(), 1024u) << file;
        EXPECT_LT(reading.ReaderPeakKb(), 768u << 10) << file;
    }
}

TEST_F(WorkbookTest, ReadingsStartedWhileAnotherThreadIsBusyEndInTime) {
    // The program reads while its other threads allocate, load code-page converters and libraries:
    // whatever lock one of them holds when a reading starts must not hold up the reader.
    std::atomic<bool> stop{false};
    std::thread busy([&stop] {
        static constexpr const char* kPages[] = {"CP949", "CP1252", "CP932", "UTF-16LE", "CP850"};
        for (std::size_t i = 0; !stop.load(); ++i) {
            std::vector<std::string> strings;
            for (std::size_t n = 0; n < 64; ++n)
                strings.emplace_back(16 + (n * 37 + i) % 4000, 'x');
            if (const iconv_t cd = ::iconv_open("UTF-8", kPages[i % std::size(kPages)]);
                cd != reinterpret_cast<iconv_t>(-1))
                ::iconv_close(cd);
        }
    });
    TWorkbookLimits prompt;
    prompt.MaxReadingMs = 30000;
    int read = 0;
    for (int i = 0; i < 24; ++i) {
        const std::string file = std::string("customers.") + (i % 2 ? "xlsx" : "xls");
        try {
            read += ReadFirstWorksheet(Fixture(file), 6, prompt).Cell(3, 2) == "이영희";
        } catch (const EWorkbookError& e) {
            ADD_FAILURE() << file << " (reading " << i << "): " << e.what();
        }
    }
    stop = true;
    busy.join();
    EXPECT_EQ(read, 24);
}

TEST_F(WorkbookTest, WithoutTheReaderProgramTheUserIsToldAPartIsMissing) {
    const char* installed = std::getenv("KWO_WORKBOOK_READER");
    const std::string reader = installed ? installed : "";
    ::setenv("KWO_WORKBOOK_READER", (Dir / "absent-reader").c_str(), 1);
    const TReason reason = FailureOf(Fixture("customers.xls"));
    ::setenv("KWO_WORKBOOK_READER", reader.c_str(), 1);
    EXPECT_EQ(reason, TReason::NotInstalled);
    EXPECT_STREQ(EWorkbookError::Of(reason).what(), "엑셀 파일을 읽는 구성 요소가 설치되어 있지 않습니다.");
    EXPECT_EQ(ReadFirstWorksheet(Fixture("customers.xls"), 6).Cell(3, 2), "이영희");
}

TEST_F(WorkbookTest, AReaderStartedAheadReadsTheNextWorkbookAndEndsWhenNotTaken) {
    const auto children = Children;
    const std::string before = ChildrenOnceSettled();
    TWorkbookReaderStandby standby;
    standby.Start();
    ASSERT_TRUE(standby.Waiting());
    const std::string waiting = children();
    EXPECT_NE(waiting, before);
    standby.Start(); // one is waiting already: no second
    EXPECT_EQ(children(), waiting);
    {
        TWorkbookReading reading(Fixture("customers.xlsx"), 6, {}, &standby);
        EXPECT_FALSE(standby.Waiting());
        reading.Wait();
        EXPECT_EQ(reading.Result().Cell(3, 2), "이영희");
    }
    EXPECT_EQ(ChildrenOnceSettled(before), before);

    // One that ended while waiting: the reading starts its own.
    standby.Start();
    const int waiter = std::stoi(children());
    ASSERT_EQ(::kill(waiter, SIGKILL), 0);
    const auto ended = [waiter] {
        std::ifstream stat("/proc/" + std::to_string(waiter) + "/stat");
        std::string pid, name, state;
        stat >> pid >> name >> state;
        return state == "Z";
    };
    for (int i = 0; i < 500 && !ended(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ended());
    {
        TWorkbookReading reading(Fixture("customers.xls"), 6, {}, &standby);
        reading.Wait();
        EXPECT_EQ(reading.Result().Cell(3, 2), "이영희");
    }
    EXPECT_EQ(ChildrenOnceSettled(before), before);

    // One nobody takes ends with its holder.
    {
        TWorkbookReaderStandby unused;
        unused.Start();
        EXPECT_NE(children(), before);
    }
    EXPECT_EQ(children(), before);
}

TEST_F(WorkbookTest, AnXlsSavedWithAPasswordIsRefusedAsSuch) {
    testing::TBookSpec spec = testing::CustomerBook(3);
    spec.Obfuscated = true;
    const std::string path = (Dir / "sealed.xls").string();
    testing::WriteXls(path, spec);
    EXPECT_EQ(FailureOf(path), TReason::Encrypted);
}

TEST_F(WorkbookTest, AnXlsThatMakesTheLibraryReadPastItsBufferIsRefusedAndTheProgramGoesOn) {
    // Found by the fuzzer: libfreexl hands iconv a length taken from the file (overread.xls), and
    // reads unmapped memory or frees a pointer it made up on others (freexl_crash.xls,
    // freexl_free.xls). The reading runs in a process of its own, so only that process sees the
    // fault.
    const int before = OpenFileCount();
    for (const char* file : {"overread.xls", "freexl_crash.xls", "freexl_free.xls"})
        EXPECT_EQ(FailureOf(Fixture(file)), TReason::Damaged) << file;
    EXPECT_EQ(OpenFileCount(), before);
    EXPECT_EQ(ReadFirstWorksheet(Fixture("customers.xls"), 6).Cell(3, 2), "이영희");
}

TEST_F(WorkbookTest, MissingEncryptedAndUnpackedTooLargeFilesGiveTheirMessage) {
    EXPECT_EQ(FailureOf((Dir / "absent.xlsx").string()), TReason::NotFound);

    // A workbook saved with a password: a compound file whose package is enciphered.
    std::string sealed("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    sealed.resize(512, '\0');
    for (char c : std::string("EncryptedPackage")) {
        sealed.push_back(c);
        sealed.push_back('\0');
    }
    sealed.resize(4096, '\0');
    EXPECT_EQ(FailureOf(Write("sealed.xlsx", sealed)), TReason::Encrypted);
    EXPECT_STREQ(EWorkbookError::Of(TReason::Encrypted).what(),
                 "암호가 설정된 엑셀 파일은 읽을 수 없습니다. 암호를 해제한 후 다시 선택해 주십시오.");

    TWorkbookLimits tinyParts;
    tinyParts.MaxPartBytes = 200;
    EXPECT_EQ(FailureOf(Fixture("customers.xlsx"), tinyParts), TReason::TooLarge);
}

TEST(NumberCellText, WholeNumbersAreDigitsOthersTheirShortestForm) {
    const std::pair<double, const char*> cases[] = {
        {1012345678, "1012345678"},
        {10000000000.0, "10000000000"},
        {0, "0"},
        {-12, "-12"},
        {4.5, "4.5"},
        {0.1, "0.1"},
        {12345678901234567890.0, "12345678901234567168"},
        {1e21, "1e+21"},
        {1e-7, "1e-07"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(NumberCellText(value), text) << value;
}

} // namespace
} // namespace kwo
