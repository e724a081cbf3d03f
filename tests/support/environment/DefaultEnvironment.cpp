// Linked into every test program (cmake/KwoTesting.cmake): the environment ctest gives the program
// is its own default too, so a test program run by hand, as a developer debugging one test runs
// it, finds the build tree's programs and fixtures and runs as it runs under ctest. A variable the
// caller has set wins.
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The test's environment as ctest sets it, generated with the test program: "NAME=value", ...
constexpr std::string_view kDefaults[] = {
#include KWO_TEST_ENVIRONMENT
};

constexpr std::string_view NameOf(std::string_view entry) {
    return entry.substr(0, entry.find('='));
}

// The value ctest sets: of two entries of one name, the later. Each entry is a whole literal, so
// the value is the rest of it, ended by its nul.
constexpr const char* DefaultOf(std::string_view name) {
    const char* value = "";
    for (std::string_view entry : kDefaults)
        if (NameOf(entry) == name)
            value = entry.data() + name.size() + 1;
    return value;
}

constexpr const char* kAsanOptions = DefaultOf("ASAN_OPTIONS");
constexpr const char* kUbsanOptions = DefaultOf("UBSAN_OPTIONS");

// Before any other static object of the program is made, so none reads the environment without
// them. Set in the environment, they reach the programs a test starts as well.
__attribute__((constructor(101))) void SetDefaultEnvironment() {
    bool callerSet[std::size(kDefaults)];
    for (std::size_t i = 0; i < std::size(kDefaults); ++i)
        callerSet[i] = std::getenv(std::string(NameOf(kDefaults[i])).c_str()) != nullptr;
    for (std::size_t i = 0; i < std::size(kDefaults); ++i)
        if (!callerSet[i]) {
            const std::string name(NameOf(kDefaults[i]));
            ::setenv(name.c_str(), kDefaults[i].data() + name.size() + 1, 1);
        }
}

} // namespace

// The sanitizers read their options as the program loads, before the environment above is set:
// they take the same defaults from these hooks, and the caller's variables still win over them.
extern "C" {
const char* __asan_default_options();
const char* __ubsan_default_options();

__attribute__((visibility("default"), used, no_sanitize("address", "undefined"))) const char*
__asan_default_options() {
    return kAsanOptions;
}

__attribute__((visibility("default"), used, no_sanitize("address", "undefined"))) const char*
__ubsan_default_options() {
    return kUbsanOptions;
}
}
