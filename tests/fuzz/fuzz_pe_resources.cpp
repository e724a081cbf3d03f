// The skin module is a file anyone can replace: whatever its bytes, reading its resource section
// must stay inside them (ASan and UBSan watch every read) and end in bounded time.
#include "platform/ResourceModule.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto m = kwo::TResourceModule::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
    if (!m)
        return 0;
    auto entries = m->Entries();
    for (const auto& e : entries) {
        auto found = m->Find(e.Type, e.Name);
        // With unique names a lookup answers what the walk saw first; duplicates may differ.
        if (found && found->size() > size)
            __builtin_trap();
    }
    (void)m->Find("PNG", "BT_LOGIN");
    (void)m->Find("#10", "#1");
    return 0;
}
