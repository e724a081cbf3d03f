/*
 * Builds the two service requests of the sale list dialog, turns a sale object into the six grid
 * cells, and reads those cells back into a TCctvSaleChoice. SaleCells and SaleChoiceOfRow are a
 * pair: the first writes the date with dots, the time with colons and the amount with "원", and the
 * second undoes exactly those forms from cells 0 to 4, so a change to one needs the same change in
 * the other.
 */
#include "services/cctv/uCCTVSaleList.Model.h"

#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

#include <charconv>
#include <sstream>

namespace kwo {

namespace {

// Splits at `separator`, trims each piece and requires the whole piece to be an int; one bad or
// empty piece makes the whole answer empty, and so does empty text. "24.05.07" gives {24, 5, 7};
// "24..07" gives {}.
std::vector<int> NumbersSplitAt(const std::string& text, char separator) {
    std::vector<int> numbers;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, separator)) {
        piece = TrimText(piece);
        int value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (error != std::errc() || end != piece.data() + piece.size())
            return {};
        numbers.push_back(value);
    }
    return numbers;
}

} // namespace

std::string PosListRequest(const std::string& compNo, const std::string& compIdx) {
    return FormatRequest(R"({"COMPNO":"%s","COMPIDX":"%s"})", {ReqArg::Ansi(compNo), ReqArg::Ansi(compIdx)});
}

std::string SaleListRequest(const std::string& compNo, const std::string& compIdx,
                            const std::string& closeDate, const std::string& posCaption,
                            const std::string& kindCaption, int page) {
    const std::string pos = posCaption == kAllPosItem ? "0" : posCaption;
    const char* cancelType = kindCaption == "취소" ? "Y" : kindCaption == "반품" ? "B" : "N";
    // `page` goes out as CURRPAGE and kSaleRowsPerPage as SZ, so the server's page size is the
    // grid's five rows.
    return FormatRequest(R"({"COMPNO":"%s","COMPIDX":"%s","APPGBN":"0","CLOSE_DATE_FR":"%s","POS_NO":"%s",)"
                         R"("CANCEL_TYPE":"%s","SZ":"%s","CURRPAGE":"%s"})",
                         {ReqArg::Ansi(compNo), ReqArg::Ansi(compIdx), ReqArg::Ansi(closeDate),
                          ReqArg::Ansi(pos), cancelType, kSaleRowsPerPage, page});
}

std::string SaleDateText(const std::string& closeDate) {
    // Only the length is checked: "123456" becomes "12.34.56" with no test that the digits form a
    // date.
    if (closeDate.size() == 8)
        return FormatDateDots(closeDate);
    if (closeDate.size() == 6)
        return closeDate.substr(0, 2) + "." + closeDate.substr(2, 2) + "." + closeDate.substr(4, 2);
    return closeDate;
}

std::vector<std::string> SaleCells(const TJSONObject& sale) {
    // The order must stay that of the grid's columns, because SaleChoiceOfRow reads date, time,
    // bill, POS and amount back by position.
    return {SaleDateText(sale.GetString("CLOSE_DATE")),
            FormatTimeColons(sale.GetString("CLOSE_TIME")),
            sale.GetString("BILL_NO"),
            sale.GetString("POS_NO"),
            FormatAmount(sale.GetString("AX_AMT")) + "원",
            kSaleViewMark};
}

std::optional<TCctvSaleChoice> SaleChoiceOfRow(const std::vector<std::string>& cells) {
    if (cells.size() < 5)
        return std::nullopt;
    const std::vector<int> date = NumbersSplitAt(cells[0], '.');
    std::vector<int> time = cells[1].empty() ? std::vector<int>{0, 0, 0} : NumbersSplitAt(cells[1], ':');
    if (date.size() != 3 || time.size() != 3)
        return std::nullopt;
    TCctvSaleChoice choice;
    // A six-digit date reads as a year of this century.
    choice.SaleTime = {date[0] < 100 ? 2000 + date[0] : date[0], date[1], date[2], time[0], time[1], time[2]};
    const TLocalTime& t = choice.SaleTime;
    // A date or time outside these ranges gives no choice at all, not a partial one.
    if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Day > 31 || t.Hour > 23 || t.Minute > 59 ||
        t.Second > 59)
        return std::nullopt;
    choice.BillNo = cells[2];
    choice.PosNo = TrimText(cells[3]);
    // An amount that does not parse, such as an empty cell, leaves SaleAmount 0 but the choice is
    // still returned; "12,300원" loses "원" and the comma and reads as 12300.
    if (!cells[4].empty()) {
        std::string amount = cells[4];
        if (const std::string won = "원"; amount.ends_with(won))
            amount.erase(amount.size() - won.size());
        std::erase(amount, ',');
        amount = TrimText(amount);
        double value = 0;
        const auto [end, error] = std::from_chars(amount.data(), amount.data() + amount.size(), value);
        if (error == std::errc() && end == amount.data() + amount.size())
            choice.SaleAmount = value;
    }
    return choice;
}

} // namespace kwo
