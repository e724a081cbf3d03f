// The paged-list reader every list screen reads its pages with: whatever rows, page totals and
// nesting a reply holds, it gives a state the list can show (or raises the reader's message).
#include "library/Lib.PagedReply.h"
#include "tests/fuzz/FuzzReplies.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    kwo::fuzz::BeQuiet();
    kwo::TPagedOptions options;
    if (data[0] & 1)
        options.RowsKey = "TRADE_LIST";
    if (data[0] & 2)
        options.TotalKey = "TOT_PAGE";
    options.NoObjIsEmpty = (data[0] & 4) != 0;
    const kwo::TServiceReply reply =
        kwo::fuzz::Reply(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    kwo::fuzz::Read([&] {
        const kwo::TPagedReply page = kwo::ReadPagedReply(reply, options);
        if (page.ShowRows() && (page.Rows.empty() || page.TotalPages < 1))
            __builtin_trap();
        if (page.ShowNoData() && !page.Rows.empty())
            __builtin_trap();
    });
    return 0;
}
