// Packing and unpacking speed of typical data-file text, beside raw liblzo2 LZO1 on the same bytes.
// The block wrapper (our bounds-checked decoder) should unpack within 1.5x of the raw LZO1 decoder.
#include "library/Lib.MD5.h"
#include "library/Lib.lzo.h"
#include "library/Lib.lzoUtils.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1.h>
#include <lzo/lzoconf.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Rows like those of the menu, metadata and update-list files, CP949 Korean included.
std::string TypicalText(std::size_t size) {
    static const char* const Names[] = {
        "\xB0\xA1\xB8\xCD\xC1\xA1", "\xB0\xF8\xC1\xF6\xBB\xE7\xC7\xD7", "menu", "\xB4\xBA\xBD\xBA", "CCTV",
        "\xB8\xDE\xB8\xF0"};
    // Fixed seed, so every run and every benchmark works on the same bytes and the ratios stay
    // comparable.
    std::mt19937 rng(2024);
    std::string text = "{\"menulist\":[";
    // Whole rows are appended until the text reaches the requested size; the resize below then
    // cuts it to exactly that size, so it may end inside a row.
    while (text.size() < size) {
        text += "{\"menuID\":\"" + std::to_string(1000 + rng() % 900) +
                "\",\"x\":" + std::to_string(rng() % 1024) + ",\"y\":" + std::to_string(rng() % 768) +
                ",\"img\":\"BT_MENU_" + std::to_string(rng() % 64) + "\",\"display\":\"" +
                Names[rng() % std::size(Names)] + "\",\"MD5\":\"";
        // Eight random hex digits fill the MD5 field, so rows differ beyond their numbers.
        for (int i = 0; i < 8; ++i)
            text += "0123456789ABCDEF"[rng() % 16];
        text += "\",\"isplug\":" + std::to_string(rng() % 4) + "},\r\n";
    }
    text.resize(size);
    return text;
}

// Both texts are built once on the first call and kept for the whole run; any size other than 1
// MiB gets the 16 MiB text, which matches the two sizes registered below.
const std::string& Data(std::size_t size) {
    static std::string oneMiB = TypicalText(1 << 20);
    static std::string sixteenMiB = TypicalText(16 << 20);
    return size == (1u << 20) ? oneMiB : sixteenMiB;
}

std::string RawCompress(const std::string& data) {
    // Room for output larger than the input: size + size/16 + 64 + 3, e.g. 1,048,576 + 65,536 + 67
    // = 1,114,179 bytes for 1 MiB.
    std::vector<unsigned char> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1_MEM_COMPRESS);
    // outLen goes in as the buffer's capacity and comes back as the compressed length.
    lzo_uint outLen = out.size();
    lzo1_compress(reinterpret_cast<const lzo_bytep>(data.data()), data.size(), out.data(), &outLen,
                  work.data());
    return std::string(reinterpret_cast<const char*>(out.data()), outLen);
}

void RawLZO1Compress(benchmark::State& state) {
    // lzo_init is called in each raw benchmark, so either one works when it is run alone.
    lzo_init();
    const std::string& data = Data(std::size_t(state.range(0)));
    std::vector<unsigned char> out(data.size() + data.size() / 16 + 64 + 3);
    std::vector<unsigned char> work(LZO1_MEM_COMPRESS);
    for (auto _ : state) {
        // Reset every iteration, since the previous call replaced it with the compressed length.
        lzo_uint outLen = out.size();
        lzo1_compress(reinterpret_cast<const lzo_bytep>(data.data()), data.size(), out.data(), &outLen,
                      work.data());
        // DoNotOptimize on the output keeps the compiler from dropping a call whose result is
        // otherwise unused.
        benchmark::DoNotOptimize(out.data());
    }
    // Bytes processed counts the uncompressed input, so compression and decompression throughputs
    // are in the same units.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

void RawLZO1Decompress(benchmark::State& state) {
    lzo_init();
    const std::string& data = Data(std::size_t(state.range(0)));
    // Compressed once before the loop, so only decoding is timed.
    const std::string stream = RawCompress(data);
    std::vector<unsigned char> out(data.size());
    for (auto _ : state) {
        lzo_uint outLen = out.size();
        lzo1_decompress(reinterpret_cast<const lzo_bytep>(stream.data()), stream.size(), out.data(), &outLen,
                        nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
    // ratio = compressed size / original size, e.g. 0.25 means the stream is a quarter of the
    // input.
    state.counters["ratio"] = double(stream.size()) / double(data.size());
}

void LZOCompressBytes(benchmark::State& state) {
    const std::string& data = Data(std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kwo::LZOCompressBytes(data));
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

void LZODecompressBytes(benchmark::State& state) {
    const std::string& data = Data(std::size_t(state.range(0)));
    // The block is made by the wrapper itself, so the decoder under test reads its own format; out
    // lives outside the loop.
    const std::string block = kwo::LZOCompressBytes(data);
    std::string out;
    for (auto _ : state) {
        kwo::LZODecompressBytes(block, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

// A whole packed file in memory: digest, block, header and scramble.
void PackFile(benchmark::State& state) {
    const std::string& data = Data(std::size_t(state.range(0)));
    for (auto _ : state) {
        // The digest is taken of the uncompressed data, the payload is compressed and then
        // scrambled, and the header is put in front.
        std::string payload = kwo::LZOCompressBytes(data);
        kwo::ScrambleBytes(payload, kwo::DefaultPackingKey);
        std::string file = kwo::MakePackageHeader("menuList.cfg", kwo::MD5OfBytes(data)) + payload;
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

// The reverse: unscramble, decode, and the digest check.
void UnpackFile(benchmark::State& state) {
    const std::string& data = Data(std::size_t(state.range(0)));
    // The file is assembled once, the same way as in PackFile, so only unpacking is timed.
    std::string payload = kwo::LZOCompressBytes(data);
    kwo::ScrambleBytes(payload, kwo::DefaultPackingKey);
    const std::string file = kwo::MakePackageHeader("menuList.cfg", kwo::MD5OfBytes(data)) + payload;
    std::string out;
    for (auto _ : state) {
        // A false return marks the benchmark as errored, so no time is reported for a failed
        // unpack.
        if (!kwo::UnpackBytes(file, out, kwo::DefaultPackingKey, true))
            state.SkipWithError("unpack failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}

} // namespace

// Every benchmark runs at 1 MiB and 16 MiB, the two sizes Data keeps, with the raw and wrapper
// versions registered side by side and reported in milliseconds.
BENCHMARK(RawLZO1Compress)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(LZOCompressBytes)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(RawLZO1Decompress)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(LZODecompressBytes)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(PackFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(UnpackFile)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
