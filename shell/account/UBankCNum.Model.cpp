/*
 * Turns the account host's JSON replies into bank, merchant and account records and builds the
 * request bodies the screen sends, with no widgets involved. CallAccountHost vets the configured
 * address with CheckAccountHostBase before anything is posted. The authentication reply fills the
 * bank and merchant lists, and ReadAccount and BuildAccountSaveRequest later look names up in
 * those lists. A save is first checked by CheckAccountSave, whose refusal names the box to focus,
 * and only then built; BuildAccountSaveRequest throws when a caption matches no list element.
 */
#include "shell/account/UBankCNum.Model.h"

#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.SettingsTable.h"
#include "library/Session.h"

#include <algorithm>

namespace kwo {

namespace {

// CheckAccountHostBase returns the first text for an empty address. It returns the second for any
// address that is neither a usable https one nor the allowed plain-http host.
constexpr const char* kNoAccountHostText = "계좌 등록 서버 주소가 설정되지 않았습니다.";
constexpr const char* kPlainAccountHostText = "계좌 등록 서버 주소는 https만 사용할 수 있습니다.";

// The position of `caption` among the names, as the picker's items hold them; the reader's element
// error when it is none of them (a caption the member could not have chosen).
template <class T> const T& ElementNamed(const std::vector<T>& list, const std::string& caption) {
    // Linear search by Name, so the first element wins when names repeat, and an empty caption
    // matches only an element whose Name is empty.
    const auto it = std::find_if(list.begin(), list.end(), [&](const T& e) { return e.Name == caption; });
    if (it == list.end())
        throw JSONException("TJSONArray[-1] not found.");
    return *it;
}

} // namespace

std::string CheckAccountHostBase(const std::string& base, const std::string& plainHttpHost) {
    if (base.empty())
        return kNoAccountHostText;
    // Called only after starts_with has matched the scheme, so base is at least schemeLength long
    // when substr runs.
    auto hostAfter = [&](std::size_t schemeLength) {
        const std::string rest = base.substr(schemeLength);
        return rest.substr(0, rest.find_first_of(":/?#"));
    };
    if (base.starts_with("https://") && !hostAfter(8).empty())
        return {};
    if (base.starts_with("http://") && !plainHttpHost.empty() && hostAfter(7) == plainHttpHost)
        return {};
    return kPlainAccountHostText;
}

TServiceReply CallAccountHost(const std::string& service, std::string_view requestJson) {
    // The address and the allowed plain host are both read again on every call, so a changed
    // setting takes effect on the next request.
    const std::string base = ResourceString(IDS_URL_SCRAPING_HOST);
    if (const std::string refusal = CheckAccountHostBase(base, SettingValue(kSettingAccountHostPlainHttp));
        !refusal.empty()) {
        ShowMessageBox(refusal);
        return {};
    }
    ServiceOptions options;
    // The service layer shows no message of its own; callers such as SaveAccount show reply.Msg
    // themselves.
    options.msg = ServiceOptions::Msg::Hide;
    options.utf8Reply = false;
    // The options are filled before this check so that failureText holds their failure text when
    // there is no client.
    if (!gSession.WebProtocol) {
        ShowMessageBox(options.failureText);
        return {};
    }
    return ServiceCall(*gSession.WebProtocol, base, service, requestJson, options);
}

std::string BuildAccountAuthRequest(const std::string& userId, const std::string& password) {
    // FormatRequest fills the %s markers in order; the last two fields are fixed values sent with
    // both the authentication and the list request.
    return FormatRequest(R"({"USER_ID":"%s","PASSWD":"%s","POS_PROGRAM":"%s","MMEM_TYPE":"%s"})",
                         {userId, password, "8001", "1"});
}

// A missing or null key leaves that list untouched. Elements are appended, so the caller clears
// the vectors first, as DoShow does.
void ReadAccountAuth(const TJSONObject& obj, std::vector<TBank>& banks, std::vector<TMerchant>& merchants) {
    if (obj.Has("BANK_CODE") && !obj.IsNull("BANK_CODE")) {
        const TJSONArray list = obj.GetJSONArray("BANK_CODE");
        for (int i = 0; i < list.Length(); ++i) {
            const TJSONObject e = list.GetJSONObject(i);
            banks.push_back({e.GetString("BANKCODE"), e.GetString("BANKNAME"), e.GetString("TYPE")});
        }
    }
    if (obj.Has("MEMINFO") && !obj.IsNull("MEMINFO")) {
        const TJSONArray list = obj.GetJSONArray("MEMINFO");
        for (int i = 0; i < list.Length(); ++i) {
            const TJSONObject e = list.GetJSONObject(i);
            merchants.push_back({e.GetString("COMP_IDX"), e.GetString("MEMBNAM"), e.GetString("COMP_NO")});
        }
    }
}

// Any other code, empty included, gives an empty status, so the grid cell stays blank.
std::string AccountStatusText(const std::string& code) {
    if (code == "W")
        return "등록중";
    if (code == "E")
        return "등록실퍠";
    if (code == "S")
        return "정상등록";
    return {};
}

// All fifteen keys are read with GetString. Bank and merchant names come from the first match in
// each list. Saved is set because every row of the list reply is already on the host.
TBankAccount ReadAccount(const TJSONObject& row, const std::vector<TBank>& banks,
                         const std::vector<TMerchant>& merchants) {
    TBankAccount a;
    a.BankCode = row.GetString("BANK_CODE");
    a.AccNo = row.GetString("ACCNO");
    a.StatusCode = row.GetString("ACC_STATUS_CODE");
    a.UserId = row.GetString("TULK_USERID");
    a.AccPwd = row.GetString("ACCNOPWD");
    a.CompNo = row.GetString("COMPNO");
    a.CompIdx = row.GetString("COMPIDX");
    a.Mgt1 = row.GetString("MGT_INFO1");
    a.Mgt2 = row.GetString("MGT_INFO2");
    a.AccGbn = row.GetString("ACC_GBN");
    a.AccGbnData = row.GetString("ACC_GBN_DATA");
    a.InfoType = row.GetString("ACC_INFO_TYPE");
    a.BankId = row.GetString("BANK_ID");
    a.BankPwd = row.GetString("BANK_PWD");
    a.StatusMsg = row.GetString("ACC_STATUS_MSG");
    a.StatusText = AccountStatusText(a.StatusCode);
    for (const TBank& b : banks)
        if (b.Code == a.BankCode) {
            a.BankName = b.Name;
            break;
        }
    for (const TMerchant& m : merchants)
        if (m.CompIdx == a.CompIdx) {
            a.MerchantName = m.Name;
            break;
        }
    a.Saved = true;
    return a;
}

// With no merchants the merchant fields stay empty. AccGbn "0" makes SelectRow tick the individual
// button, and InfoType "0" shows "간편조회".
TBankAccount NewAccount(const std::vector<TMerchant>& merchants) {
    TBankAccount a;
    if (!merchants.empty()) {
        a.CompNo = merchants.front().CompNo;
        a.CompIdx = merchants.front().CompIdx;
        a.MerchantName = merchants.front().Name;
    }
    a.AccGbn = "0";
    a.InfoType = "0";
    a.Saved = false;
    return a;
}

std::string InquiryText(const std::string& infoType) {
    return infoType == "0" ? "간편조회" : "";
}

// Apply is true only for the three known types. "C" disables both bank-site boxes, "A" enables the
// ID but not the password, and "B" enables both; any other type gives the default with Apply
// false.
TBankFields BankFieldsOf(const std::string& type) {
    if (type == "C")
        return {true, false, false};
    if (type == "A")
        return {true, true, false};
    if (type == "B")
        return {true, true, true};
    return {};
}

// The trailing return covers a value outside the three enumerators, which would otherwise leave
// the switch without a return.
const char* SaveKindCode(TSaveKind kind) {
    switch (kind) {
    case TSaveKind::Insert:
        return "I";
    case TSaveKind::Update:
        return "U";
    case TSaveKind::Delete:
        return "D";
    }
    return "";
}

// The first failing check is returned, so the member sees one message at a time. Merchant, bank
// and account number are checked only on insert; on update those boxes are locked by
// SetEntryMode(false). With 법인 ticked the holder number must be exactly 10 characters, with 개인
// exactly 8; with neither ticked its length is not checked.
TAccountRefusal CheckAccountSave(TSaveKind kind, const TAccountInput& in) {
    if (kind == TSaveKind::Delete)
        return {};
    if (kind == TSaveKind::Insert) {
        if (in.MerchantCaption.empty())
            return {"가맹점정보가 없습니다. 가맹점정보를 등록해 주십시오.", TAccountField::Merchant};
        if (in.BankCaption.empty())
            return {"은행정보가 없습니다. 은행정보를 등록해 주십시오.", TAccountField::Bank};
        if (TrimText(in.AccNo).empty())
            return {"계좌정보가 없습니다. 계좌정보를 등록해 주십시오.", TAccountField::AccNo};
    }
    if (TrimText(in.AccPwd).empty())
        return {"계좌비밀번호가 없습니다. 계좌정보를 등록해 주십시오.", TAccountField::AccPwd};
    if (in.BankIdEnabled && TrimText(in.BankId).empty())
        return {"은행ID 정보가 없습니다. 은행ID정보를 등록해 주십시오.", TAccountField::BankId};
    if (in.BankPwdEnabled && TrimText(in.BankPwd).empty())
        return {"은행비밀번호정보가 없습니다. 은행비밀번호정보를 등록해 주십시오.", TAccountField::BankPwd};
    if (in.Corporate && in.HolderNumber.size() != 10)
        return {"사업자번호 10자리를 확인하십시오!", TAccountField::HolderNumber};
    if (in.Individual && in.HolderNumber.size() != 8)
        return {"법정생년월일 8자리를 확인하십시오!", TAccountField::HolderNumber};
    return {};
}

std::string BuildAccountSaveRequest(TSaveKind kind, const std::string& userId, const TAccountInput& in,
                                    const std::vector<TBank>& banks,
                                    const std::vector<TMerchant>& merchants) {
    // Both lookups run before FormatRequest, so a caption missing from the lists throws before any
    // body exists.
    const TBank& bank = ElementNamed(banks, in.BankCaption);
    const TMerchant& merchant = ElementNamed(merchants, in.MerchantCaption);
    // "1" with 법인 ticked, "0" with 개인, and "" with neither; ACC_INFO_TYPE is always sent as "0".
    const char* accGbn = in.Corporate ? "1" : in.Individual ? "0" : "";
    return FormatRequest(
        R"({"REQTYPE":"%s","USER_ID":"%s","BANK_CODE":"%s","ACCNO":"%s","ACCNOPWD":"%s","COMPNO":"%s","COMPIDX":"%s","MGT_INFO1":"%s","MGT_INFO2":"%s","ACC_GBN":"%s","ACC_GBN_DATA":"%s","ACC_INFO_TYPE":"%s","BANK_ID":"%s","BANK_PWD":"%s"})",
        {SaveKindCode(kind), userId, bank.Code, in.AccNo, in.AccPwd, merchant.CompNo, merchant.CompIdx,
         ReqArg::Ansi(in.Mgt1), ReqArg::Ansi(in.Mgt2), accGbn, in.HolderNumber, "0", in.BankId, in.BankPwd});
}

} // namespace kwo
