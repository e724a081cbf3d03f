#include "library/Hook.Api.h"

#include <dlfcn.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

using namespace kwo;

namespace {

using IntFn = int (*)(int);
using LongFn = long (*)(long);

const char* const TargetsPath = KWO_HOOK_TARGETS;

// Replacements reach the unhooked function through the trampoline they were given.
IntFn OriginalPlain = nullptr;
IntFn OriginalPlain2 = nullptr;
IntFn OriginalBranch = nullptr;
IntFn OriginalCall = nullptr;
IntFn OriginalLea = nullptr;
LongFn OriginalRiprel = nullptr;

extern "C" int ReplacePlain(int x) {
    return OriginalPlain(x) + 1000;
}
extern "C" int ReplacePlain2(int x) {
    return OriginalPlain2(x) + 2000;
}
extern "C" int ReplaceBranch(int x) {
    return OriginalBranch(x) * 10;
}
extern "C" int ReplaceCall(int x) {
    return -OriginalCall(x);
}
extern "C" int ReplaceLea(int x) {
    return OriginalLea(x) + 1;
}
extern "C" long ReplaceRiprel(long x) {
    return OriginalRiprel(x) + 500;
}
extern "C" int ReplaceNothing(int) {
    return 0;
}

std::vector<std::uint8_t> Bytes(const void* at, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(at);
    return {p, p + n};
}

// The module stays loaded by the test itself while it runs; the hooks add their own reference.
class HookApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = dlopen(TargetsPath, RTLD_NOW);
        ASSERT_NE(module, nullptr) << dlerror();
    }
    void TearDown() override {
        UnhookAll();
        dlclose(module);
    }
    template <typename Fn> Fn Get(const char* name) { return reinterpret_cast<Fn>(dlsym(module, name)); }
    void* module = nullptr;
};

} // namespace

