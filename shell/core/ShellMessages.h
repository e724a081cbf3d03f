#pragma once
// The main window's private messages. Plug-in processes post the last four through the window
// handles on their command line; the shell's own screens post the others.
#include <cstdint>

namespace kwo {

inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t WM_WEATHER_RELOAD = WM_USER + 4001; // 5025
inline constexpr std::uint32_t WM_SHOW_HOME = 5026;
inline constexpr std::uint32_t WM_POST_USAGE = 5027;
inline constexpr std::uint32_t WM_RELOGIN = 5028;
inline constexpr std::uint32_t WM_SHOW_NOTICE_LIST = 5029;
inline constexpr std::uint32_t WM_SHOW_MYINFO = 5030;
inline constexpr std::uint32_t WM_RUN_MENU_1014 = 5031;
inline constexpr std::uint32_t WM_RUN_MENU_1013 = 5032;
inline constexpr std::uint32_t WM_RESTORE_APP = WM_USER + 98765; // 99789
// Not a main-window message: the login page and my info post it to themselves.
inline constexpr std::uint32_t WM_OPEN_PASSWORD_CHANGE = 99784;

} // namespace kwo
