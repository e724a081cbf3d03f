// The picture check on what a user may attach: crafted files that ask the decoder for much time
// and memory in few bytes, an honest 12-megapixel progressive photograph (with and without colour
// subsampling) and the largest PNG the check decodes. Each check is to take at most 2 s and
// 128 MiB; the honest photographs are to be taken.
//
// Every figure is of one check on the thread that asks, as the window's thread would: its CPU
// time, its wall time, and the growth of the process's resident peak over the check (the peak is
// reset before each run, /proc/self/clear_refs), so the bytes made beforehand do not count. Every
// block of more than 64 KiB is mapped for itself and unmapped when freed (a fixed mmap threshold,
// where glibc would raise its own), so a check does not reuse pages an earlier one left resident.
//
// bench_picture [--runs=N]
#include "bench/BenchStats.h"
#include "library/Lib.Picture.h"
#include "tests/support/TestPictures.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using kwo::CheckPicture;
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

std::string FlatPng(int width, int height, bool interlaced) {
    return PngBytes({.Width = width,
                     .Height = height,
                     .Channels = 4,
                     .BitDepth = 16,
                     .Interlaced = interlaced,
                     .Plain = true});
}

struct TCase {
    const char* Name;
    std::string Bytes;
};

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    for (int i = 1; i < argc; ++i)
        if (const std::string v = OptionValue(argv[i], "--runs="); !v.empty())
            runs = std::max(1, std::stoi(v));
    ::mallopt(M_MMAP_THRESHOLD, 64 << 10);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 10);
    std::printf("making the pictures...\n");
    const std::vector<TCase> cases = {
        {"progressive JPEG 8192x8192, 3 components, 460 scans of EOB runs", CraftedJpegBytes()},
        {"the same, 4 components", CraftedJpegBytes({.Components = 4})},
        {"arithmetic JPEG 6000x6000, 480 scans with no data",
         CraftedJpegBytes(
             {.Width = 6000, .Height = 6000, .Components = 1, .Scans = 480, .Arithmetic = true})},
        {"arithmetic JPEG 8192x8192, 10 components",
         CraftedJpegBytes({.Components = 10, .Scans = 4, .Arithmetic = true})},
        // Within every bound: 96 MiB of coefficients and 60 scans of 262,144 blocks.
        {"progressive JPEG 4096x4096, 3 components, 60 scans (the most taken)",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 60})},
        {"the same arithmetic-coded, scans with no data",
         CraftedJpegBytes({.Width = 4096, .Height = 4096, .Scans = 60, .Arithmetic = true})},
        {"honest progressive JPEG 4000x3000, 4:2:0",
         JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true})},
        {"honest progressive JPEG 4000x3000, 4:4:4",
         JpegBytes({.Width = 4000, .Height = 3000, .Progressive = true, .FullChroma = true})},
        {"PNG 8192x8192 RGBA 16-bit, flat", FlatPng(8192, 8192, false)},
        {"PNG 8192x8192 RGBA 16-bit interlaced, flat", FlatPng(8192, 8192, true)},
        // 256 MiB of samples: the most taken.
        {"PNG 8192x4096 RGBA 16-bit interlaced, flat", FlatPng(8192, 4096, true)},
    };
    // Loads the decoders, as a first check in a run of the program does once.
    (void)CheckPicture(JpegBytes());
    (void)CheckPicture(PngBytes());
    std::printf("load average %s; %d runs each, medians\n", LoadAverage().c_str(), runs);
    std::printf("%-66s %9s %12s %8s %8s %10s\n", "file", "bytes", "verdict", "cpu s", "wall s", "peak MiB");
    for (const TCase& c : cases) {
        std::vector<double> cpu, wall, peak;
        TPictureRead check = TPictureRead::Ok;
        for (int r = 0; r < runs; ++r) {
            ::malloc_trim(0);
            std::ofstream("/proc/self/clear_refs") << "5";
            const double before = StatusMiB("VmRSS:");
            const double cpu0 = ThreadCpuSeconds();
            const auto wall0 = std::chrono::steady_clock::now();
            check = CheckPicture(c.Bytes);
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
            cpu.push_back(ThreadCpuSeconds() - cpu0);
            peak.push_back(StatusMiB("VmHWM:") - before);
        }
        std::printf("%-66s %9zu %12s %8.3f %8.3f %10.1f\n", c.Name, c.Bytes.size(), Verdict(check),
                    Quantile(cpu, 0.5), Quantile(wall, 0.5), Quantile(peak, 0.5));
    }
    std::printf("load average %s\n", LoadAverage().c_str());
    return 0;
}
