#pragma once
// The rules of the CCTV sale list dialog without widgets: the POS list and sale list requests, a
// sale row as the grid shows it, and the sale a "view" cell hands back to the view page.
#include "library/Lib.Clock.h"
#include "library/Lib.JSON.h"

#include <optional>
#include <string>
#include <vector>

namespace kwo {

inline constexpr const char* kCctvPosListService = "TULK_CCTV_008.jt";
inline constexpr const char* kCctvSaleListService = "TULK_CCTV_009.jt";
inline constexpr const char* kAllPosItem = "전체";
inline constexpr const char* kSaleViewMark = "view";
inline constexpr const char* kNoSaleText = "조회 결과가 없습니다.";
inline constexpr int kSaleRowsPerPage = 5;
// "정상", "취소", "반품": the sale kinds of the search.
inline const std::vector<std::string> kSaleKindItems{"정상", "취소", "반품"};

std::string PosListRequest(const std::string& compNo, const std::string& compIdx);
// The search: `closeDate` "YYYYMMDD", "전체" sends POS_NO "0", "취소" CANCEL_TYPE "Y", "반품" "B",
// any other kind "N"; five sales a page.
std::string SaleListRequest(const std::string& compNo, const std::string& compIdx,
                            const std::string& closeDate, const std::string& posCaption,
                            const std::string& kindCaption, int page);

// A CLOSE_DATE as shown: 8 digits "YYYY.MM.DD", 6 digits "YY.MM.DD", anything else unchanged.
std::string SaleDateText(const std::string& closeDate);
// The six cells of a sale row: date, time, bill, POS, amount with "원", and "view".
std::vector<std::string> SaleCells(const TJSONObject& sale);

// The sale a "view" cell stands for.
struct TCctvSaleChoice {
    TLocalTime SaleTime;
    std::string BillNo, PosNo;
    double SaleAmount = 0;
};
// Reads a shown row back: the date split at ".", the time at ":" (00:00:00 when empty), POS trimmed,
// the amount without "원" and ",". Nothing when the date cannot be read.
std::optional<TCctvSaleChoice> SaleChoiceOfRow(const std::vector<std::string>& cells);

} // namespace kwo
