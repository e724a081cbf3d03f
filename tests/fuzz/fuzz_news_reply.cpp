// The news and notice lists read the server's rows: whatever the OBJ array holds (missing or odd
// TOTPAGE, flags of any type), the page total and the notices to pop up are read without a fault.
#include "library/Lib.JSON.h"
#include "shell/mainwindow/uNewsModel.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kwo::TJSONObject reply(text);
        const kwo::TJSONArray rows = reply.GetJSONArray("OBJ");
        if (kwo::NewsPageTotal(rows) < 1)
            __builtin_trap();
        // The main window's notice rows: ID_NO and NOTIC_FLAG as it reads them, then the pop-up rule.
        for (int i = 0; i < rows.Length(); ++i) {
            const kwo::TJSONObject row = rows.GetJSONObject(i);
            (void)kwo::NoticePopsUp(row.OptString("NOTIC_FLAG"), row.OptString("ID_NO"),
                                    "/nonexistent/Notitoday.ini", "20261214");
        }
    } catch (const std::exception&) {
        // A reply the lists cannot use raises; the screens show their no-data text.
    }
    return 0;
}
