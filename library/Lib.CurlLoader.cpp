// libcurl, loaded with the first request instead of at every start.
//
// libcurl brings about 25 libraries of its own (Kerberos, LDAP, SASL, SSH, RTMP, GnuTLS...) that
// no request of ours uses; linked, the loader maps and binds all of them before a program's first
// line runs. The programs link this file in its place: it defines the part of libcurl's interface
// the HTTP client uses and hands every call to the real library, opened (with what it needs) the
// first time one of these functions runs. Without libcurl on the machine every call fails the way
// libcurl reports a failure, so a request fails like one to a dead server.
#include "library/Lib.LazyLibrary.h"
#include "library/Lib.OpenSsl.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace {

struct TCurlApi {
    bool Loaded = false;
    CURLcode (*GlobalInit)(long);
    void (*GlobalCleanup)();
    CURL* (*EasyInit)();
    void (*EasyCleanup)(CURL*);
    void (*EasyReset)(CURL*);
    CURLcode (*EasyPerform)(CURL*);
    CURLcode (*EasySetopt)(CURL*, CURLoption, ...);
    CURLcode (*EasyGetinfo)(CURL*, CURLINFO, ...);
    const char* (*EasyStrerror)(CURLcode);
    curl_slist* (*SlistAppend)(curl_slist*, const char*);
    void (*SlistFreeAll)(curl_slist*);
    CURLM* (*MultiInit)();
    CURLMcode (*MultiCleanup)(CURLM*);
    CURLMcode (*MultiAddHandle)(CURLM*, CURL*);
    CURLMcode (*MultiRemoveHandle)(CURLM*, CURL*);
    CURLMcode (*MultiPerform)(CURLM*, int*);
    CURLMcode (*MultiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*MultiWait)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*MultiWakeup)(CURLM*);
    CURLMsg* (*MultiInfoRead)(CURLM*, int*);
    CURLMcode (*MultiSetopt)(CURLM*, CURLMoption, ...);
    const char* (*MultiStrerror)(CURLMcode);
    void (*Free)(void*);
};

using kwo::ResolveLazySymbol;

TCurlApi LoadCurl() {
    TCurlApi api{};
    // libcurl sets OpenSSL up as it starts: ours, without the error texts, has to come first.
    kwo::OpenSsl();
    void* library = kwo::OpenLazyLibrary(KWO_CURL_SONAME);
    if (!library)
        return api;
    api.Loaded = ResolveLazySymbol(library, "curl_global_init", api.GlobalInit) &&
                 ResolveLazySymbol(library, "curl_global_cleanup", api.GlobalCleanup) &&
                 ResolveLazySymbol(library, "curl_easy_init", api.EasyInit) &&
                 ResolveLazySymbol(library, "curl_easy_cleanup", api.EasyCleanup) &&
                 ResolveLazySymbol(library, "curl_easy_reset", api.EasyReset) &&
                 ResolveLazySymbol(library, "curl_easy_perform", api.EasyPerform) &&
                 ResolveLazySymbol(library, "curl_easy_setopt", api.EasySetopt) &&
                 ResolveLazySymbol(library, "curl_easy_getinfo", api.EasyGetinfo) &&
                 ResolveLazySymbol(library, "curl_easy_strerror", api.EasyStrerror) &&
                 ResolveLazySymbol(library, "curl_slist_append", api.SlistAppend) &&
                 ResolveLazySymbol(library, "curl_slist_free_all", api.SlistFreeAll) &&
                 ResolveLazySymbol(library, "curl_multi_init", api.MultiInit) &&
                 ResolveLazySymbol(library, "curl_multi_cleanup", api.MultiCleanup) &&
                 ResolveLazySymbol(library, "curl_multi_add_handle", api.MultiAddHandle) &&
                 ResolveLazySymbol(library, "curl_multi_remove_handle", api.MultiRemoveHandle) &&
                 ResolveLazySymbol(library, "curl_multi_perform", api.MultiPerform) &&
                 ResolveLazySymbol(library, "curl_multi_poll", api.MultiPoll) &&
                 ResolveLazySymbol(library, "curl_multi_wait", api.MultiWait) &&
                 ResolveLazySymbol(library, "curl_multi_wakeup", api.MultiWakeup) &&
                 ResolveLazySymbol(library, "curl_multi_info_read", api.MultiInfoRead) &&
                 ResolveLazySymbol(library, "curl_multi_setopt", api.MultiSetopt) &&
                 ResolveLazySymbol(library, "curl_multi_strerror", api.MultiStrerror) &&
                 ResolveLazySymbol(library, "curl_free", api.Free);
    return api;
}

std::atomic<long> gInitFlags{CURL_GLOBAL_DEFAULT};
std::atomic<bool> gLoadStarted{false};

// Calls that only release what libcurl made have nothing to release before it was loaded, and must
// not load it (a program ending without a single request would otherwise load it to clean up).
bool NothingToRelease() {
    return !gLoadStarted.load();
}

