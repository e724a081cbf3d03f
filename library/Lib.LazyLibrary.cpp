/*
 * Wraps dlopen and dlsym, reporting a failed open or a missing symbol on stderr.
 */
#include "library/Lib.LazyLibrary.h"

#include <cstdio>

namespace kwo {

void* OpenLazyLibrary(const char* soname) {
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        std::fprintf(stderr, "%s could not be loaded: %s\n", soname, ::dlerror());
    return library;
}

bool ResolveLazySymbol(void* library, const char* name, void*& address) {
    address = library ? ::dlsym(library, name) : nullptr;
    // A null library gives false silently; only a symbol missing from an opened library is
    // printed.
    if (!address && library)
        std::fprintf(stderr, "a loaded library lacks %s, which this program needs\n", name);
    return address != nullptr;
}

} // namespace kwo
