/*
 * Hooks functions of the running x86-64 process by overwriting their first bytes with a jump to a
 * replacement. HookApi finds the symbol with dlopen and dlsym, reads /proc/self/maps once, and
 * allocates a trampoline page near the target. BuildTrampoline decodes whole instructions until
 * the patch fits, relocates them into the page followed by a jump back, saves the original bytes
 * there and writes the patch through kwo_hook_write. The trampoline's entry lets a replacement
 * call the original. A mutex-guarded list of HookRecords keeps each page, length and module
 * reference, so UnhookApi can restore the bytes, unmap the page and drop the reference.
 */
#include "library/Hook.Api.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The patch writer. While a code page is read-write it cannot run, so the code that writes into it
// must not live there nor call anything that might: it is a few instructions of its own, alone in
// a page of its own, that make the page writable, copy, and put the protection back through raw
// system calls.
//   int kwo_hook_write(void* page, size_t pageLength, int restoreProt, void* dst, const void* src, size_t n)
// returns 0, or the negative errno of the failing mprotect.
asm(R"(
    .section .text.kwo_hook_writer,"ax",@progbits
    .balign 4096
    .globl kwo_hook_writer_begin
    .hidden kwo_hook_writer_begin
kwo_hook_writer_begin:
    .globl kwo_hook_write
    .hidden kwo_hook_write
    .type kwo_hook_write,@function
kwo_hook_write:
    push %rbx
    push %r12
    push %rdi
    push %rsi
    mov %rdx, %rbx
    mov %rcx, %r12
    mov $10, %eax
    mov $3, %edx
    syscall
    test %rax, %rax
    jnz 1f
    mov %r12, %rdi
    mov %r8, %rsi
    mov %r9, %rcx
    rep movsb
    pop %rsi
    pop %rdi
    mov %rbx, %rdx
    mov $10, %eax
    syscall
    pop %r12
    pop %rbx
    ret
1:
    pop %rsi
    pop %rdi
    pop %r12
    pop %rbx
    ret
    .size kwo_hook_write, .-kwo_hook_write
    .balign 4096
    .globl kwo_hook_writer_end
    .hidden kwo_hook_writer_end
kwo_hook_writer_end:
    .previous
)");

extern "C" {
// Under the System V convention the six arguments arrive in rdi, rsi, rdx, rcx, r8 and r9. The
// assembly keeps page and length on the stack for the second mprotect, passes restoreProt as that
// call's protection, and returns the system call's result from rax.
int kwo_hook_write(void* page, std::size_t pageLength, int restoreProt, void* dst, const void* src,
                   std::size_t n);
// These labels bound the writer's page-aligned section, so WriteCode can refuse any write whose
// pages overlap it.
extern const char kwo_hook_writer_begin[];
extern const char kwo_hook_writer_end[];
}

