/*
 * Builds the strings the music partner screens send and show. These are the sign-up page address
 * and its completion check, and the sign-up form body and request headers. They also include the
 * purchase-history request, the history table's cells and the service-period text. Each function
 * builds its result from its arguments through the shared string, encoding and date helpers.
 */
#include "services/partners/uLinkSv3.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "library/Lib.WebProtocol.h"
#include "messaging/lms/uLMSCharge.Model.h"
#include "messaging/shop/uProductList.h"
#include "shell/web/BrowserWindows.h"

namespace kwo {

std::string PartnerPageUrl(const std::string& address) {
    // An address that is not plain http(s) becomes the empty string.
    return IsOpenableWebAddress(address) ? address : std::string();
}

bool IsMusicSignUpComplete(const std::string& url) {
    // The path matches anywhere in the URL, including its query.
    return url.find(kMusicJoinCompletePath) != std::string::npos;
}

namespace {
// Any '=' left in URLEncode's output is replaced by %3D, so a value cannot split into a second
// name=value pair.
std::string FormValue(const std::string& value) {
    std::string encoded;
    for (char c : TWebProtocol::URLEncode(value))
        encoded += c == '=' ? std::string("%3D") : std::string(1, c);
    return encoded;
}
} // namespace

std::string MusicSignUpForm(const TJSONObject& merchant) {
    std::string form = "allianceCode=KELVANE";
    // Only the shop's and the owner's names go in UTF-8; the other values go as they are, in the
    // ANSI code page.
    const struct {
        const char* name;
        const char* key;
        bool utf8;
    } fields[] = {{"allianceId", "USER_ID", false},
                  {"shopName", "ID_DESC", true},
                  {"email", "ID_EMAIL", false},
                  {"brn", "COMPNO", false},
                  {"president", "ID_OWNER", true}};
    // Fields missing from the merchant data are left out of the form instead of being sent empty.
    for (const auto& f : fields)
        if (merchant.Has(f.key)) {
            const std::string value = merchant.GetString(f.key);
            // The code-page conversion happens before URL encoding, so the escapes carry the UTF-8
            // bytes or the code-page bytes, as chosen for the field.
            form += std::string("&") + f.name + "=" + FormValue(f.utf8 ? value : Utf8ToCp949(value));
        }
    return form;
}

std::string MusicSignUpHeaders(const std::string& credential) {
    // "Authorization" is written without a blank before its colon: a header name ends at the colon.
    return std::string("Content-Type: application/x-www-form-urlencoded\n\r") + "Authorization: Basic " +
           TWebProtocol::URLEncode(credential) + "\n\r";
}

std::string MusicTradeGbn(const std::string& caption) {
    // The music history takes the same approval/cancel/failure codes as the message payments.
    return TradeKindCode(caption);
}

std::string MusicHistoryRequest(const std::string& userId, const std::string& tradeGbn,
                                const std::string& startDate, const std::string& endDate, int page) {
    // The page number is filled in as text, and the page size is fixed at five rows.
    return FormatRequest(
        R"({"USER_ID":"%s","TRADE_GBN":"%s","START_DATE":"%s","END_DATE":"%s","SZ":"5","CURRPAGE":"%s"})",
        {userId, tradeGbn, startDate, endDate, page});
}

std::string AuthDateTimeText(const std::string& authDate, const std::string& authTime) {
    // A six-character date is dotted in pairs, so 123456 becomes 12.34.56. A date of any other
    // length is shown unchanged above the time.
    const std::string date = authDate.size() == 6 ? authDate.substr(0, 2) + "." + authDate.substr(2, 2) +
                                                        "." + authDate.substr(4, 2)
                                                  : authDate;
    return date + "\n" + FormatTimeColons(authTime);
}

namespace {
std::string TwoLines(const std::string& text, size_t bytes) {
    const std::vector<std::string> lines = AnsiLines(text, bytes);
    // Only the first two wrapped lines are kept.
    return lines.size() == 1 ? lines[0] : lines[0] + "\n" + lines[1];
}
std::string Won(const TJSONObject& row, const char* key) {
    return FormatAmount(row.GetString(key)) + "원";
}
} // namespace

std::vector<std::string> MusicHistoryCells(const TJSONObject& row) {
    row.GetString("TOTPAGE");
    // Eleven cells in the table's column order. The period is wrapped at 10 bytes a line, and each
    // amount goes through FormatAmount with "원" appended.
    return {RowNumberAfter(row.GetInt("ROWNUM")),
            row.GetString("OID"),
            row.GetString("SEL_PKGNAM"),
            TwoLines(FormatDateDots(row.GetString("USE_START_DATE")) + "~" +
                         FormatDateDots(row.GetString("USE_END_DATE")),
                     10),
            Won(row, "SALE_PROD_AMT"),
            Won(row, "SALE_PROD_VAT"),
            Won(row, "AMT"),
            AuthDateTimeText(row.GetString("AUTHDATE"), row.GetString("AUTHTIME")),
            row.GetString("PAYMETHOD_NM"),
            row.GetString("APPROVE_NM"),
            row.GetString("AUTHCODE")};
}

std::string MusicServicePeriod(const TYmd& today, int saleQry) {
    // saleQry counts 30-day months, so 3 gives an end 90 days after today. A value of 0 leaves the
    // end empty, and the text ends in " ~ ".
    return FormatDateDots(today.Text()) + " ~ " +
           (saleQry == 0 ? std::string() : FormatDateDots(today.AddDays(saleQry * 30).Text()));
}

} // namespace kwo
