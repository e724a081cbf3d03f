#pragma once
// Reading the reply of a paged list, the same for every list screen: the rows of "OBJ", the page
// count from "TOTPAGE" of the last row, and whether the list shows rows, shows its "no data" panel
// or keeps what it shows. The form's part (page bar and empty panel) is wired once in
// controls/PagedList.h.
//
//     TPagedReply page = ReadPagedReply(CallService(kNoticeService, body));
//     // page.State: Rows (fill page.Rows, page bar total page.TotalPages), Empty, or Unchanged
#include "library/Lib.JSON.h"
#include "library/Lib.Service.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kwo {

enum class TPagedState {
    Unchanged, // failed transfer, no "RESULT", or "SUCCESS" without "OBJ": the list keeps what it shows
    Empty,     // "RESULT" other than "SUCCESS", or an empty "OBJ": the "no data" panel, no page bar
    Rows,      // rows to show, with the page bar
};

struct TPagedReply {
    TPagedState State = TPagedState::Unchanged;
    std::vector<TJSONObject> Rows;
    // The last row's TOTPAGE + 1, at least 1 (with rows); 0 for an empty list.
    int TotalPages = 0;

    bool ShowRows() const { return State == TPagedState::Rows; }
    bool ShowNoData() const { return State == TPagedState::Empty; }
    bool ShowPageBar() const { return State == TPagedState::Rows; }
};

struct TPagedOptions {
    // The rows are "OBJ" itself when empty; otherwise "OBJ" is an object holding the rows under
    // this key (the payment list's "TRADE_LIST").
    std::string RowsKey;
    // The key of the last page index on each row.
    std::string TotalKey = "TOTPAGE";
    // Whether a "SUCCESS" without "OBJ" (or with a null one) is an empty list rather than a reply
    // that changes nothing, for services that answer so when there is nothing yet.
    bool NoObjIsEmpty = false;
};

// Reads `reply` by the paged-list rules. A row without the TOTPAGE key raises the JSON reader's
// not-found error, before anything is shown.
TPagedReply ReadPagedReply(const TServiceReply& reply, const TPagedOptions& options = {});
// A page count from the last page's index (TOTPAGE): the index + 1, at least 1 and at most INT_MAX.
int PageCountAfter(int lastPage);
// The number shown for a row from its index (ROWNUM): the index + 1, never wrapping.
std::string RowNumberAfter(std::int64_t rowIndex);
// The page count of rows: the last row's TOTPAGE + 1, at least 1 (also without rows).
int PageTotalOf(const std::vector<TJSONObject>& rows, const std::string& totalKey = "TOTPAGE");

} // namespace kwo
