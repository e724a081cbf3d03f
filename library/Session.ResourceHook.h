#pragma once
// The resource-string hook: resource texts may be kept enciphered. A text loaded through
// LoadStringA that begins with the marker "__SEED__" is deciphered (SEED, mode 2 of DecryptData)
// under the resource key; everything else passes exactly as the loader gives it.

#include <string>

namespace kwo {

// Hooks LoadStringA (exported by the main program, platform/ResourceStrings.h) with
// LoadStringAHook and keeps `resourceKey` (gSession.ResourceKey: the 16 bytes DeriveKey gives) for
// deciphering. Call it from SessionInit while only the starting thread runs. Returns false when
// the hook cannot be installed; the start must then fail with "리소스 처리 불가.". Calling it again
// only replaces the key.
bool InstallResourceStringHook(const std::string& resourceKey);
// Takes the hook off again (also done by itself when the program ends).
bool RemoveResourceStringHook();

// The plain text inside a marked resource text is UTF-8, like the settings file and every other
// loaded text.
inline constexpr char ResourceCipherMarker[] = "__SEED__";

// The replacement for LoadStringA: same arguments and result.
int LoadStringAHook(void* instance, unsigned id, char* buffer, int bufferMax);

} // namespace kwo
