/*
 * Turns a service reply into the state of a paged list, its rows and its page count.
 * ReadPagedReply decides the state in a fixed order, from no result, to a failed result, to a
 * missing OBJ, to missing or empty rows; it counts pages only once rows exist. The count helpers
 * widen before adding one, so the largest indexes a server may send cannot wrap.
 */
#include "library/Lib.PagedReply.h"

#include <algorithm>
#include <climits>

namespace kwo {

// For example 4 gives 5, while -5 gives -4, which is then raised to 1.
int PageCountAfter(int lastPage) {
    // Counted wide: a server's last index of INT_MAX must not wrap round to a negative count.
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(lastPage) + 1, 1, INT_MAX));
}

std::string RowNumberAfter(std::int64_t rowIndex) {
    // Non-negative indexes add one in 64 unsigned bits, so the largest int64 index shows one more
    // rather than overflowing; a negative index plus one cannot overflow.
    return rowIndex >= 0 ? std::to_string(static_cast<std::uint64_t>(rowIndex) + 1)
                         : std::to_string(rowIndex + 1);
}

int PageTotalOf(const std::vector<TJSONObject>& rows, const std::string& totalKey) {
    if (rows.empty())
        return 1;
    // Only the last row's key is read; an empty list still counts as one page.
    return PageCountAfter(rows.back().GetInt(totalKey));
}

TPagedReply ReadPagedReply(const TServiceReply& reply, const TPagedOptions& options) {
    TPagedReply page;
    // A reply without a result keeps the default Unchanged state, with no rows and zero pages.
    if (!reply.HasResult())
        return page;
    if (!reply.Success()) {
        page.State = TPagedState::Empty;
        return page;
    }
    if (!reply.HasObj()) {
        if (options.NoObjIsEmpty)
            page.State = TPagedState::Empty;
        return page;
    }
    TJSONArray rows;
    if (options.RowsKey.empty()) {
        rows = reply.Json.GetJSONArray("OBJ");
    } else {
        const TJSONObject obj = reply.Json.GetJSONObject("OBJ");
        // A missing or null rows key is an empty list, whatever NoObjIsEmpty says.
        if (!obj.Has(options.RowsKey) || obj.IsNull(options.RowsKey)) {
            page.State = TPagedState::Empty;
            return page;
        }
        rows = obj.GetJSONArray(options.RowsKey);
    }
    for (int i = 0; i < rows.Length(); ++i)
        page.Rows.push_back(rows.GetJSONObject(i));
    if (page.Rows.empty()) {
        page.State = TPagedState::Empty;
        return page;
    }
    page.TotalPages = PageTotalOf(page.Rows, options.TotalKey);
    page.State = TPagedState::Rows;
    return page;
}

} // namespace kwo
