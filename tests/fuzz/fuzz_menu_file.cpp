// The menu file drives the menu tiles and the automation object's menu calls: whatever the file
// holds (entries of any type, sub-menus of any depth, ids of any shape), taking it and looking its
// menus up never faults.
#include "library/Lib.JSON.h"
#include "shell/core/ShellState.h"
#include "tests/shell/core/NullShellHost.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    static kwo::test::NullHost host;
    kwo::TShellState state(host, {});
    try {
        kwo::TJSONObject file(text);
        state.SetMenuFile(file);
        std::string list;
        (void)state.GetMenuList(list);
        for (const char* id : {"1001", "1005", "0", "", "1021"})
            (void)state.FindMenu(id);
    } catch (const std::exception&) {
        // The shell shows the JSON reader's raise; the program goes on without menus.
    }
    return 0;
}
