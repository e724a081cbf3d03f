#pragma once
// Inline hooks for x86-64 Linux: the first instructions of a function are replaced by a jump to a
// replacement, and a trampoline keeps the unhooked function callable. The engine decodes the
// instructions it moves and relocates what refers to its own address (RIP-relative operands,
// relative jumps and calls); anything it cannot decode or relocate is refused, never guessed.
//
// Code pages are never writable and executable at once: a patch makes the page read-write,
// writes, and puts the old protection back; trampolines are written read-write and then sealed
// read-execute. Hooks are meant to be installed and removed while no other thread runs the
// patched function.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kwo {

// What the engine needs to know about one instruction.
struct X86Instruction {
    enum Flow : std::uint8_t {
        Next,     // falls through
        Jump,     // jmp rel8/rel32
        CondJump, // jcc rel8/rel32
        Call,     // call rel32
        End,      // does not fall through: ret, int3, ud2, hlt, indirect jmp
    };
    int Length = 0; // 0: not decoded (unknown, invalid, or an encoding the engine refuses)
    Flow Kind = Next;
    int DispOffset = -1;        // offset of a RIP-relative disp32, -1 when there is none
    int RelOffset = -1;         // Jump/CondJump/Call: offset of the relative displacement
    int RelSize = 0;            // 1 or 4
    std::uint8_t Condition = 0; // CondJump: the condition code (0-15)
};

// Decodes the instruction at `code`, reading at most `available` bytes. Knows the general-purpose,
// x87, SSE and VEX encodings compilers emit; refuses EVEX, XOP, 3DNow!, loop/jrcxz, xbegin and
// anything invalid in 64-bit mode.
X86Instruction DecodeX86(const std::uint8_t* code, std::size_t available);

// Trampolines: one page each, placed within reach (+-2 GiB) of the target when the address space
// allows, so relocated RIP-relative operands keep working.
void* AllocateTrampoline(const void* nearTarget);
void FreeTrampoline(void* trampoline);
// Where the unhooked function's code starts inside a built trampoline.
void* TrampolineEntry(void* trampoline);

// Relocates the target's first instructions into `trampoline` (from AllocateTrampoline), adds the
// jump back, and patches the target with a jump to `replacement` (rel32 when it or the
// trampoline's relay reaches, else a 14-byte absolute jump). Returns the number of target bytes
// replaced, or -1 with the target untouched.
int BuildTrampoline(void* target, const void* replacement, void* trampoline);
// Puts back the target bytes BuildTrampoline replaced (kept in the trampoline page).
bool RestoreTarget(void* target, const void* trampoline, int relocatedLength);

// Hooks `functionName` of the module `moduleName` (a name or path for dlopen; empty: the main
// program, whose exported symbols are searched first). A module that is not loaded yet is loaded
// and freed again when the hook is removed. On success `trampoline` (may be null) receives the
// unhooked function's entry. Installing a replacement that is already installed changes nothing,
// hands back its trampoline and returns true.
bool HookApi(const std::string& moduleName, const std::string& functionName, const void* replacement,
             void** trampoline);
bool IsHooked(const void* replacement);
// Removes the hook whose replacement is `key`; nullptr removes all. Returns whether the (last)
// removal succeeded. A hook whose target cannot be restored stays installed (its trampoline is
// still in use) and gives false.
bool UnhookApi(const void* key);
// Removes every hook, newest first. Runs by itself when the program ends.
void UnhookAll();

} // namespace kwo