namespace kwo {
namespace {

// Trampoline page layout: the relay (an absolute jump to the replacement, for targets the
// replacement is too far from), the target's original bytes, then the relocated code.
constexpr std::size_t RelayOffset = 0;
// The relay occupies bytes 0 to 15, enough for the 14-byte absolute jump that AppendAbsoluteJump
// emits.
constexpr std::size_t SavedOffset = 16;
// Bytes 16 to 63 hold at most 48 original bytes; BuildTrampoline refuses to cover more, and
// RestoreTarget refuses to restore more.
constexpr std::size_t SavedCapacity = 48;
constexpr std::size_t CodeOffset = 64;
// This is the largest rel32 distance; AllocateTrampoline keeps candidates two pages inside it.
constexpr std::int64_t Reach = std::numeric_limits<std::int32_t>::max();

std::size_t PageSize() {
    // Computed on the first call only, through a function-local static.
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::uintptr_t PageOf(std::uintptr_t address) {
    // Page sizes are powers of two, so the mask clears the offset bits; with 4096 bytes,
    // 0x7F1234567 becomes 0x7F1234000.
    return address & ~(PageSize() - 1);
}

// ---------------------------------------------------------------------------------------------
// Instruction decoding

X86Instruction Decode(const std::uint8_t* code, std::size_t available) {
    // Any instruction not understood returns this default; BuildTrampoline treats a zero Length as
    // refusal.
    const X86Instruction refused;
    X86Instruction r;
    // 15 bytes is the x86 limit for one instruction, and every read below goes through have()
    // against this limit.
    const std::size_t limit = std::min<std::size_t>(available, 15);
    std::size_t i = 0;
    bool opsize16 = false, addr32 = false, rexW = false, rex = false, legacy = false;
    auto have = [&](std::size_t n) { return i + n <= limit; };

    for (;;) {
        if (!have(1))
            return refused;
        std::uint8_t b = code[i];
        if (b == 0x66 || b == 0x67 || b == 0xF0 || b == 0xF2 || b == 0xF3 || b == 0x2E || b == 0x36 ||
            b == 0x3E || b == 0x26 || b == 0x64 || b == 0x65) {
            opsize16 |= b == 0x66;
            addr32 |= b == 0x67;
            legacy = true;
            rex = rexW = false; // a REX byte counts only right before the opcode
            ++i;
            continue;
        }
        // In 64-bit mode 0x40 to 0x4F are REX bytes; bit 0x08 (W) selects 64-bit operands, which
        // changes the immediate of B8 to BF.
        if ((b & 0xF0) == 0x40) {
            rex = true;
            rexW = (b & 0x08) != 0;
            ++i;
            continue;
        }
        break;
    }

    // With the 66 prefix an operand-sized immediate is two bytes; otherwise it is four, even under
    // REX.W.
    const std::size_t immZ = opsize16 ? 2 : 4;
    bool modrm = false;
    std::size_t imm = 0;
    int relSize = 0;
    std::uint8_t op = code[i++];
    // Decisions that need ModRM.reg are taken after it is read.
    enum class After { None, F6, F7, FF, C7, XopCheck } after = After::None;

    auto in = [](std::uint8_t v, std::initializer_list<std::uint8_t> set) {
        return std::find(set.begin(), set.end(), v) != set.end();
    };

    // C5 is the two-byte VEX form, with one payload byte and map 1 implied. C4 is the three-byte
    // form, whose first payload byte names the map in its low five bits; only maps 1 to 3 are
    // accepted.
    if (op == 0xC4 || op == 0xC5) {
        if (legacy || rex)
            return refused; // VEX after 66/F2/F3/REX is invalid
        int map = 1;
        if (op == 0xC5) {
            if (!have(2))
                return refused;
            i += 1;
        } else {
            if (!have(3))
                return refused;
            map = code[i] & 0x1F;
            i += 2;
            if (map < 1 || map > 3)
                return refused;
        }
        std::uint8_t vop = code[i++];
        modrm = !(map == 1 && vop == 0x77); // vzeroupper / vzeroall
        if (map == 3 || (map == 1 && (in(vop, {0x70, 0x71, 0x72, 0x73, 0xC2, 0xC4, 0xC5, 0xC6}))))
            imm = 1;
    } else if (op == 0x0F) {
        if (!have(1))
            return refused;
        std::uint8_t op2 = code[i++];
        // 0F 38 and 0F 3A lead three-byte opcodes whose third byte is skipped here; all of them
        // take ModRM, and the 0F 3A map also takes an imm8.
        if (op2 == 0x38 || op2 == 0x3A) {
            if (!have(1))
                return refused;
            ++i;
            modrm = true;
            imm = op2 == 0x3A ? 1 : 0;
        } else if (in(op2, {0x04, 0x0A, 0x0C, 0x0F, 0x24, 0x25, 0x26, 0x27, 0x36, 0x39, 0x3B, 0x3C, 0x3D,
                            0x3E, 0x3F, 0x7A, 0x7B, 0xA6, 0xA7})) {
            return refused; // invalid, or 3DNow!
        } else if (in(op2, {0x05, 0x06, 0x07, 0x08, 0x09, 0x0E, 0x30, 0x31, 0x32, 0x33,
                            0x34, 0x35, 0x37, 0x77, 0xA0, 0xA1, 0xA2, 0xA8, 0xA9, 0xAA}) ||
                   (op2 >= 0xC8 && op2 <= 0xCF)) {
            // no operands
        } else if (op2 == 0x0B) {
            r.Kind = X86Instruction::End; // ud2
        } else if (in(op2, {0x70, 0x71, 0x72, 0x73, 0xA4, 0xAC, 0xBA, 0xC2, 0xC4, 0xC5, 0xC6})) {
            modrm = true;
            imm = 1;
        } else if (op2 >= 0x80 && op2 <= 0x8F) {
            if (opsize16)
                return refused; // a 16-bit near branch is not portable
            r.Kind = X86Instruction::CondJump;
            // The condition nibble is kept so Relocate can re-emit the branch as 0F 8x, or invert
            // it with ^1.
            r.Condition = op2 & 0x0F;
            relSize = 4;
        } else {
            modrm = true;
            if (op2 == 0xFF) // ud0
                r.Kind = X86Instruction::End;
        }
    } else if (op < 0x40) {
        // The eight ALU operations: r/m forms, then AL/eAX with an immediate.
        if (in(op, {0x06, 0x07, 0x0E, 0x16, 0x17, 0x1E, 0x1F, 0x27, 0x2F, 0x37, 0x3F}))
            return refused;
        // Below 0x40 the low three bits choose the form: 4 is AL with an imm8 (3C cmp al,imm8 is 2
        // bytes) and 5 is eAX with an immZ (05 add eax,imm32 is 5 bytes).
        if ((op & 7) == 4)
            imm = 1;
        else if ((op & 7) == 5)
            imm = immZ;
        else
            modrm = true;
    } else if ((op >= 0x50 && op <= 0x5F) || (op >= 0x90 && op <= 0x99) ||
               in(op, {0x6C, 0x6D, 0x6E, 0x6F, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0xA4, 0xA5,
                       0xA6, 0xA7, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xC9, 0xD7, 0xEC,
                       0xED, 0xEE, 0xEF, 0xF1, 0xF5, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD})) {
        // no operands
    } else if (op >= 0x70 && op <= 0x7F) {
        r.Kind = X86Instruction::CondJump;
        r.Condition = op & 0x0F;
        relSize = 1;
    } else if (op >= 0xB0 && op <= 0xB7) {
        imm = 1;
    } else if (op >= 0xB8 && op <= 0xBF) {
        // With REX.W this is mov r64, imm64; 48 B8 plus eight bytes makes ten.
        imm = rexW ? 8 : immZ;
    } else if ((op >= 0xD8 && op <= 0xDF) || in(op, {0x63, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B,
                                                     0x8C, 0x8D, 0x8E, 0xD0, 0xD1, 0xD2, 0xD3, 0xFE})) {
        modrm = true;
    } else if (in(op, {0x6B, 0x80, 0x83, 0xC0, 0xC1, 0xC6})) {
        modrm = true;
        imm = 1;
    } else if (op == 0x69 || op == 0x81) {
        modrm = true;
        imm = immZ;
    } else if (in(op, {0x6A, 0xA8, 0xCD, 0xE4, 0xE5, 0xE6, 0xE7})) {
        imm = 1;
    } else if (op == 0x68 || op == 0xA9) {
        imm = immZ;
    } else if (op >= 0xA0 && op <= 0xA3) {
        // In 64-bit mode the moffs address is eight bytes, or four under the 67 prefix.
        imm = addr32 ? 4 : 8; // moffs
    } else if (op == 0xC8) {
        imm = 3; // enter
    } else if (in(op, {0xC3, 0xCB, 0xCC, 0xCF, 0xF4})) {
        r.Kind = X86Instruction::End; // ret, int3, iret, hlt
    } else if (op == 0xC2 || op == 0xCA) {
        r.Kind = X86Instruction::End; // ret imm16
        imm = 2;
    } else if (op == 0xE8 || op == 0xE9) {
        if (opsize16)
            return refused;
        r.Kind = op == 0xE8 ? X86Instruction::Call : X86Instruction::Jump;
        relSize = 4;
    } else if (op == 0xEB) {
        r.Kind = X86Instruction::Jump;
        relSize = 1;
    } else if (op == 0x8F || op == 0xC7 || op == 0xF6 || op == 0xF7 || op == 0xFF) {
        modrm = true;
        // These opcodes depend on ModRM.reg, so the decision is deferred until reg is known.
        after = op == 0x8F   ? After::XopCheck
                : op == 0xC7 ? After::C7
                : op == 0xF6 ? After::F6
                : op == 0xF7 ? After::F7
                             : After::FF;
        if (op == 0xC7)
            imm = immZ;
    } else {
        // 0x60-0x62 (EVEX), 0x82, 0x9A, 0xCE, 0xD4-0xD6, 0xE0-0xE3 (loop, jrcxz), 0xEA
        return refused;
    }

    if (modrm) {
        if (!have(1))
            return refused;
        std::uint8_t m = code[i++];
        // mod 3 names a register, so no SIB and no displacement follow.
        int mod = m >> 6, reg = (m >> 3) & 7, rm = m & 7;
        std::size_t disp = 0;
        if (mod != 3) {
            if (rm == 4) {
                if (!have(1))
                    return refused;
                std::uint8_t sib = code[i++];
                // A SIB byte with base 5 under mod 0 has a disp32 and no base register, so it is
                // not RIP-relative.
                if (mod == 0 && (sib & 7) == 5)
                    disp = 4;
            }
            // mod 0 with rm 5 is RIP-relative in 64-bit mode; its offset is recorded so Relocate
            // can re-aim the disp32.
            if (mod == 0 && rm == 5) {
                r.DispOffset = static_cast<int>(i);
                disp = 4;
            } else if (mod == 1) {
                disp = 1;
            } else if (mod == 2) {
                disp = 4;
            }
        }
        if (!have(disp))
            return refused;
        i += disp;
        switch (after) {
        case After::F6:
            // F6 /0 and /1 are test r/m8, imm8; the other reg values take no immediate.
            if (reg < 2)
                imm = 1;
            break;
        case After::F7:
            if (reg < 2)
                imm = immZ;
            break;
        case After::FF:
            if (reg == 7)
                return refused;
            // FF /4 and /5 are indirect jumps, so execution never falls through to the next byte;
            // FF /2 is an indirect call and continues.
            if (reg == 4 || reg == 5)
                r.Kind = X86Instruction::End;
            break;
        case After::C7:
            if (mod == 3 && reg == 7)
                return refused; // xbegin: a relative target in disguise
            break;
        case After::XopCheck:
            if (reg != 0)
                return refused;
            break;
        case After::None:
            break;
        }
    }
    // The branch displacement is the last field, so it is counted as the immediate; for 74 10,
    // RelOffset is 1 and Length is 2.
    if (relSize) {
        r.RelOffset = static_cast<int>(i);
        r.RelSize = relSize;
        imm = static_cast<std::size_t>(relSize);
    }
    if (!have(imm))
        return refused;
    i += imm;
    // For example, 48 8B 05 followed by disp32 (mov rax,[rip+disp]) gives Length 7 with DispOffset
    // 3.
    r.Length = static_cast<int>(i);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Memory

struct Mapping {
    // A half-open range [Start, End), as /proc/self/maps prints it.
    std::uintptr_t Start = 0, End = 0;
    int Prot = 0;
};

// Read once for each hook: parsed by hand, since a stream per line cost the start about a
// millisecond for each reading.
std::vector<Mapping> ReadMappings() {
    std::vector<Mapping> maps;
    std::ifstream in("/proc/self/maps");
    // The whole file is read at once, and lines are then split without further allocation.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view rest(text);
    while (!rest.empty()) {
        const std::size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        // "start-end perms ..."
        Mapping m;
        const char* p = line.data();
        const char* end = p + line.size();
        auto [afterStart, e1] = std::from_chars(p, end, m.Start, 16);
        if (e1 != std::errc() || afterStart == end || *afterStart != '-')
            continue;
        auto [afterEnd, e2] = std::from_chars(afterStart + 1, end, m.End, 16);
        // At least four characters must follow the end address, the space and the three permission
        // letters, so perms[0] to perms[2] are in range.
        if (e2 != std::errc() || end - afterEnd < 4 || *afterEnd != ' ')
            continue;
        const char* perms = afterEnd + 1;
        m.Prot = (perms[0] == 'r' ? PROT_READ : 0) | (perms[1] == 'w' ? PROT_WRITE : 0) |
                 (perms[2] == 'x' ? PROT_EXEC : 0);
        maps.push_back(m);
    }
    // Sorting by Start lets AllocateTrampoline walk the gaps between mappings in address order.
    std::sort(maps.begin(), maps.end(), [](const Mapping& a, const Mapping& b) { return a.Start < b.Start; });
    return maps;
}

const Mapping* MappingOf(const std::vector<Mapping>& maps, std::uintptr_t address) {
    for (const Mapping& m : maps)
        if (address >= m.Start && address < m.End)
            return &m;
    return nullptr;
}

bool Fits32(std::int64_t value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

// Relative branch fields count from the end of the instruction, so callers pass at + 5 or at + 6
// as `from`.
std::int64_t Distance(std::uintptr_t from, std::uintptr_t to) {
    return static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from);
}

// Writes `n` bytes of code at `dst` with the page(s) writable only meanwhile. Refuses memory that
// is not mapped in one piece, and the writer's own page.
bool WriteCode(void* dst, const void* src, std::size_t n, const std::vector<Mapping>& maps) {
    auto at = reinterpret_cast<std::uintptr_t>(dst);
    const Mapping* m = MappingOf(maps, at);
    // The whole range must lie within one mapping, because the mapping's protection is the one
    // restored afterwards.
    if (!m || at + n > m->End)
        return false;
    // last is the exclusive end of the last page touched; with at 0x1FFE, n 5 and 4096-byte pages,
    // bytes 0x1000 to 0x2FFF are made writable.
    std::uintptr_t first = PageOf(at), last = PageOf(at + n - 1) + PageSize();
    auto writerBegin = reinterpret_cast<std::uintptr_t>(kwo_hook_writer_begin);
    auto writerEnd = reinterpret_cast<std::uintptr_t>(kwo_hook_writer_end);
    // Half-open overlap test against the writer's own page: making that page writable would stop
    // the writer itself from running.
    if (first < writerEnd && writerBegin < last)
        return false;
    // The pages get the mapping's protection back as maps recorded it.
    return kwo_hook_write(reinterpret_cast<void*>(first), last - first, m->Prot, dst, src, n) == 0;
}

bool WriteCode(void* dst, const void* src, std::size_t n) {
    // Rereads the mappings; RestoreTarget uses this overload.
    return WriteCode(dst, src, n, ReadMappings());
}

// Appends the relocated form of one instruction that sat at `from`, to run at `to`.
bool Relocate(const std::uint8_t* insn, const X86Instruction& d, std::uintptr_t from, std::uintptr_t to,
              std::vector<std::uint8_t>& out, std::uintptr_t& branchTarget) {
    auto put32 = [&](std::int64_t v) {
        std::int32_t x = static_cast<std::int32_t>(v);
        std::uint8_t b[4];
        std::memcpy(b, &x, 4);
        out.insert(out.end(), b, b + 4);
    };
    auto put64 = [&](std::uint64_t v) {
        std::uint8_t b[8];
        std::memcpy(b, &v, 8);
        out.insert(out.end(), b, b + 8);
    };
    branchTarget = 0;
    // Without a branch the bytes are copied unchanged. A RIP-relative displacement is then shifted
    // by from - to: disp 0x100 moved from 0x1000 to 0x5000 becomes 0x100 + 0x1000 - 0x5000 =
    // -0x3F00.
    if (d.RelSize == 0) {
        std::size_t at = out.size();
        out.insert(out.end(), insn, insn + d.Length);
        if (d.DispOffset >= 0) {
            std::int32_t disp;
            std::memcpy(&disp, insn + d.DispOffset, 4);
            std::int64_t moved = disp + Distance(to, from);
            if (!Fits32(moved))
                return false;
            std::int32_t nd = static_cast<std::int32_t>(moved);
            std::memcpy(out.data() + at + d.DispOffset, &nd, 4);
        }
        return true;
    }
    std::int64_t rel;
    if (d.RelSize == 1) {
        rel = static_cast<std::int8_t>(insn[d.RelOffset]);
    } else {
        std::int32_t r32;
        std::memcpy(&r32, insn + d.RelOffset, 4);
        rel = r32;
    }
    // The destination is taken from the original address and length, before any re-encoding.
    const std::uintptr_t dest =
        from + static_cast<std::uintptr_t>(d.Length) + static_cast<std::uintptr_t>(rel);
    branchTarget = dest;
    switch (d.Kind) {
    case X86Instruction::Jump:
        // Short and near jumps alike become E9 rel32 when it reaches, otherwise FF 25 with a
        // 64-bit address.
        if (Fits32(Distance(to + 5, dest))) {
            out.push_back(0xE9);
            put32(Distance(to + 5, dest));
        } else {
            out.insert(out.end(), {0xFF, 0x25, 0, 0, 0, 0});
            put64(dest);
        }
        return true;
    case X86Instruction::CondJump:
        if (Fits32(Distance(to + 6, dest))) {
            out.insert(out.end(), {0x0F, static_cast<std::uint8_t>(0x80 | d.Condition)});
            put32(Distance(to + 6, dest));
        } else {
            // the opposite condition skips an absolute jump
            out.insert(out.end(),
                       {static_cast<std::uint8_t>(0x70 | (d.Condition ^ 1)), 14, 0xFF, 0x25, 0, 0, 0, 0});
            put64(dest);
        }
        return true;
    case X86Instruction::Call:
        if (Fits32(Distance(to + 5, dest))) {
            out.push_back(0xE8);
            put32(Distance(to + 5, dest));
        } else {
            // call [rip+2]; jmp over the address; the address
            out.insert(out.end(), {0xFF, 0x15, 2, 0, 0, 0, 0xEB, 8});
            put64(dest);
        }
        return true;
    // Any other kind with a relative field is refused.
    default:
        return false;
    }
}

// jmp [rip+0] followed by the address: 14 bytes that reach anywhere.
void AppendAbsoluteJump(std::vector<std::uint8_t>& out, std::uintptr_t dest) {
    // The jump reads its 64-bit destination from the eight bytes directly after itself.
    std::uint64_t abs = dest;
    out.insert(out.end(), {0xFF, 0x25, 0, 0, 0, 0});
    const auto* b = reinterpret_cast<const std::uint8_t*>(&abs);
    out.insert(out.end(), b, b + 8);
}

// A jump placed at `at`: rel32 when it reaches, else absolute.
void AppendJump(std::vector<std::uint8_t>& out, std::uintptr_t at, std::uintptr_t dest) {
    if (!Fits32(Distance(at + 5, dest))) {
        AppendAbsoluteJump(out, dest);
        return;
    }
    std::int32_t rel = static_cast<std::int32_t>(Distance(at + 5, dest));
    out.push_back(0xE9);
    const auto* b = reinterpret_cast<const std::uint8_t*>(&rel);
    out.insert(out.end(), b, b + 4);
}

// ---------------------------------------------------------------------------------------------
// Hook list

struct HookRecord {
    std::string FunctionName;
    void* Trampoline = nullptr; // the page
    void* Target = nullptr;
    const void* Replacement = nullptr;
    int RelocatedLength = 0;
    // The handle from dlopen in HookApi; Remove releases it with dlclose.
    void* Module = nullptr; // our reference, held while the module is patched
};

// The target is restored before the page is unmapped; if restoring fails, the page stays mapped,
// because the patched bytes may still jump into it.
bool Remove(HookRecord& h) {
    if (!RestoreTarget(h.Target, h.Trampoline, h.RelocatedLength))
        return false;
    FreeTrampoline(h.Trampoline);
    if (h.Module)
        dlclose(h.Module);
    return true;
}

struct HookList {
    std::recursive_mutex Lock;
    std::vector<HookRecord> Hooks;

    // At static destruction the remaining hooks are taken off newest first; the record is dropped
    // even when Remove fails.
    ~HookList() {
        std::lock_guard guard(Lock);
        while (!Hooks.empty()) {
            Remove(Hooks.back());
            Hooks.pop_back();
        }
    }
};

HookList& Hooks() {
    // Built on first use, and destroyed at exit, which unhooks whatever is left.
    static HookList list;
    return list;
}

} // namespace

X86Instruction DecodeX86(const std::uint8_t* code, std::size_t available) {
    return Decode(code, available);
}

namespace {

// The mappings are read once for a hook and handed on: reading them costs the kernel a walk of
// every mapping of the process, and the program hooks while it starts. The trampoline's own new
// mapping changes nothing that building and writing the hook look at (the target's mapping).
void* AllocateTrampoline(const void* nearTarget, const std::vector<Mapping>& maps) {
    const std::size_t page = PageSize();
    const auto want = PageOf(reinterpret_cast<std::uintptr_t>(nearTarget));
    // Free gaps of the address space, tried nearest first, each within reach of the target.
    std::vector<std::uintptr_t> candidates;
    // The search starts at 0x10000, so the lowest 64 KiB are never tried.
    std::uintptr_t previousEnd = 0x10000;
    auto consider = [&](std::uintptr_t gapStart, std::uintptr_t gapEnd) {
        if (gapEnd <= gapStart || gapEnd - gapStart < page)
            return;
        // Takes the page in the gap nearest the target: a gap [0x10000000, 0x20000000) with want
        // 0x30000000 gives 0x1FFFF000.
        std::uintptr_t c = std::clamp(want, gapStart, gapEnd - page);
        if (std::abs(Distance(want, c)) < Reach - static_cast<std::int64_t>(2 * page))
            candidates.push_back(c);
    };
    for (const Mapping& m : maps) {
        consider(previousEnd, PageOf(m.Start));
        // max keeps previousEnd from going backwards if mappings overlap.
        previousEnd = std::max(previousEnd, m.End);
    }
    consider(previousEnd, std::uintptr_t(0x7FFFFFFFF000));
    std::sort(candidates.begin(), candidates.end(), [&](std::uintptr_t a, std::uintptr_t b) {
        return std::abs(Distance(want, a)) < std::abs(Distance(want, b));
    });
    void* block = nullptr;
    // At most 16 gaps are tried. MAP_FIXED_NOREPLACE fails instead of replacing a mapping made
    // after maps was read.
    for (std::size_t n = 0; n < candidates.size() && n < 16 && !block; ++n) {
        void* p = mmap(reinterpret_cast<void*>(candidates[n]), page, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED)
            continue;
        if (p != reinterpret_cast<void*>(candidates[n])) { // a kernel that ignores the flag
            munmap(p, page);
            continue;
        }
        block = p;
    }
    if (!block) {
        // Far away: relocating RIP-relative operands will then be refused, plain code still hooks.
        void* p = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        block = p;
    }
    // Every unused byte is int3 (0xCC), so a stray jump into the page traps.
    std::memset(block, 0xCC, page);
    return block;
}

int BuildTrampoline(void* target, const void* replacement, void* trampoline,
                    const std::vector<Mapping>& maps) {
    const auto page = reinterpret_cast<std::uintptr_t>(trampoline);
    const auto at = reinterpret_cast<std::uintptr_t>(target);
    const auto to = reinterpret_cast<std::uintptr_t>(replacement);
    if (!target || !replacement || !trampoline || page != PageOf(page))
        return -1;
    // The page is writable only while it is filled and becomes read-execute before the target is
    // patched.
    if (mprotect(trampoline, PageSize(), PROT_READ | PROT_WRITE) != 0)
        return -1;

    const Mapping* m = MappingOf(maps, at);
    if (!m || !(m->Prot & PROT_READ))
        return -1;
    // Decoding reads at most 64 bytes and never past the end of the target's mapping.
    const std::size_t available = std::min<std::size_t>(m->End - at, 64);
    const auto* code = static_cast<const std::uint8_t*>(target);

    // The patch: a rel32 jump to the replacement, or to the relay, or an absolute jump.
    const std::uintptr_t relay = page + RelayOffset;
    bool useRelay = false;
    std::size_t patchLength = 5;
    // There are three choices: a rel32 jump straight to the replacement; a rel32 jump to the relay
    // in the nearby trampoline, which jumps on absolutely; or, when neither reaches, a 14-byte
    // absolute patch.
    if (!Fits32(Distance(at + 5, to))) {
        if (Fits32(Distance(at + 5, relay)))
            useRelay = true;
        else
            patchLength = 14;
    }

    const std::uintptr_t entry = page + CodeOffset;
    std::vector<std::uint8_t> out;
    std::vector<std::uintptr_t> branchTargets;
    std::size_t covered = 0;
    bool fallsThrough = true;
    // Whole instructions are taken until the patch fits; for a 5-byte patch, push rbp (1), mov
    // rbp,rsp (3) and sub rsp,0x20 (4) cover 8 bytes.
    while (covered < patchLength) {
        if (!fallsThrough)
            return -1; // the function ends before the patch would: too short to hook
        X86Instruction d = Decode(code + covered, available - covered);
        if (d.Length == 0)
            return -1;
        std::uintptr_t branchTarget = 0;
        // Each instruction is placed at its final address, entry + out.size(), so its new
        // displacements are correct.
        if (!Relocate(code + covered, d, at + covered, entry + out.size(), out, branchTarget))
            return -1;
        if (branchTarget)
            branchTargets.push_back(branchTarget);
        covered += static_cast<std::size_t>(d.Length);
        // After a ret, an unconditional jump or ud2, the next bytes may not belong to this
        // function, so copying past them is refused.
        fallsThrough = d.Kind != X86Instruction::End && d.Kind != X86Instruction::Jump;
    }
    if (covered > SavedCapacity)
        return -1;
    // A branch back into the bytes being replaced would land in the patch.
    for (std::uintptr_t t : branchTargets)
        if (t >= at && t < at + covered)
            return -1;
    // A jump back to the first byte that was not copied continues the original function.
    if (fallsThrough)
        AppendJump(out, entry + out.size(), at + covered);
    // Re-encoding can grow the code (a 2-byte jcc can become 16 bytes), so the size is checked
    // against the page.
    if (CodeOffset + out.size() > PageSize())
        return -1;

    auto* base = static_cast<std::uint8_t*>(trampoline);
    std::memcpy(base + CodeOffset, out.data(), out.size());
    // The original bytes are saved for RestoreTarget.
    std::memcpy(base + SavedOffset, code, covered);
    if (useRelay) {
        std::vector<std::uint8_t> jump;
        AppendAbsoluteJump(jump, to);
        std::memcpy(base + RelayOffset, jump.data(), jump.size());
    }
    // The trampoline is complete and executable before the target is patched, so a thread entering
    // the patched target finds a finished trampoline.
    if (mprotect(trampoline, PageSize(), PROT_READ | PROT_EXEC) != 0)
        return -1;

    std::vector<std::uint8_t> patch;
    if (patchLength == 14) {
        AppendAbsoluteJump(patch, to);
    } else {
        AppendJump(patch, at, useRelay ? relay : to);
    }
    patch.resize(covered, 0xCC); // the rest of the replaced instructions must never run
    if (!WriteCode(target, patch.data(), patch.size(), maps))
        return -1;
    // The covered length becomes the record's RelocatedLength and is what RestoreTarget copies
    // back.
    return static_cast<int>(covered);
}

} // namespace

void* AllocateTrampoline(const void* nearTarget) {
    return AllocateTrampoline(nearTarget, ReadMappings());
}

// Expects a page from AllocateTrampoline; null is ignored.
void FreeTrampoline(void* trampoline) {
    if (trampoline)
        munmap(trampoline, PageSize());
}

// The relocated original code; calling here runs the original function.
void* TrampolineEntry(void* trampoline) {
    return static_cast<std::uint8_t*>(trampoline) + CodeOffset;
}

int BuildTrampoline(void* target, const void* replacement, void* trampoline) {
    return BuildTrampoline(target, replacement, trampoline, ReadMappings());
}

// The length is bounded by SavedCapacity so the copy stays inside the saved area.
bool RestoreTarget(void* target, const void* trampoline, int relocatedLength) {
    if (!target || !trampoline || relocatedLength <= 0 ||
        static_cast<std::size_t>(relocatedLength) > SavedCapacity)
        return false;
    return WriteCode(target, static_cast<const std::uint8_t*>(trampoline) + SavedOffset,
                     static_cast<std::size_t>(relocatedLength));
}

bool HookApi(const std::string& moduleName, const std::string& functionName, const void* replacement,
             void** trampoline) {
    HookList& list = Hooks();
    std::lock_guard guard(list.Lock);
    // Records are keyed by replacement: a replacement already in use returns its existing
    // trampoline, even for another module or function name.
    for (HookRecord& h : list.Hooks) {
        if (h.Replacement == replacement) {
            if (trampoline)
                *trampoline = TrampolineEntry(h.Trampoline);
            return true;
        }
    }
    if (!replacement || functionName.empty())
        return false;

    // Our own reference keeps the module mapped for as long as its code is patched.
    void* module = moduleName.empty() ? dlopen(nullptr, RTLD_LAZY) : dlopen(moduleName.c_str(), RTLD_LAZY);
    if (!module)
        return false;
    void* target = dlsym(module, functionName.c_str());
    if (!target) {
        dlclose(module);
        return false;
    }
    const std::vector<Mapping> maps = ReadMappings();
    void* page = AllocateTrampoline(target, maps);
    int length = page ? BuildTrampoline(target, replacement, page, maps) : -1;
    // On failure the page is unmapped and the module reference dropped.
    if (length <= 0) {
        FreeTrampoline(page);
        dlclose(module);
        return false;
    }
    list.Hooks.push_back({functionName, page, target, replacement, length, module});
    if (trampoline)
        *trampoline = TrampolineEntry(page);
    return true;
}

bool IsHooked(const void* replacement) {
    HookList& list = Hooks();
    std::lock_guard guard(list.Lock);
    return std::any_of(list.Hooks.begin(), list.Hooks.end(),
                       [&](const HookRecord& h) { return h.Replacement == replacement; });
}

bool UnhookApi(const void* key) {
    HookList& list = Hooks();
    std::lock_guard guard(list.Lock);
    bool result = false;
    // Newest first, so a hook laid over another is taken off before the one beneath it.
    for (std::size_t n = list.Hooks.size(); n-- > 0;) {
        // A null key matches every record; with a key only the newest match is tried, and the loop
        // stops there.
        if (key && list.Hooks[n].Replacement != key)
            continue;
        // A failed Remove keeps its record. With a null key the result reflects only the last
        // (oldest) record tried.
        result = Remove(list.Hooks[n]);
        if (result)
            list.Hooks.erase(list.Hooks.begin() + static_cast<std::ptrdiff_t>(n));
        if (key)
            break;
    }
    return result;
}

void UnhookAll() {
    // The null key takes off every hook, newest first.
    UnhookApi(nullptr);
}

} // namespace kwo
