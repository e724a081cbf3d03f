// The customer import's reading of a workbook, beside what the bare libraries take for the same
// file: libfreexl alone for an .xls (open, then every cell of the first sheet), libzip and a bare
// XML pass for an .xlsx (unpack the sheet and the shared strings, then run Qt's XML reader over
// both to the end).
//
// KWO's side is what the import dialog does short of its window: read the first sheet of the file
// (in the reader program, started and loaded before the file is picked, as the dialog does) and
// turn its rows into customers. Every run is a process of its own, forked from this one, so its
// peak memory is its own. Both of KWO's processes hold the sheet at once, so its figure is the sum
// of the two: the run's own peak resident set less that of a run that does nothing (taken anew for
// each book size, as a forked run starts with what this process holds), and the reader's peak (it
// reports it in its answer) less that of a reader that read a book of a heading alone. The anchor
// and KWO are run in turn (anchor, KWO, anchor, ...), so a busy machine weighs on each alike.
//
// Wall time suffers most from a busy machine; the CPU time of each run (its own and its reader's,
// the reader's loading included) is given beside it.
//
// bench_workbook [--runs=N] [--rows=N]...
#include "bench/BenchStats.h"
#include "messaging/lms/uLMSExcelAdd.Model.h"
#include "messaging/workbook/Workbook.h"
#include "tests/messaging/workbook/WorkbookFiles.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <freexl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kwo::bench::LoadAverage;
using kwo::bench::Quantile;
using kwo::bench::Spread;
using Clock = std::chrono::steady_clock;

struct TRun {
    double Ms = 0;
    double CpuMs = 0;        // user and system time of the run and of the children it waited for
    double PeakKb = 0;       // resident peak of the run itself
    double ReaderPeakKb = 0; // resident peak of the reader, as it reported it
    bool Ok = false;
};

// The reader's peak of the reading the run made last, sent back with the run's own figures.
double gReaderPeakKb = 0;

std::string ChildrenOfThisThread() {
    std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs `prepare`, then `work`, in a forked process; the time of `work` and the peak of the process
// are taken inside, the CPU time (of both, and of the children they waited for) from wait4, whose
// peak would be the larger of the run and its reader's, not their sum.
TRun Measure(const std::function<bool()>& work, const std::function<void()>& prepare = {}) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (prepare)
            prepare();
        const auto start = Clock::now();
        const bool ok = work();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        // A reader that has answered is collected in the background: its time and memory count
        // once it has been.
        while (!ChildrenOfThisThread().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rusage self{};
        ::getrusage(RUSAGE_SELF, &self);
        const double answer[4] = {ms, ok ? 1.0 : 0.0, static_cast<double>(self.ru_maxrss), gReaderPeakKb};
        (void)!::write(fds[1], answer, sizeof answer);
        ::_exit(0);
    }
    ::close(fds[1]);
    double answer[4] = {0, 0, 0, 0};
    const bool got = ::read(fds[0], answer, sizeof answer) == sizeof answer;
    ::close(fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    TRun run;
    run.Ms = answer[0];
    run.Ok = got && answer[1] == 1.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.PeakKb = answer[2];
    run.ReaderPeakKb = answer[3];
    run.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return run;
}

// --- the anchors ----------------------------------------------------------------------------------

bool FreeXlAlone(const std::string& path, std::size_t& cells) {
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK)
        return false;
    unsigned rows = 0;
    unsigned short columns = 0;
    bool ok = freexl_select_active_worksheet(handle, 0) == FREEXL_OK &&
              freexl_worksheet_dimensions(handle, &rows, &columns) == FREEXL_OK;
    for (unsigned r = 0; ok && r < rows; ++r)
        for (unsigned short c = 0; ok && c < columns; ++c) {
            FreeXL_CellValue value{};
            ok = freexl_get_cell_value(handle, r, c, &value) == FREEXL_OK;
            if (ok && value.type != FREEXL_CELL_NULL)
                ++cells;
        }
    freexl_close(handle);
    return ok;
}

bool ReadPart(zip_t* zip, const char* name, QByteArray& out) {
    zip_file_t* file = zip_fopen(zip, name, 0);
    if (!file)
        return false;
    char chunk[65536];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, chunk, sizeof chunk)) > 0)
        out.append(chunk, static_cast<qsizetype>(got));
    zip_fclose(file);
    return got == 0;
}

bool ZipAndXmlPass(const std::string& path, std::size_t& tokens) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return false;
    bool ok = true;
    for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"}) {
        QByteArray bytes;
        ok = ok && ReadPart(zip, part, bytes);
        QXmlStreamReader xml(bytes);
        while (ok && !xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        ok = ok && !xml.hasError();
    }
    zip_discard(zip);
    return ok;
}

// --- KWO's import ---------------------------------------------------------------------------------

