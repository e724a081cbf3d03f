// A customer workbook is whatever file the user picks. Whatever its bytes: the readers either give
// a sheet or refuse it with a workbook error, and never crash, hang or leak the file. The readers
// run here, in the fuzzing process itself, so the sanitizers see every fault of theirs and of the
// libraries under them.
//
// libfreexl has faults of its own, which is why the program reads an .xls only in a reading
// process of its own (WorkbookReading.cpp), where a fault ends that process and the file is refused
// as damaged: its code-page conversion hands iconv lengths taken from the file and reads past its
// buffers (seed overread.xls), some damaged files make it leak (seed freexl_leak.xls), and some
// make it read unmapped memory (seed freexl_crash.xls) or free a pointer it made up (seed
// freexl_free.xls). Those faults of the library are set aside
// here, so that the fuzzer goes on to the faults of the readers themselves.
//
// A fault jumped out of leaves what the library held: its blocks, its open file and its code-page
// converters, which a run of such inputs piles up until the fuzzer stops for memory or files. And
// as the library reads past its cell table into the heap around it, its cleanup can free a pointer
// of an earlier input's, freed long ago. So the library's allocator, file and converter calls go
// through this target, which keeps what the library holds, ends all of it after each input, and
// lets a free of a block the library does not hold go by.
#include "messaging/workbook/Workbook.h"
#include "messaging/workbook/WorkbookLibraries.h"

#include <dlfcn.h>
#include <elf.h>
#include <execinfo.h>
#include <iconv.h>
#include <link.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" const char* __asan_default_suppressions() {
    return "interceptor_via_lib:libfreexl.so\n";
}
// An input libfreexl faults on is left by a jump out of the library: what the library holds is
// lost with it (matched by the library's file, which needs no symbolizer). The readers hold
// nothing of their own on that road: the sheet is this function's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfreexl.so\n";
}

namespace {

sigjmp_buf gLibraryFault;
volatile sig_atomic_t gReading = 0;
struct sigaction gPrevious[2];

bool InLibFreeXl(const void* pc) {
    Dl_info info{};
    return ::dladdr(pc, &info) && info.dli_fname && std::strstr(info.dli_fname, "libfreexl");
}

// Whether the fault came from libfreexl: its instruction lies there, or a call the library made
// (a free() of a pointer it made up) is on the stack.
bool FaultOfLibFreeXl(void* context) {
#if defined(__x86_64__)
    const auto* machine = static_cast<const ucontext_t*>(context);
    if (InLibFreeXl(reinterpret_cast<const void*>(machine->uc_mcontext.gregs[REG_RIP])))
        return true;
#endif
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    for (int i = 0; i < count; ++i)
        if (InLibFreeXl(frames[i]))
            return true;
    return false;
}

// A fault of libfreexl ends this input; any other goes to the handler that was there before (the
// sanitizer's or the fuzzer's), which reports it.
void OnFault(int signal, siginfo_t* info, void* context) {
    if (gReading && FaultOfLibFreeXl(context))
        siglongjmp(gLibraryFault, 1);
    const struct sigaction& previous = gPrevious[signal == SIGSEGV ? 0 : 1];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
    }
}

// What the library holds: its blocks in a table outside the heap, searched by linear probing (a full
// table records no more, which leaves a block behind rather than lose track of one), its files and
// converters in short lists.
constexpr std::size_t kTableSize = std::size_t{1} << 19;
void* gBlocks[kTableSize];
std::size_t gBlockCount = 0;
constexpr std::size_t kHandles = 16;
FILE* gFiles[kHandles];
iconv_t gConverters[kHandles];

std::size_t Slot(const void* block) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(block) >> 4) * 0x9E3779B97F4A7C15ull) &
           (kTableSize - 1);
}

bool Record(void* block) {
    if (gBlockCount + 1 >= kTableSize / 2)
        return false;
    std::size_t i = Slot(block);
    while (gBlocks[i])
        i = (i + 1) & (kTableSize - 1);
    gBlocks[i] = block;
    ++gBlockCount;
    return true;
}

bool Forget(const void* block) {
    std::size_t i = Slot(block);
    while (gBlocks[i] && gBlocks[i] != block)
        i = (i + 1) & (kTableSize - 1);
    if (!gBlocks[i])
        return false;
    gBlocks[i] = nullptr;
    --gBlockCount;
    // The entries after it in its run move back, so that each stays reachable from its own slot.
    for (std::size_t j = (i + 1) & (kTableSize - 1); gBlocks[j]; j = (j + 1) & (kTableSize - 1)) {
        const std::size_t home = Slot(gBlocks[j]);
        if (i <= j ? (i < home && home <= j) : (i < home || home <= j))
            continue;
        gBlocks[i] = gBlocks[j];
        gBlocks[j] = nullptr;
        i = j;
    }
    return true;
}

template <typename T> void Keep(T (&list)[kHandles], T handle) {
    for (T& kept : list)
        if (!kept) {
            kept = handle;
            return;
        }
}

template <typename T> bool Release(T (&list)[kHandles], T handle) {
    for (T& kept : list)
        if (kept == handle) {
            kept = T{};
            return true;
        }
    return false;
}

