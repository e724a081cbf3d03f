#pragma once
// The CCTV screens with their arguments, registered by RegisterServiceScreens().
#include "shell/core/ScreenRegistry.h"

#include <string>

namespace kwo {

// The CCTV screen. The menu opens it by name with no arguments; it then reads the merchant data
// from the main window that owns it.
struct TLinkSv4Args {
    std::string PosData{};
};
inline constexpr TScreenId<TLinkSv4Args> kLinkSv4Screen{"TFLinkSv4"};

// The split dialog; it answers 1 when a new split was saved in CCTV.ini.
inline constexpr TScreenId<> kCCTVSettingScreen{"TfCCTVSetting"};

} // namespace kwo
