// The reader program's answer is outside input to the program: a reader taken over by a hostile
// workbook writes whatever it likes. Whatever the bytes, and in whatever pieces the socket hands
// them over, the answer gives a sheet whose every cell lies inside its text and within the
// limits, or a workbook error; it never sets out more than the limits allow.
//
// The first byte is the size of the pieces (1 to 64 bytes), the rest is the answer.
#include "messaging/workbook/Workbook.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t piece = 1 + data[0] % 64;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    kwo::TWorkbookLimits limits;
    limits.MaxRows = 1000;
    limits.MaxTextBytes = 1u << 16;
    kwo::TWorkbookAnswer answer(6, limits);
    while (!bytes.empty() && !answer.Spoiled()) {
        const std::span<char> room = answer.Room();
        if (room.empty())
            std::abort();
        const std::size_t count = std::min({room.size(), piece, bytes.size()});
        std::memcpy(room.data(), bytes.data(), count);
        answer.Took(count);
        bytes.remove_prefix(count);
    }
    try {
        const kwo::TWorksheet sheet = answer.Sheet();
        if (sheet.LastRow() > limits.LastAllowedRow() || sheet.Text().size() > limits.MaxTextBytes)
            std::abort();
        const std::string_view text(sheet.Text());
        for (int row = 1; row <= sheet.LastRow() + 1; ++row)
            for (int column = 0; column <= 7; ++column) {
                const std::string_view cell = sheet.Cell(row, column);
                if (!cell.empty() &&
                    (cell.data() < text.data() || cell.data() + cell.size() > text.data() + text.size()))
                    std::abort();
            }
    } catch (const kwo::EWorkbookError&) {
    }
    return 0;
}