bool KwoImport(const std::string& path, kwo::TWorkbookReaderStandby& standby, std::size_t& customers) {
    try {
        kwo::TWorkbookReading sheet(path, 6, {}, &standby);
        sheet.Wait();
        gReaderPeakKb = sheet.ReaderPeakKb();
        const kwo::TExcelReading reading = kwo::ReadExcelCustomers(sheet.Result());
        customers = reading.Customers.size();
        return reading.Complete;
    } catch (const kwo::EWorkbookError& e) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    int runs = 9;
    std::vector<std::uint32_t> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::max(1, std::atoi(argv[i] + 7));
        else if (std::strncmp(argv[i], "--rows=", 7) == 0)
            sizes.push_back(static_cast<std::uint32_t>(std::atoi(argv[i] + 7)));
        else {
            std::fprintf(stderr, "bench_workbook [--runs=N] [--rows=N]...\n");
            return 2;
        }
    }
    if (sizes.empty())
        sizes = {1000, 65535};

    std::string tmpl = (fs::temp_directory_path() / "bench-workbook-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        return 1;
    const fs::path dir = tmpl;
    std::printf("load average before: %s\n", LoadAverage().c_str());

    // The reader program of this build, unless one is named.
    ::setenv("KWO_WORKBOOK_READER", KWO_WORKBOOK_READER, 0);
    // A book of a heading alone in each format: what a reader holds for reading next to nothing.
    const kwo::testing::TBookSpec empty = kwo::testing::CustomerBook(0);
    const std::string emptyXls = (dir / "heading.xls").string();
    const std::string emptyXlsx = (dir / "heading.xlsx").string();
    kwo::testing::WriteXls(emptyXls, empty);
    kwo::testing::WriteXlsx(emptyXlsx, empty);
    int failed = 0;
    for (const std::uint32_t rows : sizes) {
        // A heading and rows - 1 customers: the sheet holds `rows` rows.
        const kwo::testing::TBookSpec spec = kwo::testing::CustomerBook(rows - 1);
        const std::string xls = (dir / ("customers" + std::to_string(rows) + ".xls")).string();
        const std::string xlsx = (dir / ("customers" + std::to_string(rows) + ".xlsx")).string();
        kwo::testing::WriteXls(xls, spec);
        kwo::testing::WriteXlsx(xlsx, spec);
        // What a run that does nothing holds, with this size's books made.
        const TRun idle = Measure([] { return true; });

        struct TCase {
            const char* Label;
            std::string Path;
            std::string EmptyPath;
            const char* AnchorLabel;
            std::function<bool()> Anchor;
        };
        const TCase cases[] = {
            {".xls", xls, emptyXls, "libfreexl alone",
             [xls] {
                 std::size_t cells = 0;
                 return FreeXlAlone(xls, cells) && cells > 0;
             }},
            {".xlsx", xlsx, emptyXlsx, "libzip + bare XML pass",
             [xlsx] {
                 std::size_t tokens = 0;
                 return ZipAndXmlPass(xlsx, tokens) && tokens > 0;
             }},
        };
        for (const auto& c : cases) {
            std::vector<double> anchorMs, kwoMs, anchorCpu, kwoCpu, anchorMb, kwoMb, programMb, readerMb;
            const std::string path = c.Path;
            // What a reader holds that read a heading alone.
            const TRun idleReader = Measure([&c] {
                kwo::TWorkbookReaderStandby standby;
                std::size_t customers = 0;
                return KwoImport(c.EmptyPath, standby, customers) && customers == 0;
            });
            failed += !idleReader.Ok;
            for (int i = 0; i < runs; ++i) {
                const TRun a = Measure(c.Anchor);
                kwo::TWorkbookReaderStandby standby;
                const TRun k = Measure(
                    [&standby, path, rows] {
                        std::size_t customers = 0;
                        return KwoImport(path, standby, customers) && customers == rows - 1;
                    },
                    [&standby] {
                        // The dialog starts its reader as it shows; the user takes longer to pick a
                        // file than the reader takes to load.
                        standby.Start();
                        std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    });
                failed += !a.Ok + !k.Ok;
                anchorMs.push_back(a.Ms);
                kwoMs.push_back(k.Ms);
                anchorCpu.push_back(a.CpuMs);
                kwoCpu.push_back(k.CpuMs);
                anchorMb.push_back((a.PeakKb - idle.PeakKb) / 1024);
                programMb.push_back((k.PeakKb - idle.PeakKb) / 1024);
                readerMb.push_back((k.ReaderPeakKb - idleReader.ReaderPeakKb) / 1024);
                kwoMb.push_back(programMb.back() + readerMb.back());
            }
            std::printf("\n%s, %u rows (%.1f MB file)\n", c.Label, rows,
                        static_cast<double>(fs::file_size(c.Path)) / 1e6);
            std::printf("  %-24s time, ms:      %s\n", c.AnchorLabel, Spread(anchorMs).c_str());
            std::printf("  %-24s time, ms:      %s\n", "KWO import", Spread(kwoMs).c_str());
            std::printf("  %-24s CPU, ms:       %s\n", c.AnchorLabel, Spread(anchorCpu).c_str());
            std::printf("  %-24s CPU, ms:       %s\n", "KWO import", Spread(kwoCpu).c_str());
            std::printf("  %-24s peak RSS+, MB: %s\n", c.AnchorLabel, Spread(anchorMb).c_str());
            std::printf("  %-24s peak RSS+, MB: %s\n", "KWO import: program", Spread(programMb).c_str());
            std::printf("  %-24s peak RSS+, MB: %s\n", "KWO import: reader", Spread(readerMb).c_str());
            std::printf("  %-24s peak RSS+, MB: %s\n", "KWO import: both", Spread(kwoMb).c_str());
            const double anchorMedianMb = std::max(0.1, Quantile(anchorMb, 0.5));
            std::printf("  ratio to the anchor (medians): time %.2fx, CPU %.2fx, memory %.2fx "
                        "(program %.2fx + reader %.2fx)\n",
                        Quantile(kwoMs, 0.5) / Quantile(anchorMs, 0.5),
                        Quantile(kwoCpu, 0.5) / Quantile(anchorCpu, 0.5),
                        Quantile(kwoMb, 0.5) / anchorMedianMb, Quantile(programMb, 0.5) / anchorMedianMb,
                        Quantile(readerMb, 0.5) / anchorMedianMb);
            std::fflush(stdout);
        }
    }
    std::printf("\nload average after: %s\n", LoadAverage().c_str());
    fs::remove_all(dir);
    if (failed)
        std::fprintf(stderr, "%d runs failed\n", failed);
    return failed ? 1 : 0;
}
