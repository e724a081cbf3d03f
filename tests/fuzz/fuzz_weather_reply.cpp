// The weather server's reply fills the panel and the detail: whatever it holds, each reader either
// gives its values or raises, and never faults.
#include "library/Lib.JSON.h"
#include "shell/mainwindow/uWeatherRules.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kwo::TJSONObject reply(text);
        kwo::TWeatherToday partial;
        try {
            (void)kwo::ReadWeatherToday(reply, &partial);
        } catch (const std::exception&) {
        }
        const kwo::TJSONArray ampm = reply.GetJSONArray("ampm");
        for (int i = 0; i < 4; ++i)
            try {
                (void)kwo::ReadWeatherSlot(ampm, i);
            } catch (const std::exception&) {
            }
        const kwo::TJSONArray daily = reply.GetJSONArray("daily");
        for (int k = 0; k < 3; ++k)
            (void)kwo::ReadWeatherDay(daily, k);
    } catch (const std::exception&) {
    }
    return 0;
}
