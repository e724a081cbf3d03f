#pragma once
// Libraries only some runs need, opened the first time they are used instead of linked: a linked
// library is mapped and bound before the program's first line, at every start, whether it is used
// or not.
#include <dlfcn.h>

namespace kwo {

// Opens `soname` for the rest of the run with its symbols kept to itself (they never stand in for
// anyone else's); null, with the reason on stderr, when it cannot be opened.
void* OpenLazyLibrary(const char* soname);

// Looks `name` up in `library`; false, with the name on stderr, when it is missing.
bool ResolveLazySymbol(void* library, const char* name, void*& address);

template <class F> bool ResolveLazySymbol(void* library, const char* name, F*& function) {
    void* address = nullptr;
    const bool found = ResolveLazySymbol(library, name, address);
    function = reinterpret_cast<F*>(address);
    return found;
}

} // namespace kwo
