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
#include "messaging/workbook/Workbook.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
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
    ::close(fd);
    return 0;
}
