/*
 * Turns a customer worksheet into one registration request. ReadExcelCustomers first checks column
 * 1 of every row below the heading and keeps the sheet only when all rows pass. TExcelCustomers
 * then builds each customer from its row only when it is indexed. UploadRequest walks those
 * customers in order, formatting each into the USER_LIST of a single request.
 */
#include "messaging/lms/uLMSExcelAdd.Model.h"

#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

std::string SexCode(std::string_view word) {
    // Matching is exact: a word with extra spaces or any other text gives an empty code.
    if (word == "남자")
        return "M";
    if (word == "여자")
        return "F";
    return {};
}

TExcelCustomer TExcelCustomers::operator[](std::size_t i) const {
    // Index 0 is row 2, since row 1 is the heading.
    const int row = static_cast<int>(i) + 2;
    TExcelCustomer customer;
    customer.phone = Sheet.Cell(row, 1);
    customer.name = Sheet.Cell(row, 2);
    customer.jumin = Sheet.Cell(row, 3);
    customer.coupon = Sheet.Cell(row, 4);
    customer.sexal = SexCode(Sheet.Cell(row, 5));
    customer.memo = Sheet.Cell(row, 6);
    return customer;
}

TExcelReading ReadExcelCustomers(TWorksheet sheet) {
    TExcelReading reading;
    const int last = sheet.LastRow();
    for (int row = 2; row <= last; ++row) {
        const std::string_view phone = sheet.Cell(row, 1);
        const char* fault = phone.empty()         ? kMissingRequiredText
                            : !IsAllDigits(phone) ? kDigitsOnlyText
                                                  : nullptr;
        if (fault) {
            reading.FaultyRow = row;
            // The first faulty row ends the reading; a blank number in row 5 gives the
            // missing-value text followed by " (엑셀 5행)", checked before the digit test.
            reading.Message = std::string(fault) + " (엑셀 " + std::to_string(row) + "행)";
            return reading;
        }
    }
    reading.Complete = true;
    // Last row 11 gives 10 customers; a sheet with only the heading (1) or no rows (0) gives 0 and
    // still completes.
    reading.Count = last > 0 ? last - 1 : 0;
    reading.Customers = TExcelCustomers(std::move(sheet));
    return reading;
}

namespace {

// The request of `count` customers, the i-th given by `customer(i)`: each is formatted as it is
// taken, so only the request's text grows.
template <typename TCustomerAt>
std::string UploadRequest(const std::string& userId, const std::string& groupNo, std::size_t count,
                          const TCustomerAt& customer) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        const TExcelCustomer c = customer(i);
        if (!list.empty())
            list += ",";
        list += FormatRequest(
            R"({"HP_NO":"%s","USER_NAME":"%s","JUMIN_NO":"%s","COUPON":"%s","SEX":"%s","MEMO":"%s","GROUP_NO":"%s"})",
            {ReqArg::Ansi(c.phone), c.name, ReqArg::Ansi(c.jumin), ReqArg::Ansi(c.coupon),
             ReqArg::Ansi(c.sexal), c.memo, groupNo});
    }
    // The comma-joined objects go into the unquoted USER_LIST slot as ReqArg::Json.
    return FormatRequest(R"({"USER_ID":"%s","USER_LIST":[%s]})", {userId, ReqArg::Json(list)});
}

} // namespace

std::string ExcelUploadRequest(const std::string& userId, const std::string& groupNo,
                               const std::vector<TExcelCustomer>& customers) {
    return UploadRequest(userId, groupNo, customers.size(), [&](std::size_t i) { return customers[i]; });
}

std::string ExcelUploadRequest(const std::string& userId, const std::string& groupNo,
                               const TExcelCustomers& customers) {
    return UploadRequest(userId, groupNo, customers.size(), [&](std::size_t i) { return customers[i]; });
}

} // namespace kwo
