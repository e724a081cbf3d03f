#pragma once
// The program's string resources: a process-wide table id -> text behind a loader with the
// semantics of LoadStringA. The session fills the table from its settings; the resource-string hook
// hooks LoadStringA itself, so every text loaded through it passes the hook.
//
// Texts are held in the program's inner form, UTF-8; counts and buffer sizes are in bytes, and a
// text cut to fit a buffer never ends inside a character.
#include <string>

namespace kwo {

void SetResourceString(unsigned id, std::string text);
void ClearResourceStrings();

// Copies `text` into `buffer` as LoadStringA would: at most bufferMax - 1 bytes (never half a
// character), then a zero byte; returns the bytes copied. Nothing is written when buffer is null or
// bufferMax is below 1.
int CopyResourceText(const std::string& text, char* buffer, int bufferMax);

} // namespace kwo

// Loads the text of `id` into `buffer`; returns the bytes copied, 0 (and an empty buffer) for an
// unknown id. `instance` is accepted for the original signature and not used. Exported from the
// executables under this exact name, so the hook engine finds it with dlsym.
extern "C" __attribute__((visibility("default"), noinline)) int LoadStringA(void* instance, unsigned id,
                                                                            char* buffer, int bufferMax);
