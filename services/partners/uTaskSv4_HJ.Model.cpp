/*
 * Builds the JSON request texts for the hair-salon services and turns their replies and rows into
 * what the screen shows: a status message, a grid group, grouped amounts, short dates, history
 * cells, two-line names, the kind of CRM reply and the CRM log-on address. None of it keeps state.
 * Several steps convert UTF-8 to CP949 first, because the name test, the name cut and the log-on
 * data all work on ANSI bytes.
 */
#include "services/partners/uTaskSv4_HJ.Model.h"

#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"
#include "library/Lib.WebProtocol.h"
#include "library/crypto/Lib.Crypt.h"
#include "shell/web/BrowserWindows.h"

#include <cctype>
#include <charconv>

namespace kwo {

std::string HairUserRequest(const std::string& userId) {
    return FormatRequest(R"({"USER_ID":"%s"})", {userId});
}

std::string HairHistoryRequest(const std::string& userId, const std::string& year, int page) {
    return FormatRequest(R"({"USER_ID":"%s","RECEIVE_DATE":"%s","CURRPAGE":"%s","SZ":"10"})",
                         {userId, year, page});
}

std::string HairCancelRequest(const std::string& userId, const std::string& oid, const std::string& payMethod,
                              const std::string& amount, const std::string& tid) {
    return FormatRequest(R"({"USER_ID":"%s", "OID":"%s", "PAYMETHOD":"%s", "AMT":"%s", "TID":"%s"})",
                         {userId, oid, payMethod, amount, tid});
}

std::string HairStatusMessage(const TServiceReply& reply) {
    // No transfer yields "", the same as the may-apply answer, so a caller must test Transferred
    // first, as CheckServiceStatus does.
    if (!reply.Transferred)
        return {};
    if (!reply.HasObj())
        return "응답데이터가 없습니다.";
    // OBJ comes as an object or as a text holding one.
    TJSONObject obj;
    try {
        obj = TJSONObject(reply.Json.GetString("OBJ"));
    } catch (const JSONException&) {
        return "응답코드가 없습니다.";
    }
    if (!obj.Has("CODE"))
        return "응답코드가 없습니다.";
    const std::string code = obj.GetString("CODE");
    if (code == "0")
        return {};
    if (code == "1")
        return "사용 대기중인 상태입니다.\r\n사용 시작일 부터 추가 결제가 가능합니다.";
    if (code == "2")
        return "월 자동결제 서비스 이용 중에는 추가 결제를 하실 수 없습니다.";
    return "응답코드가 올바르지 않습니다. (" + code + ")";
}

THairGroup HairProductGroup(const TJSONObject& product) {
    const std::string free = product.GetString("FREE_YN");
    if (free == "Y")
        return THairGroup::Skipped;
    if (free == "N")
        return THairGroup::Promotion;
    const std::string ansi = Utf8ToCp949(product.GetString("SEL_PKGNAM"));
    // In CP949 each of the three Hangul characters takes two bytes and "BIZ" takes three, so 6 + 3
    // = 9 bytes are compared from the start of the name.
    return ansi.compare(0, 9, Utf8ToCp949("헤어짱BIZ")) == 0 ? THairGroup::Biz : THairGroup::Pro;
}

std::string HairAmount(const std::string& number) {
    long long value = 0;
    const char* begin = number.data();
    const char* end = begin + number.size();
    // Any leftover character makes the text count as 0, so "12a" gives "0". An empty text leaves
    // value at 0, because from_chars does not write it on failure. A leading minus sign is parsed.
    if (std::from_chars(begin, end, value).ptr != end)
        value = 0;
    return FormatAmount(std::to_string(value));
}

std::string HairShortDate(const std::string& ymd) {
    if (ymd.size() < 8)
        return ymd;
    // Drops the first two digits of the year and puts dots between the three pairs; a text shorter
    // than 8 is returned as it is.
    return ymd.substr(2, 2) + "." + ymd.substr(4, 2) + "." + ymd.substr(6, 2);
}

std::string HairPurchaseState(const std::string& delYn) {
    if (delYn == "H")
        return "취소요청";
    if (delYn == "Y")
        return "취소완료";
    return "결제완료";
}

std::vector<std::string> HairHistoryCells(const TJSONObject& row, int number) {
    // The value is discarded. Reading it makes a row without TOTPAGE raise the reader's not-found
    // error, as a missing cell key does.
    row.GetString("TOTPAGE");
    return {std::to_string(number),
            row.GetString("OID"),
            row.GetString("USER_NAME"),
            row.GetString("PROD_NAME"),
            HairAmount(row.GetString("SEL_PROD_PRICE")),
            HairAmount(row.GetString("SEL_PROD_VAT")),
            HairAmount(row.GetString("SEL_PRICE")),
            HairShortDate(row.GetString("RECEIVE_DATE")),
            row.GetString("APP_NAM"),
            HairShortDate(row.GetString("SVC_ST_DATE")),
            HairShortDate(row.GetString("SVC_ED_DATE")),
            HairPurchaseState(row.GetString("DEL_YN")),
            row.GetString("PAYMETHOD"),
            row.GetString("TID")};
}

std::vector<std::string> HairNameLines(const std::string& name) {
    const std::string ansi = Utf8ToCp949(name);
    size_t cut = 20;
    // Walks whole characters over the first 20 bytes. A lead byte with a byte after it advances by
    // 2; a lead byte at the very end counts as a single byte.
    for (size_t i = 0; i < ansi.size() && i < 20;) {
        const bool lead = IsCp949LeadByte(static_cast<unsigned char>(ansi[i])) && i + 1 < ansi.size();
        // A double-byte character starting at index 19 would be split by a cut at 20. For example,
        // 19 single bytes then a Hangul character give a first line of 19 bytes.
        if (lead && i == 19)
            cut = 19;
        i += lead ? 2 : 1;
    }
    // A name that fits within the cut stays one line, and its original UTF-8 text is returned
    // unchanged.
    if (ansi.size() <= cut)
        return {name};
    return {Cp949ToUtf8(ansi.substr(0, cut)), Cp949ToUtf8(ansi.substr(cut))};
}

namespace {
std::string Trimmed(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return text.substr(a, b - a);
}
} // namespace

THairCrmData ReadHairCrmData(const TServiceReply& reply) {
    THairCrmData crm;
    // A failed transfer, or a text that is no reply, was said by the call already.
    if (!reply.Transferred || !reply.Parsed)
        return crm;
    std::string data;
    if (reply.Result == "SUCCESS") {
        if (reply.HasObj())
            data = reply.Json.GetString("OBJ");
    } else if (reply.Result == "ERROR" && reply.ErrCode == "E000") {
        // This error code goes down the same path as a literal "None", so it is read as not paid.
        data = "None";
    } else {
        crm.Kind = THairCrmData::TKind::Refused;
        return crm;
    }
    // Trimming is only used for the "None" test; Data keeps the text exactly as received.
    if (Trimmed(data) == "None")
        crm.Kind = THairCrmData::TKind::NotPaid;
    else if (data.empty())
        crm.Kind = THairCrmData::TKind::Unavailable;
    else {
        crm.Kind = THairCrmData::TKind::LogOn;
        crm.Data = data;
    }
    return crm;
}

std::string HairCrmLogonUrl(const std::string& logonPage, const std::string& data) {
    if (!IsOpenableWebAddress(logonPage))
        return {};
    std::string encoded;
    for (char c : TWebProtocol::URLEncode(Base64Encode(Utf8ToCp949(data))))
        encoded += c == '=' ? std::string("%3D") : std::string(1, c);
    return logonPage + "?setData=" + encoded;
}

} // namespace kwo