// Loaded and initialised once, by whichever thread asks first (libcurl's global initialisation is
// not thread-safe, this static's is).
const TCurlApi& Curl() {
    static const TCurlApi api = [] {
        gLoadStarted = true;
        TCurlApi loaded = LoadCurl();
        if (loaded.Loaded && loaded.GlobalInit(gInitFlags.load()) != CURLE_OK) {
            std::fprintf(stderr, "libcurl could not be initialised\n");
            loaded.Loaded = false;
        }
        return loaded;
    }();
    return api;
}

constexpr const char* kNoCurl = "libcurl is not available";

// A variadic option's value, as libcurl itself reads it: its type follows from the option number.
struct TOptionValue {
    long Long = 0;
    void* Pointer = nullptr;
    curl_off_t Offset = 0;
    int Kind = 0; // 0 long, 1 pointer (objects, functions, blobs), 2 curl_off_t
};

TOptionValue ReadOption(int option, va_list args) {
    TOptionValue v;
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        v.Long = va_arg(args, long);
    } else if (option < CURLOPTTYPE_OFF_T || option >= CURLOPTTYPE_BLOB) {
        v.Kind = 1;
        v.Pointer = va_arg(args, void*);
    } else {
        v.Kind = 2;
        v.Offset = va_arg(args, curl_off_t);
    }
    return v;
}

// Hands a variadic option on to libcurl's own setter with the value's real type.
template <typename Setter, typename Handle, typename Option>
auto PassOption(Setter set, Handle* handle, Option option, const TOptionValue& v) {
    switch (v.Kind) {
    case 0:
        return set(handle, option, v.Long);
    case 1:
        return set(handle, option, v.Pointer);
    default:
        return set(handle, option, v.Offset);
    }
}

// libcurl's variadic calls name an enum last before the "...", as curl.h declares them. These enums
// are int-sized, so nothing is promoted and va_start is sound; clang warns about enums in general.
static_assert(sizeof(CURLoption) == sizeof(int) && sizeof(CURLINFO) == sizeof(int) &&
              sizeof(CURLMoption) == sizeof(int));

} // namespace

#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" {

CURLcode curl_global_init(long flags) {
    // Kept for the first real call, which loads libcurl and initialises it with these flags.
    gInitFlags = flags;
    return CURLE_OK;
}

void curl_global_cleanup(void) {
    if (NothingToRelease())
        return;
    if (Curl().Loaded)
        Curl().GlobalCleanup();
}

CURL* curl_easy_init(void) {
    return Curl().Loaded ? Curl().EasyInit() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    if (NothingToRelease())
        return;
    if (Curl().Loaded)
        Curl().EasyCleanup(curl);
}

void curl_easy_reset(CURL* curl) {
    if (NothingToRelease())
        return;
    if (Curl().Loaded)
        Curl().EasyReset(curl);
}

CURLcode curl_easy_perform(CURL* curl) {
    return Curl().Loaded ? Curl().EasyPerform(curl) : CURLE_FAILED_INIT;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    if (!Curl().Loaded)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    const TOptionValue v = ReadOption(option, args);
    va_end(args);
    return PassOption(Curl().EasySetopt, curl, option, v);
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    if (!Curl().Loaded)
        return CURLE_FAILED_INIT;
    // Every piece of information is written through a pointer.
    va_list args;
    va_start(args, info);
    void* out = va_arg(args, void*);
    va_end(args);
    return Curl().EasyGetinfo(curl, info, out);
}

const char* curl_easy_strerror(CURLcode code) {
    return Curl().Loaded ? Curl().EasyStrerror(code) : kNoCurl;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return Curl().Loaded ? Curl().SlistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (NothingToRelease())
        return;
    if (Curl().Loaded)
        Curl().SlistFreeAll(list);
}

CURLM* curl_multi_init(void) {
    return Curl().Loaded ? Curl().MultiInit() : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    if (NothingToRelease())
        return CURLM_BAD_HANDLE;
    return Curl().Loaded ? Curl().MultiCleanup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    return Curl().Loaded ? Curl().MultiAddHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    if (NothingToRelease())
        return CURLM_BAD_HANDLE;
    return Curl().Loaded ? Curl().MultiRemoveHandle(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    return Curl().Loaded ? Curl().MultiPerform(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ret) {
    return Curl().Loaded ? Curl().MultiPoll(multi, extra, count, timeoutMs, ret) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wait(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs, int* ret) {
    return Curl().Loaded ? Curl().MultiWait(multi, extra, count, timeoutMs, ret) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    if (NothingToRelease())
        return CURLM_BAD_HANDLE;
    return Curl().Loaded ? Curl().MultiWakeup(multi) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    if (!Curl().Loaded) {
        if (queued)
            *queued = 0;
        return nullptr;
    }
    return Curl().MultiInfoRead(multi, queued);
}

CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
    if (!Curl().Loaded)
        return CURLM_INTERNAL_ERROR;
    va_list args;
    va_start(args, option);
    const TOptionValue v = ReadOption(option, args);
    va_end(args);
    return PassOption(Curl().MultiSetopt, multi, option, v);
}

const char* curl_multi_strerror(CURLMcode code) {
    return Curl().Loaded ? Curl().MultiStrerror(code) : kNoCurl;
}

void curl_free(void* p) {
    if (NothingToRelease())
        return;
    if (Curl().Loaded)
        Curl().Free(p);
}

} // extern "C"