void* LibraryMalloc(std::size_t size) {
    void* block = std::malloc(size);
    if (block && !Record(block)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void LibraryFree(void* block) {
    if (block && Forget(block))
        std::free(block);
}

FILE* LibraryFopen(const char* path, const char* mode) {
    FILE* file = std::fopen(path, mode);
    if (file)
        Keep(gFiles, file);
    return file;
}

int LibraryFclose(FILE* file) {
    return Release(gFiles, file) ? std::fclose(file) : EOF;
}

iconv_t LibraryIconvOpen(const char* to, const char* from) {
    iconv_t converter = ::iconv_open(to, from);
    if (converter != reinterpret_cast<iconv_t>(-1))
        Keep(gConverters, converter);
    return converter;
}

int LibraryIconvClose(iconv_t converter) {
    return Release(gConverters, converter) ? ::iconv_close(converter) : -1;
}

// Ends what the library still holds once an input is over.
void EndWhatTheLibraryHolds() {
    for (void*& block : gBlocks)
        if (block) {
            std::free(block);
            block = nullptr;
        }
    gBlockCount = 0;
    for (FILE*& file : gFiles)
        if (file) {
            std::fclose(file);
            file = nullptr;
        }
    for (iconv_t& converter : gConverters)
        if (converter) {
            ::iconv_close(converter);
            converter = iconv_t{};
        }
}

// Points the library's calls of these functions at the ones above: their slots in its table of
// imported functions are written over (made writable for it, as the loader bound them all at load
// and then sealed the table).
bool RouteLibraryCalls() {
#if defined(__x86_64__)
    struct TObject {
        ElfW(Addr) Base = 0;
        const ElfW(Dyn) * Dynamic = nullptr;
    } object;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libfreexl"))
                return 0;
            auto* o = static_cast<TObject*>(data);
            o->Base = info->dlpi_addr;
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_DYNAMIC)
                    o->Dynamic =
                        reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1;
        },
        &object);
    if (!object.Dynamic)
        return false;
    // The loader may have turned the table's addresses into absolute ones already.
    const auto at = [&](ElfW(Addr) address) {
        return address < object.Base ? address + object.Base : address;
    };
    const ElfW(Rela)* relocations = nullptr;
    std::size_t relocationBytes = 0;
    const ElfW(Sym)* symbols = nullptr;
    const char* names = nullptr;
    for (const ElfW(Dyn)* d = object.Dynamic; d->d_tag != DT_NULL; ++d) {
        if (d->d_tag == DT_JMPREL)
            relocations = reinterpret_cast<const ElfW(Rela)*>(at(d->d_un.d_ptr));
        else if (d->d_tag == DT_PLTRELSZ)
            relocationBytes = d->d_un.d_val;
        else if (d->d_tag == DT_SYMTAB)
            symbols = reinterpret_cast<const ElfW(Sym)*>(at(d->d_un.d_ptr));
        else if (d->d_tag == DT_STRTAB)
            names = reinterpret_cast<const char*>(at(d->d_un.d_ptr));
    }
    if (!relocations || !symbols || !names)
        return false;
    const struct {
        const char* Name;
        void* Routed;
    } routes[] = {
        {"malloc", reinterpret_cast<void*>(&LibraryMalloc)},
        {"free", reinterpret_cast<void*>(&LibraryFree)},
        {"fopen", reinterpret_cast<void*>(&LibraryFopen)},
        {"fclose", reinterpret_cast<void*>(&LibraryFclose)},
        {"iconv_open", reinterpret_cast<void*>(&LibraryIconvOpen)},
        {"iconv_close", reinterpret_cast<void*>(&LibraryIconvClose)},
    };
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::size_t routed = 0;
    for (std::size_t i = 0; i < relocationBytes / sizeof(ElfW(Rela)); ++i) {
        const ElfW(Rela)& r = relocations[i];
        if (ELF64_R_TYPE(r.r_info) != R_X86_64_JUMP_SLOT)
            continue;
        const char* name = names + symbols[ELF64_R_SYM(r.r_info)].st_name;
        for (const auto& route : routes) {
            if (std::strcmp(name, route.Name) != 0)
                continue;
            auto* slot = reinterpret_cast<void**>(object.Base + r.r_offset);
            void* start = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(slot) & ~(page - 1));
            if (::mprotect(start, page, PROT_READ | PROT_WRITE) != 0)
                return false;
            *slot = route.Routed;
            ::mprotect(start, page, PROT_READ);
            ++routed;
        }
    }
    return routed == std::size(routes);
#else
    return false;
#endif
}

// Once, before the first input (the readers load the library on first use); a library whose calls
// cannot be routed is fuzzed as it is.
void WatchTheLibrary() {
    static const bool routed = [] {
        try {
            kwo::FreeXl();
        } catch (const kwo::EWorkbookError&) {
            return false;
        }
        return RouteLibraryCalls();
    }();
    (void)routed;
}

void GuardLibraryFaults() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGSEGV, &action, &gPrevious[0]);
        ::sigaction(SIGBUS, &action, &gPrevious[1]);
        return true;
    }();
    (void)installed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GuardLibraryFaults();
    WatchTheLibrary();
    // The readers open a path (libfreexl reads only from a file): the bytes go into a memory file.
    const int fd = ::memfd_create("workbook", MFD_CLOEXEC);
    if (fd < 0)
        std::abort();
    if (size > 0 && ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    kwo::TWorkbookLimits limits;
    limits.MaxPartBytes = 8u << 20;
    limits.MaxRows = 5000;
    limits.MaxTextBytes = 4u << 20;
    limits.MaxSharedStrings = 100000;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    kwo::TWorksheet sheet(6, limits.MaxTextBytes);
    if (sigsetjmp(gLibraryFault, 1) == 0) {
        gReading = 1;
        try {
            kwo::ReadFirstWorksheetHere(path, limits, sheet);
            std::size_t bytes = 0;
            for (int row = 1; row <= sheet.LastRow(); ++row)
                for (int column = 1; column <= 6; ++column)
                    bytes += sheet.Cell(row, column).size();
            if (bytes > limits.MaxTextBytes)
                std::abort();
        } catch (const kwo::EWorkbookError&) {
        }
    }
    gReading = 0;
    EndWhatTheLibraryHolds();
    ::close(fd);
    return 0;
}
