// A picture a user attaches, through the program's own path: the check and the drawing of the
// small picture in the picture reader (this build's kwo-picture-reader), asked from the window's
// thread with the program's request waiter in place, as the MMS screen and the advice editor ask.
// The files: crafted ones that ask the decoders for much time and memory in few bytes (PNGs of
// compressed texts, of Paeth-filtered rows, arithmetic-coded JPEGs of repeated or empty scans,
// progressive JPEGs of hundreds of scans, the largest such files still taken) and honest pictures.
// Bound: no picture costs the window's thread more than 2 s nor the program with its reader more
// than 128 MiB, and 4 s later the program keeps no more than 32 MiB of it.
//
// Every figure is of one check: its wall time until the verdict; the window thread's processor
// time over it and its longest stall (the most time between two ticks of a 5 ms timer of its own:
// what the window and the POS program's calls waited at worst); the reader's processor time and
// its peak resident memory; the program's own peak growth (its peak is reset before each check,
// /proc/self/clear_refs) and the program and the reader together; and what the program still
// holds 4 s after the verdict.
//
// bench_picture [--runs=N]
#include "bench/BenchStats.h"
#include "library/Lib.Picture.h"
#include "shell/core/RequestWait.h"
#include "tests/support/TestPictures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using kwo::TPictureRead;
using kwo::bench::LoadAverage;
using kwo::bench::OptionValue;
using kwo::bench::Quantile;
using kwo::test::CraftedJpegBytes;
using kwo::test::JpegBytes;
using kwo::test::PngBytes;

// A line "<key> <kB> kB" of /proc/self/status, in MiB.
double StatusMiB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string word;
    while (in >> word)
        if (word == key) {
            double kb = 0;
            in >> kb;
            return kb / 1024;
        }
    return 0;
}

double ThreadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Processor time of the children collected so far (the readers, once the background reaper has
// collected them).
double ChildrenCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const char* Verdict(TPictureRead check) {
    switch (check) {
    case TPictureRead::Ok:
        return "taken";
    case TPictureRead::TooComplex:
        return "too complex";
    case TPictureRead::Damaged:
        return "damaged";
    default:
        return "other";
    }
}

void RunEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct TCase {
    const char* Name;
    std::string Bytes;
};

struct TFigures {
    std::vector<double> Wall, WindowCpu, Stall, ReaderCpu, ReaderPeak, Growth, Together, Kept;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 1;
    for (int i = 1; i < argc; ++i)
        if (const std::string v = OptionValue(argv[i], "--runs="); !v.empty())
            runs = std::max(1, std::stoi(v));
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
#ifdef KWO_PICTURE_READER
    ::setenv("KWO_PICTURE_READER", KWO_PICTURE_READER, 0);
#endif
    QApplication app(argc, argv);
    QWidget window;
    window.resize(400, 300);
    window.show();
    kwo::TWindowRequestWaiter waiter;

    std::printf("making the pictures...\n");
    const std::string png16 = PngBytes({.Width = 16, .Height = 16});
    const std::string text = kwo::test::PngTextChunk(7'900'000);
    const std::vector<TCase> cases = {
        {"PNG 16x16, 60 texts of 7.9 MB after its data", kwo::test::WithPngChunks(png16, text, 60, false)},
        {"the same, the texts before its data", kwo::test::WithPngChunks(png16, text, 60, true)},
        {"PNG 8192x8192 RGBA, Paeth-filtered rows",
         PngBytes({.Width = 8192, .Height = 8192, .Channels = 4, .Plain = true, .Paeth = true})},
        {"arithmetic JPEG 4096x4096, its DC scan 21 times",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 0, .Arithmetic = true, .DcScans = 21})},
        {"the same, 22 times",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 0, .Arithmetic = true, .DcScans = 22})},
        {"progressive JPEG 8192x8192, 3 components, 460 scans of EOB runs", CraftedJpegBytes()},
        {"arithmetic JPEG 6000x6000, 480 scans with no data",
         CraftedJpegBytes(
             {.Width = 6000, .Height = 6000, .Components = 1, .Scans = 480, .Arithmetic = true})},
        {"arithmetic JPEG 8192x8192, 10 components",
         CraftedJpegBytes({.Components = 10, .Scans = 4, .Arithmetic = true})},
        // Within every bound: 96 MiB of coefficients and 60 scans of 262,144 blocks.
        {"progressive JPEG 4096x4096, 60 scans (the most taken)",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 60})},
        {"arithmetic sequential CMYK JPEG 8192x8192, every block a checkerboard",
         JpegBytes({.Width = 8192, .Height = 8192, .Cmyk = true, .Arithmetic = true, .Checkered = true})},
        {"PNG 8192x4096 RGBA 16-bit interlaced, flat (the most taken)", PngBytes({.Width = 8192,
                                                                                  .Height = 4096,
                                                                                  .Channels = 4,
                                                                                  .BitDepth = 16,
                                                                                  .Interlaced = true,
                                                                                  .Plain = true})},
        {"honest JPEG 1280x960", JpegBytes({.Width = 1280, .Height = 960})},
        {"honest PNG 640x480", PngBytes({.Width = 640, .Height = 480})},
        {"honest progressive JPEG 4000x3000, 4:2:0",
         JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true})},
        {"honest progressive JPEG 4000x3000, 4:4:4",
         JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true, .FullChroma = true})},
    };
    ::malloc_trim(0);
    std::printf("load average %s; %d runs each, medians; times in s, memory in MiB\n", LoadAverage().c_str(),
                runs);
    std::printf("%-62s %9s %11s %6s %7s %7s %7s %7s %7s %8s %6s\n", "file", "bytes", "verdict", "wall",
                "win cpu", "stall", "rd cpu", "rd peak", "growth", "together", "kept");
    for (const TCase& c : cases) {
        TFigures f;
        TPictureRead check = TPictureRead::Ok;
        for (int r = 0; r < runs; ++r) {
            std::string bytes = c.Bytes;
            RunEventsFor(200); // readers of the last check collected
            const double readersBefore = ChildrenCpuSeconds();
            ::malloc_trim(0);
            std::ofstream("/proc/self/clear_refs") << "5";
            const double before = StatusMiB("VmRSS:");
            // The window's own ticks: the longest time between two is how long it stalled.
            QElapsedTimer sinceTick;
            qint64 stall = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] { stall = std::max(stall, sinceTick.restart()); });
            tick.start(5);
            sinceTick.start();
            const double cpu0 = ThreadCpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            kwo::TCheckedPicture picture;
            check = kwo::CheckPicture(std::move(bytes), {330, 124}, picture);
            f.Wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
            f.WindowCpu.push_back(ThreadCpuSeconds() - cpu0);
            stall = std::max(stall, sinceTick.elapsed());
            tick.stop();
            f.Stall.push_back(double(stall) / 1000);
            const double growth = StatusMiB("VmHWM:") - before;
            f.Growth.push_back(growth);
            f.ReaderPeak.push_back(picture.ReaderPeakKb / 1024.0);
            f.Together.push_back(growth + picture.ReaderPeakKb / 1024.0);
            RunEventsFor(4000);
            f.Kept.push_back(StatusMiB("VmRSS:") - before);
            f.ReaderCpu.push_back(ChildrenCpuSeconds() - readersBefore);
        }
        std::printf("%-62s %9zu %11s %6.2f %7.3f %7.3f %7.2f %7.1f %7.1f %8.1f %6.1f\n", c.Name,
                    c.Bytes.size(), Verdict(check), Quantile(f.Wall, 0.5), Quantile(f.WindowCpu, 0.5),
                    Quantile(f.Stall, 0.5), Quantile(f.ReaderCpu, 0.5), Quantile(f.ReaderPeak, 0.5),
                    Quantile(f.Growth, 0.5), Quantile(f.Together, 0.5), Quantile(f.Kept, 0.5));
        std::fflush(stdout);
    }
    std::printf("load average %s\n", LoadAverage().c_str());
    return 0;
}
