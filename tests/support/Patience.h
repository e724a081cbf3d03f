#pragma once
// How long a test waits for what is to come (a reply, a window, a page of the web engine, a
// program's start) before it takes it as never coming. It only tells a fault from a delay: on a
// busy machine a sanitized build starts the web engine or a program many times slower than alone,
// and a test that passes never waits it out.
#include <chrono>

namespace kwo::test {

inline constexpr std::chrono::milliseconds kPatience = std::chrono::seconds(60);

} // namespace kwo::test