TEST(HookApiModule, LoadsTheModuleItNeedsAndFreesItOnUnhook) {
    ASSERT_EQ(dlopen(TargetsPath, RTLD_NOW | RTLD_NOLOAD), nullptr) << "another test left the module loaded";
    void* trampoline = nullptr;
    ASSERT_TRUE(HookApi(TargetsPath, "hk_plain", reinterpret_cast<const void*>(&ReplacePlain), &trampoline));
    OriginalPlain = reinterpret_cast<IntFn>(trampoline);
    void* loaded = dlopen(TargetsPath, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(loaded, nullptr);
    auto plain = reinterpret_cast<IntFn>(dlsym(loaded, "hk_plain"));
    EXPECT_EQ(plain(7), 21 + 1000);
    dlclose(loaded);
    EXPECT_TRUE(UnhookApi(reinterpret_cast<const void*>(&ReplacePlain)));
    EXPECT_EQ(dlopen(TargetsPath, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(HookApiModule, UnknownModuleOrFunctionFails) {
    void* trampoline = reinterpret_cast<void*>(0x1);
    EXPECT_FALSE(HookApi("libkwo-no-such-module.so", "f", reinterpret_cast<const void*>(&ReplaceNothing),
                         &trampoline));
    EXPECT_FALSE(HookApi(TargetsPath, "hk_no_such_function", reinterpret_cast<const void*>(&ReplaceNothing),
                         &trampoline));
    EXPECT_EQ(trampoline, reinterpret_cast<void*>(0x1));
    EXPECT_FALSE(IsHooked(reinterpret_cast<const void*>(&ReplaceNothing)));
}

TEST_F(HookApiTest, HooksAndUnhooksKeepingTheOriginalCallable) {
    auto plain = Get<IntFn>("hk_plain");
    const auto before = Bytes(reinterpret_cast<void*>(plain), 32);
    void* trampoline = nullptr;
    ASSERT_TRUE(HookApi(TargetsPath, "hk_plain", reinterpret_cast<const void*>(&ReplacePlain), &trampoline));
    OriginalPlain = reinterpret_cast<IntFn>(trampoline);
    EXPECT_TRUE(IsHooked(reinterpret_cast<const void*>(&ReplacePlain)));
    EXPECT_EQ(plain(4), 12 + 1000);
    EXPECT_EQ(OriginalPlain(4), 12);
    EXPECT_NE(Bytes(reinterpret_cast<void*>(plain), 32), before);

    EXPECT_TRUE(UnhookApi(reinterpret_cast<const void*>(&ReplacePlain)));
    EXPECT_FALSE(IsHooked(reinterpret_cast<const void*>(&ReplacePlain)));
    EXPECT_EQ(plain(4), 12);
    EXPECT_EQ(Bytes(reinterpret_cast<void*>(plain), 32), before);
    EXPECT_FALSE(UnhookApi(reinterpret_cast<const void*>(&ReplacePlain))); // nothing left to remove
}

TEST_F(HookApiTest, InstallingTwiceLeavesOneHook) {
    auto plain = Get<IntFn>("hk_plain");
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_TRUE(HookApi(TargetsPath, "hk_plain", reinterpret_cast<const void*>(&ReplacePlain), &first));
    OriginalPlain = reinterpret_cast<IntFn>(first);
    ASSERT_TRUE(HookApi(TargetsPath, "hk_plain", reinterpret_cast<const void*>(&ReplacePlain), &second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(plain(1), 3 + 1000); // not hooked over itself
    EXPECT_TRUE(UnhookApi(reinterpret_cast<const void*>(&ReplacePlain)));
    EXPECT_EQ(plain(1), 3);
}

TEST_F(HookApiTest, RelocatesWhatRefersToItsOwnAddress) {
    struct Case {
        const char* name;
        const void* replacement;
        IntFn* original;
    };
    void* trampoline = nullptr;

    // RIP-relative load and lea: the trampoline must still reach the module's data.
    auto riprel = Get<LongFn>("hk_riprel");
    ASSERT_TRUE(
        HookApi(TargetsPath, "hk_riprel", reinterpret_cast<const void*>(&ReplaceRiprel), &trampoline));
    OriginalRiprel = reinterpret_cast<LongFn>(trampoline);
    EXPECT_EQ(OriginalRiprel(2), 42);
    EXPECT_EQ(riprel(2), 542);

    const Case cases[] = {
        {"hk_lea", reinterpret_cast<const void*>(&ReplaceLea), &OriginalLea},
        {"hk_branch", reinterpret_cast<const void*>(&ReplaceBranch), &OriginalBranch},
        {"hk_call", reinterpret_cast<const void*>(&ReplaceCall), &OriginalCall},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(HookApi(TargetsPath, c.name, c.replacement, &trampoline)) << c.name;
        *c.original = reinterpret_cast<IntFn>(trampoline);
    }
    auto lea = Get<IntFn>("hk_lea");
    EXPECT_EQ(OriginalLea(2), 30);
    EXPECT_EQ(lea(3), 41);
    // Both ways out of the relocated conditional jump.
    auto branch = Get<IntFn>("hk_branch");
    EXPECT_EQ(OriginalBranch(0), -1);
    EXPECT_EQ(OriginalBranch(5), 6);
    EXPECT_EQ(branch(0), -10);
    EXPECT_EQ(branch(5), 60);
    // A call as the first instruction returns into the trampoline and carries on.
    auto call = Get<IntFn>("hk_call");
    EXPECT_EQ(OriginalCall(20), 41);
    EXPECT_EQ(call(20), -41);

    EXPECT_TRUE(UnhookApi(nullptr)); // all of them
    EXPECT_EQ(riprel(2), 42);
    EXPECT_EQ(lea(3), 40);
    EXPECT_EQ(branch(0), -1);
    EXPECT_EQ(call(20), 41);
}

TEST_F(HookApiTest, RefusesWhatItCannotPatchSafely) {
    // Too short (the patch would run into the next function), undecodable (EVEX), and a loop
    // whose branch goes back into the replaced bytes: refused, the code left as it was.
    for (const char* name : {"hk_short", "hk_evex", "hk_loopback"}) {
        void* target = dlsym(module, name);
        ASSERT_NE(target, nullptr);
        const auto before = Bytes(target, 24);
        void* trampoline = nullptr;
        EXPECT_FALSE(HookApi(TargetsPath, name, reinterpret_cast<const void*>(&ReplaceNothing), &trampoline))
            << name;
        EXPECT_EQ(Bytes(target, 24), before) << name;
        EXPECT_FALSE(IsHooked(reinterpret_cast<const void*>(&ReplaceNothing)));
    }
    EXPECT_EQ(Get<IntFn>("hk_after_short")(0), 7);
    EXPECT_EQ(Get<IntFn>("hk_loopback")(3), 5);
}

TEST_F(HookApiTest, FarTrampolineUsesAnAbsoluteJumpAndRefusesRipRelativeCode) {
    // A trampoline near this test program is out of rel32 reach of the module's code.
    auto plain = Get<IntFn>("hk_plain");
    void* far = AllocateTrampoline(reinterpret_cast<const void*>(&ReplacePlain));
    ASSERT_NE(far, nullptr);
    auto distance = reinterpret_cast<std::intptr_t>(far) - reinterpret_cast<std::intptr_t>(plain);
    if (distance > -(std::intptr_t(1) << 31) && distance < (std::intptr_t(1) << 31)) {
        FreeTrampoline(far);
        GTEST_SKIP() << "module and program lie within 2 GiB of each other here";
    }
    const auto before = Bytes(reinterpret_cast<void*>(plain), 16);
    int length =
        BuildTrampoline(reinterpret_cast<void*>(plain), reinterpret_cast<const void*>(&ReplacePlain), far);
    ASSERT_EQ(length, 14);
    EXPECT_EQ(Bytes(reinterpret_cast<void*>(plain), 2), (std::vector<std::uint8_t>{0xFF, 0x25}));
    OriginalPlain = reinterpret_cast<IntFn>(TrampolineEntry(far));
    EXPECT_EQ(plain(2), 1006);
    EXPECT_EQ(OriginalPlain(2), 6);
    EXPECT_TRUE(RestoreTarget(reinterpret_cast<void*>(plain), far, length));
    EXPECT_EQ(Bytes(reinterpret_cast<void*>(plain), 16), before);
    FreeTrampoline(far);

    void* riprel = dlsym(module, "hk_riprel");
    void* far2 = AllocateTrampoline(reinterpret_cast<const void*>(&ReplacePlain));
    const auto riprelBefore = Bytes(riprel, 16);
    EXPECT_EQ(BuildTrampoline(riprel, reinterpret_cast<const void*>(&ReplaceRiprel), far2), -1);
    EXPECT_EQ(Bytes(riprel, 16), riprelBefore);
    FreeTrampoline(far2);
}

TEST_F(HookApiTest, HooksLaidOverEachOtherComeOffInOrder) {
    auto plain2 = Get<IntFn>("hk_plain2");
    void* trampoline = nullptr;
    ASSERT_TRUE(
        HookApi(TargetsPath, "hk_plain2", reinterpret_cast<const void*>(&ReplacePlain2), &trampoline));
    OriginalPlain2 = reinterpret_cast<IntFn>(trampoline);
    // The second hook relocates the first one's jump.
    ASSERT_TRUE(HookApi(TargetsPath, "hk_plain2", reinterpret_cast<const void*>(&ReplacePlain), &trampoline));
    OriginalPlain = reinterpret_cast<IntFn>(trampoline);
    EXPECT_EQ(plain2(1), 6 + 2000 + 1000);
    UnhookAll();
    EXPECT_EQ(plain2(1), 6);
}

// ---------------------------------------------------------------------------------------------
// The instruction decoder

TEST(X86Decoder, KnownEncodings) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        int length;
        X86Instruction::Flow kind;
        int dispOffset;
    };
    using F = X86Instruction;
    const Case cases[] = {
        {{0x55}, 1, F::Next, -1},                                        // push rbp
        {{0x48, 0x89, 0xE5}, 3, F::Next, -1},                            // mov rbp, rsp
        {{0xF3, 0x0F, 0x1E, 0xFA}, 4, F::Next, -1},                      // endbr64
        {{0x48, 0x83, 0xEC, 0x20}, 4, F::Next, -1},                      // sub rsp, 0x20
        {{0x48, 0x81, 0xEC, 0x00, 0x01, 0, 0}, 7, F::Next, -1},          // sub rsp, 0x100
        {{0x48, 0x8B, 0x05, 1, 2, 3, 4}, 7, F::Next, 3},                 // mov rax, [rip+x]
        {{0x48, 0x8D, 0x3D, 1, 2, 3, 4}, 7, F::Next, 3},                 // lea rdi, [rip+x]
        {{0xC7, 0x05, 1, 2, 3, 4, 5, 6, 7, 8}, 10, F::Next, 2},          // mov dword [rip+x], imm32
        {{0x66, 0xC7, 0x05, 1, 2, 3, 4, 5, 6}, 9, F::Next, 3},           // mov word [rip+x], imm16
        {{0x64, 0x48, 0x8B, 0x04, 0x25, 0x28, 0, 0, 0}, 9, F::Next, -1}, // mov rax, fs:0x28
        {{0x48, 0xB8, 1, 2, 3, 4, 5, 6, 7, 8}, 10, F::Next, -1},         // movabs rax, imm64
        {{0x41, 0x57}, 2, F::Next, -1},                                  // push r15
        {{0xC5, 0xF8, 0x77}, 3, F::Next, -1},                            // vzeroupper
        {{0xC5, 0xFD, 0x6F, 0x05, 1, 2, 3, 4}, 8, F::Next, 4},           // vmovdqa ymm0, [rip+x]
        {{0xC4, 0xE3, 0x7D, 0x18, 0xC1, 0x01}, 6, F::Next, -1},          // vinsertf128
        {{0x66, 0x0F, 0x3A, 0x0F, 0xC1, 0x08}, 6, F::Next, -1},          // palignr
        {{0xFF, 0x25, 1, 2, 3, 4}, 6, F::End, 2},                        // jmp [rip+x]
        {{0xFF, 0x15, 1, 2, 3, 4}, 6, F::Next, 2},                       // call [rip+x]
        {{0xFF, 0xE0}, 2, F::End, -1},                                   // jmp rax
        {{0xC3}, 1, F::End, -1},
        {{0x0F, 0x0B}, 2, F::End, -1}, // ud2
        {{0xE9, 1, 2, 3, 4}, 5, F::Jump, -1},
        {{0xEB, 0x10}, 2, F::Jump, -1},
        {{0x0F, 0x85, 1, 2, 3, 4}, 6, F::CondJump, -1},
        {{0x74, 0x05}, 2, F::CondJump, -1},
        {{0xE8, 1, 2, 3, 4}, 5, F::Call, -1},
        {{0xF6, 0x05, 1, 2, 3, 4, 0x80}, 7, F::Next, 2},     // test byte [rip+x], imm8
        {{0xF7, 0xD8}, 2, F::Next, -1},                      // neg eax (no immediate)
        {{0x0F, 0x1F, 0x84, 0, 0, 0, 0, 0}, 8, F::Next, -1}, // nop with SIB and disp32
        {{0x66, 0x2E, 0x0F, 0x1F, 0x84, 0, 0, 0, 0, 0}, 10, F::Next, -1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> code = c.bytes;
        code.resize(32, 0xCC);
        X86Instruction d = DecodeX86(code.data(), code.size());
        EXPECT_EQ(d.Length, c.length) << "first byte " << int(c.bytes[0]) << " size " << c.bytes.size();
        EXPECT_EQ(d.Kind, c.kind) << "first byte " << int(c.bytes[0]);
        EXPECT_EQ(d.DispOffset, c.dispOffset) << "first byte " << int(c.bytes[0]);
    }
    // Refused: EVEX, loop/jrcxz, xbegin, invalid in 64-bit mode, and a truncated instruction.
    const std::vector<std::vector<std::uint8_t>> refused = {
        {0x62, 0xF1, 0xFD, 0x48, 0xEF, 0xC0},
        {0xE3, 0x05},
        {0xE2, 0xFE},
        {0xC7, 0xF8, 0, 0, 0, 0},
        {0x06},
        {0x0F, 0x0F, 0xC1, 0x9E},
        {0x66, 0xE9, 1, 2},
    };
    for (const auto& bytes : refused)
        EXPECT_EQ(DecodeX86(bytes.data(), bytes.size() + (bytes[0] == 0x66 ? 0 : 8)).Length, 0)
            << int(bytes[0]);
    const std::uint8_t truncated[] = {0x48, 0x8B, 0x05, 1};
    EXPECT_EQ(DecodeX86(truncated, sizeof truncated).Length, 0);
}

namespace {

// objdump's reading of a whole library, one instruction per line, bytes included.
struct ObjdumpInstruction {
    std::vector<std::uint8_t> Bytes;
    std::string Text;
};

std::vector<ObjdumpInstruction> Disassemble(const std::string& file, std::size_t max) {
    std::vector<ObjdumpInstruction> out;
    std::string command = "objdump -d -w --insn-width=15 --no-addresses '" + file + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char line[1024];
    while (out.size() < max && fgets(line, sizeof line, pipe)) {
        // "\t55                   \tpush   %rbp"
        if (line[0] != '\t')
            continue;
        const char* bytesStart = line + 1;
        const char* tab = std::strchr(bytesStart, '\t');
        if (!tab)
            continue;
        ObjdumpInstruction insn;
        for (const char* p = bytesStart; p + 1 < tab; p += 3) {
            if (!std::isxdigit(static_cast<unsigned char>(p[0])) ||
                !std::isxdigit(static_cast<unsigned char>(p[1])))
                break;
            insn.Bytes.push_back(static_cast<std::uint8_t>(std::stoul(std::string(p, 2), nullptr, 16)));
        }
        insn.Text = tab + 1;
        if (!insn.Bytes.empty())
            out.push_back(std::move(insn));
    }
    pclose(pipe);
    return out;
}

std::string LibraryOf(const void* symbol) {
    Dl_info info{};
    return dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "";
}

} // namespace

// Every instruction the decoder accepts must have the length objdump gives it, and whatever
// refers to its own address (RIP-relative operand, relative branch) must be seen as such: a wrong
// length or a missed relocation would corrupt a hooked function. The C library brings hand-written
// SIMD code, the C++ library and this (sanitized) program what compilers emit.
TEST(X86Decoder, AgreesWithObjdump) {
    const std::pair<std::string, std::size_t> files[] = {
        {LibraryOf(reinterpret_cast<const void*>(&gnu_get_libc_version)), 600000},
        {LibraryOf(reinterpret_cast<const void*>(&std::terminate)), 100000},
        {"/proc/self/exe", 100000}};
    for (const auto& [file, limit] : files) {
        SCOPED_TRACE(file);
        ASSERT_FALSE(file.empty());
        auto instructions = Disassemble(file, limit);
        if (instructions.size() < 1000)
            GTEST_SKIP() << "objdump is not available";
        std::size_t decoded = 0, refusedPlain = 0;
        std::map<std::string, int> refusedSamples;
        for (const ObjdumpInstruction& insn : instructions) {
            if (insn.Text.find("(bad)") != std::string::npos)
                continue;
            std::vector<std::uint8_t> code = insn.Bytes;
            code.resize(code.size() + 16, 0x90);
            X86Instruction d = DecodeX86(code.data(), code.size());
            const std::string mnemonic = insn.Text.substr(0, insn.Text.find_first_of(" \n"));
            if (d.Length == 0) {
                std::size_t op = 0;
                while (op < insn.Bytes.size() && (insn.Bytes[op] & 0xF0) == 0x40)
                    ++op;
                if (op >= insn.Bytes.size() || insn.Bytes[op] != 0x62) { // AVX-512 is refused by design
                    ++refusedPlain;
                    refusedSamples.emplace(mnemonic, 0);
                }
                continue;
            }
            ++decoded;
            ASSERT_EQ(static_cast<std::size_t>(d.Length), insn.Bytes.size()) << insn.Text;
            const bool ripRelative = insn.Text.find("(%rip)") != std::string::npos;
            ASSERT_EQ(d.DispOffset >= 0, ripRelative) << insn.Text;
            // A direct branch names its target "<symbol>"; an indirect one has a '*' operand before that.
            const std::size_t symbol = insn.Text.find('<');
            const bool direct =
                symbol != std::string::npos && insn.Text.find('*') > symbol &&
                (mnemonic[0] == 'j' || mnemonic == "call" || mnemonic == "bnd" || mnemonic == "notrack");
            ASSERT_EQ(d.RelSize != 0, direct) << insn.Text;
        }
        // Refusals are safe but must stay rare outside AVX-512, or little could be hooked.
        std::string samples;
        for (const auto& [name, unused] : refusedSamples)
            samples += name + " ";
        EXPECT_LT(refusedPlain, decoded / 500 + 1) << "refused: " << samples;
        EXPECT_GT(decoded, 1000u);
        std::printf("%s: %zu decoded, %zu refused (%s)\n", file.c_str(), decoded, refusedPlain,
                    samples.c_str());
    }
}
