// KWO.conf and the registry's values files are edited by hand and by other programs: whatever the
// bytes, reading must not fail, and values written back must read back the same.
#include "library/Session.SettingsTable.h"
#include "platform/RegistryStore.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    kwo::TSettingsTable table;
    std::vector<std::string> problems;
    table.Apply(text, &problems);
    (void)table.Text(kwo::IDS_URL_SERVICE_BASE);

    auto values = kwo::RegistryStore::ParseValues(text);
    auto again = kwo::RegistryStore::ParseValues(kwo::RegistryStore::FormatValues(values));
    if (again != values)
        std::abort();
    return 0;
}
