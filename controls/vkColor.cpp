/*
 * Gives code outside the header the fixed system colour table, through detail::SysColorBGR.
 */
#include "controls/vkColor.h"

namespace kwo {

uint32_t GetSysColor(int index) {
    return detail::SysColorBGR(index);
}

} // namespace kwo
