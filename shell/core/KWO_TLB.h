#pragma once
// The automation library KWO as the POS program and the updater see it: the D-Bus names of the
// coKWO object and the result codes of its methods (the errCode enumeration). The interface itself
// is described in com.vorna.KWO.IcoKWO.xml beside this file.
#include <cstdint>

namespace kwo {

inline constexpr char kKwoBusName[] = "com.vorna.KWO";
inline constexpr char kKwoObjectPath[] = "/KWO";
inline constexpr char kKwoInterface[] = "com.vorna.KWO.IcoKWO";
inline constexpr char kKwoVersion[] = "2.0.0";

// errCode: 32-bit values; on the bus they travel as int32, so the high bit makes them negative.
enum errCode : std::int32_t {
    ERR_JSON_DATA = static_cast<std::int32_t>(0x80001001u),
    ERR_MENU_PARAM = static_cast<std::int32_t>(0x80001002u),
    ERR_NOT_INIT = static_cast<std::int32_t>(0x80001003u),
    ERR_MENU_NOT_FOUND = static_cast<std::int32_t>(0x80001004u),
    ERR_MENU_ALEADY_RUNNING = static_cast<std::int32_t>(0x80001005u),
    ERR_MENU_NOT_EXISTS = static_cast<std::int32_t>(0x80001006u),
    ERR_MENU_CREATE_PROCESS = static_cast<std::int32_t>(0x80001007u),
    ERR_JSON_FORMAT = static_cast<std::int32_t>(0x80001008u),
};

} // namespace kwo
