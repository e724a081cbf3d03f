#include "messaging/lms/uLMSExcelAdd.Model.h"

#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

std::string SexCode(std::string_view word) {
    if (word == "남자")
        return "M";
    if (word == "여자")
        return "F";
    return {};
}

TExcelReading ReadExcelCustomers(const TWorksheet& sheet) {
    TExcelReading reading;
    const int last = sheet.LastRow();
    reading.Customers.reserve(static_cast<std::size_t>(last > 1 ? last - 1 : 0));
    for (int row = 2; row <= last; ++row) {
        TExcelCustomer customer;
        customer.phone = sheet.Cell(row, 1);
        const char* fault = customer.phone.empty()         ? kMissingRequiredText
                            : !IsAllDigits(customer.phone) ? kDigitsOnlyText
                                                           : nullptr;
        if (fault) {
            reading.Customers.clear();
            reading.FaultyRow = row;
            reading.Message = std::string(fault) + " (엑셀 " + std::to_string(row) + "행)";
            return reading;
        }
        customer.name = sheet.Cell(row, 2);
        customer.jumin = sheet.Cell(row, 3);
        customer.coupon = sheet.Cell(row, 4);
        customer.sexal = SexCode(sheet.Cell(row, 5));
        customer.memo = sheet.Cell(row, 6);
        reading.Customers.push_back(std::move(customer));
    }
    reading.Complete = true;
    reading.Count = last > 0 ? last - 1 : 0;
    return reading;
}

std::string ExcelUploadRequest(const std::string& userId, const std::string& groupNo,
                               const std::vector<TExcelCustomer>& customers) {
    std::string list;
    for (const auto& c : customers) {
        if (!list.empty())
            list += ",";
        list += FormatRequest(
            R"({"HP_NO":"%s","USER_NAME":"%s","JUMIN_NO":"%s","COUPON":"%s","SEX":"%s","MEMO":"%s","GROUP_NO":"%s"})",
            {ReqArg::Ansi(c.phone), c.name, ReqArg::Ansi(c.jumin), ReqArg::Ansi(c.coupon),
             ReqArg::Ansi(c.sexal), c.memo, groupNo});
    }
    return FormatRequest(R"({"USER_ID":"%s","USER_LIST":[%s]})", {userId, ReqArg::Json(list)});
}

} // namespace kwo
