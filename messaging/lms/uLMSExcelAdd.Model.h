#pragma once
// The customer import without a window: the customers a worksheet holds, row by row, and the one
// request that registers them all in a group.
#include "messaging/workbook/Workbook.h"

#include <string>
#include <string_view>
#include <vector>

namespace kwo {

// A workbook row: column 1 the mobile number (digits only, required), 2 the name, 3 the resident
// registration number, 4 the coupon, 5 the sex word, 6 the memo.
struct TExcelCustomer {
    std::string phone;
    std::string name;
    std::string jumin; // personal data: sent to the service, never logged or shown
    std::string coupon;
    std::string memo;
    std::string sexal; // "M", "F" or empty
};

inline constexpr const char* kMissingRequiredText = "필수값이 누락되었습니다.";
inline constexpr const char* kDigitsOnlyText = "휴대폰번호에는 숫자만 입력 가능합니다.";

// The customers of a worksheet read whole: its rows below the heading, each taken from the sheet as
// it is asked for. The sheet holds the texts once, end to end; a customer of its own for every row
// would hold them again, in six strings a row, until the upload.
class TExcelCustomers {
public:
    TExcelCustomers() = default;
    explicit TExcelCustomers(TWorksheet sheet) : Sheet(std::move(sheet)) {}

    std::size_t size() const {
        return Sheet.LastRow() > 1 ? static_cast<std::size_t>(Sheet.LastRow() - 1) : 0;
    }
    bool empty() const { return size() == 0; }
    // The customer of row i + 2.
    TExcelCustomer operator[](std::size_t i) const;

private:
    TWorksheet Sheet;
};

// What reading a worksheet gave. A sheet that stops at a faulty row gives no customers at all, so
// nothing of a half-read file can be uploaded.
struct TExcelReading {
    bool Complete = false;
    TExcelCustomers Customers;
    // The count the dialog shows: the last used row less the heading.
    int Count = 0;
    // The faulty row (1-based, as the spreadsheet numbers it) and the message naming it.
    int FaultyRow = 0;
    std::string Message;
};

// "남자" -> "M", "여자" -> "F", anything else empty.
std::string SexCode(std::string_view word);

// Reads rows 2 to the sheet's last used row; row 1 is the heading. The customers keep the sheet.
TExcelReading ReadExcelCustomers(TWorksheet sheet);

// "TULK_LMSS_001.jt" with every customer in workbook order: HP_NO, USER_NAME (UTF-8), JUMIN_NO,
// COUPON, SEX, MEMO (UTF-8), GROUP_NO. The values not marked UTF-8 go in the ANSI code page, as
// the service reads them.
std::string ExcelUploadRequest(const std::string& userId, const std::string& groupNo,
                               const std::vector<TExcelCustomer>& customers);
std::string ExcelUploadRequest(const std::string& userId, const std::string& groupNo,
                               const TExcelCustomers& customers);

} // namespace kwo
