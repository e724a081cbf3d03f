// The memo file and the shipped CSV tables are read from disk, where anything may stand. Whatever
// the bytes: reading must not fail, a memo file that reads must write back byte for byte, and a
// CSV table that reads must read the same again from what it writes.
#include "library/Lib.MemTable.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    kwo::TMemTable binary;
    if (binary.LoadFromBinary(bytes) && binary.SaveToBinary() != bytes)
        std::abort();
    // The same bytes behind the magic, so the length checks see them too.
    kwo::TMemTable framed;
    (void)framed.LoadFromBinary("KWOMEMTBL" + bytes);

    kwo::TMemTable csv;
    if (csv.LoadFromCsvText(bytes)) {
        for (csv.First(); !csv.Eof(); csv.Next())
            (void)csv.Value(0);
        const std::string written = csv.SaveToCsvText();
        kwo::TMemTable again;
        if (!again.LoadFromCsvText(written) || again.SaveToCsvText() != written)
            std::abort();
    }
    return 0;
}
