/*
 * Turns the CCTV screen's inputs and the service replies into request bodies, grid rows and check
 * messages, with no widget involved. The request builders pass typed text through ReqArg::Ansi.
 * They put the recorder password in as the cipher from EncipherRecorderPassword, and RecorderRowOf
 * undoes that cipher for each listed recorder. Each check function returns the message of the
 * first rule that fails, so the caller shows it and stops. An empty result lets the caller go on
 * to the request or to the settings file.
 */
#include "services/cctv/uLinkSv4.Model.h"

#include "services/cctv/uCCTVConfig.h"

#include "library/Lib.CP949.h"
#include "library/Lib.DateRange.h"
#include "library/Lib.PagedReply.h"
#include "library/Lib.Service.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "library/crypto/Lib.Crypt.h"

#include <array>

namespace kwo {

namespace {

// The key the recorder passwords are enciphered under (a setting; never logged).
std::string RecorderKey() {
    // The same setting serves both directions: a password enciphered here deciphers only under the
    // same resource string.
    return ResourceString(65033);
}

} // namespace

const char* CctvPaymentUsageCode(int button) {
    // The entry package's code is the settings tab's, as the statistics have always counted it.
    static constexpr std::array<const char*, 4> codes = {"31517", "31509", "31512", "31515"};
    // A button outside 0-3 gets an empty code instead of a read past the array.
    return button >= 0 && button < 4 ? codes[size_t(button)] : "";
}

int CctvGrade(const std::string& cctvGbn) {
    const std::string text = TrimText(cctvGbn);
    // Nine characters at most means at most 999999999, so std::stoi can never overflow an int.
    if (text.empty() || text.size() > 9)
        return 0;
    // Only plain digits pass, so a sign, an inner space or a letter gives 0 and std::stoi never
    // sees text it would throw on. For example, " 03 " is trimmed to "03" and read as 3.
    for (char c : text)
        if (c < '0' || c > '9')
            return 0;
    return std::stoi(text);
}

TCctvGradeView CctvGradeView(int grade) {
    TCctvGradeView view;
    // Grade 2 turns on the date panel only and grade 3 turns on all four parts. Grades 0 and 1
    // turn on nothing, and grades above 3 turn on the date panel alone, as the POS parts need
    // exactly 3.
    view.DatePanel = grade >= 2;
    view.PosSetting = view.PosPanel = view.SaleList = grade == 3;
    return view;
}

std::string PurchaseHistoryRequest(const std::string& userId, const TLocalTime& today, int page) {
    // The end is the date of `today`, and the start is 24 months before it, so the window moves
    // with each call.
    const TYmd end = TYmd::FromLocal(today);
    return FormatRequest(
        R"({"USER_ID":"%s","TRADE_GBN":"0","START_DATE":"%s","END_DATE":"%s","SZ":"5","CURRPAGE":"%s"})",
        {ReqArg::Ansi(userId), end.AddMonths(-24).Text(), end.Text(), page});
}

std::string PurchaseDateText(const std::string& authDate) {
    if (authDate.size() == 8)
        return FormatDateDots(authDate);
    // Six characters are split 2-2-2 with dots, so "123456" gives "12.34.56". Any other length,
    // the empty string included, is returned unchanged.
    if (authDate.size() == 6)
        return authDate.substr(0, 2) + "." + authDate.substr(2, 2) + "." + authDate.substr(4, 2);
    return authDate;
}

TPurchaseRow PurchaseRowOf(const TJSONObject& purchase) {
    TPurchaseRow row;
    row.Number = RowNumberAfter(purchase.GetInt("ROWNUM"));
    row.Date = PurchaseDateText(purchase.GetString("AUTHDATE"));
    row.Name = purchase.GetString("SEL_PKGNAM");
    // AMT is read as text and formatted before the won sign is added.
    row.Amount = FormatAmount(purchase.GetString("AMT")) + "원";
    row.ProdYN = purchase.GetString("PROD_YN");
    return row;
}

std::vector<std::vector<std::string>> OptionDetailRows(const TJSONArray& options) {
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < options.Length(); ++i) {
        const TJSONObject option = options.GetJSONObject(i);
        // Both values are 64-bit, so the amount is computed exactly before it is formatted.
        const std::int64_t qty = option.GetInt64("SALE_QTY");
        const std::int64_t unit = option.GetInt64("SALE_AMT");
        std::int64_t amount = 0;
        // A quantity and price whose product no amount can hold are no numbers the list can show.
        if (__builtin_mul_overflow(qty, unit, &amount))
            throw JSONException("TJSONObject[SALE_AMT] is not a number.");
        // For SALE_QTY 3 and SALE_AMT 15000, the row holds the product name, "3 set" and
        // FormatAmount("45000") followed by the won sign.
        rows.push_back({option.GetString("PROD_NAME"), std::to_string(qty) + " set",
                        FormatAmount(std::to_string(amount)) + "원"});
    }
    return rows;
}

std::string EncipherRecorderPassword(const std::string& password) {
    std::string cipher;
    // The text becomes CP949 before it is enciphered, mirroring the conversion back to UTF-8 in
    // DecipherRecorderPassword. Any result other than crOk gives an empty string.
    if (EncryptData(cmSeedZero, Utf8ToCp949(password), cipher, RecorderKey()) != crOk)
        return {};
    return cipher;
}

std::string DecipherRecorderPassword(const std::string& cipherText) {
    std::string plain;
    if (DecryptData(cmSeedZero, cipherText, plain, RecorderKey()) != crOk)
        return {};
    return Cp949ToUtf8(plain);
}

std::string RecorderListRequest(const std::string& userId) {
    // A single page of 50 from page 0 is asked for, so recorders past the fiftieth do not come
    // back.
    return FormatRequest(R"({"USER_ID":"%s","SZ":"50","CURRPAGE":"0"})", {ReqArg::Ansi(userId)});
}

std::string RecorderRegisterRequest(const std::string& userId, const TRecorderFields& f) {
    // The password slot takes the cipher as it is, not through ReqArg::Ansi, and a failed encipher
    // sends it empty.
    return FormatRequest(
        R"({"USER_ID":"%s","SERIAL_NO":"%s","CCTV_ID":"%s","CCTV_PWD":"%s","CCTV_IP":"%s","CCTV_PORT":"%s"})",
        {ReqArg::Ansi(userId), ReqArg::Ansi(f.Serial), ReqArg::Ansi(f.Id),
         EncipherRecorderPassword(f.Password), ReqArg::Ansi(f.Ip), ReqArg::Ansi(f.Port)});
}

std::string RecorderModifyRequest(const std::string& userId, const TRecorderFields& f) {
    return FormatRequest(R"({"USER_ID":"%s","SERIAL_NO":"%s","CCTV_ID":"%s","CCTV_PWD":"%s",)"
                         R"("CCTV_NO":"%s","CCTV_IP":"%s","CCTV_PORT":"%s"})",
                         {ReqArg::Ansi(userId), ReqArg::Ansi(f.Serial), ReqArg::Ansi(f.Id),
                          EncipherRecorderPassword(f.Password), ReqArg::Ansi(f.No), ReqArg::Ansi(f.Ip),
                          ReqArg::Ansi(f.Port)});
}

std::string RecorderDeleteRequest(const std::string& userId, const std::string& recorderNo) {
    return FormatRequest(R"({"USER_ID":"%s","CCTV_NO":"%s"})",
                         {ReqArg::Ansi(userId), ReqArg::Ansi(recorderNo)});
}

TRecorderRow RecorderRowOf(const TJSONObject& recorder) {
    TRecorderRow row;
    row.Number = RowNumberAfter(recorder.GetInt("ROWNUM"));
    // Both helpers trim. The optional ones give an empty string for an absent key, while text()
    // asks GetString for the key in any case.
    auto text = [&](const char* key) { return TrimText(recorder.GetString(key)); };
    auto optional = [&](const char* key) { return recorder.Has(key) ? text(key) : std::string(); };
    row.Fields.No = text("CCTV_NO");
    row.Fields.Serial = optional("SERIAL_NO");
    row.Fields.Ip = optional("CCTV_IP");
    row.Fields.Port = optional("CCTV_PORT");
    row.Fields.Id = text("CCTV_ID");
    // The cipher is trimmed, then deciphered; a failure leaves Password empty, which the grid then
    // shows without a mask.
    row.Fields.Password = DecipherRecorderPassword(text("CCTV_PWD"));
    return row;
}

std::string RecorderRegisterCheck(bool ipMode, const TRecorderFields& typed,
                                  const std::vector<TRecorderFields>& known) {
    // In IP mode a duplicate needs both the IP and the port equal: the same IP with another port
    // passes.
    if (ipMode) {
        if (typed.Ip.empty())
            return "아이피를 입력해 주십시오.";
        if (typed.Port.empty())
            return "포트번호를 입력해 주십시오.";
        for (const TRecorderFields& r : known)
            if (r.Ip == typed.Ip && r.Port == typed.Port)
                return "이미 등록된 아이피/포트 번호 입니다.";
    } else {
        if (typed.Serial.empty())
            return "시리얼번호를 입력해 주십시오.";
        for (const TRecorderFields& r : known)
            if (r.Serial == typed.Serial)
                return "이미 등록된 시리얼번호입니다.";
    }
    // The login checks come last in both modes, so a missing mode field or a duplicate is reported
    // first.
    if (typed.Id.empty())
        return "아이디를 입력해 주십시오.";
    if (typed.Password.empty())
        return "비밀번호를 입력해 주십시오.";
    return {};
}

std::string RecorderModifyCheck(bool ipMode, const TRecorderFields& typed, const TRecorderFields& row) {
    if (typed.No != row.No)
        return kRecorderNumberFixed;
    // In serial mode, the same serial with a new password still counts as a change.
    const bool sameLogin = typed.Id == row.Id && typed.Password == row.Password;
    if (ipMode) {
        if (typed.Ip.empty())
            return "아이피를 입력해 주십시오.";
        if (typed.Port.empty())
            return "포트번호를 입력해 주십시오.";
        if (typed.Ip == row.Ip && typed.Port == row.Port && sameLogin)
            return "수정된 내역이 없습니다.";
    } else {
        if (typed.Serial.empty())
            return "시리얼번호를 입력해 주십시오.";
        if (typed.Serial == row.Serial && sameLogin)
            return "수정된 내역이 없습니다.";
    }
    if (typed.Id.empty())
        return "아이디를 입력해 주십시오.";
    if (typed.Password.empty())
        return "비밀번호를 입력해 주십시오.";
    return {};
}

TPosCheck PosAssignmentCheck(const TPosAssignment& typed, const std::vector<TPosAssignment>& known) {
    // The picker's prompt entry means no VEC was chosen; the focus stays None because the picker
    // is no text field.
    if (typed.Vec == kChooseVec)
        return {"VEC 번호를 선택해 주십시오.", TPosField::None};
    if (typed.Pos.empty())
        return {"POS 번호를 입력해 주십시오.", TPosField::Pos};
    if (typed.Channel.empty())
        return {"CH 번호를 입력해 주십시오.", TPosField::Channel};
    if (typed.Camera.empty())
        return {"CAM 번호를 입력해 주십시오.", TPosField::Camera};
    // The defaulted operator== compares all four fields, so another camera for the same POS
    // passes.
    for (const TPosAssignment& a : known)
        if (a == typed)
            return {"이미 등록되어 있는 설정입니다.", TPosField::None};
    // The recorder number comes from the server, the others may be pasted: what the settings file
    // cannot hold as it stands is refused before anything is written.
    struct TField {
        const std::string& Text;
        const char* Name;
        TPosField Focus;
    };
    // The first field that fails, in on-screen order, names itself in the message and takes the
    // focus.
    for (const TField& f :
         {TField{typed.Vec, "VEC", TPosField::None}, TField{typed.Pos, "POS", TPosField::Pos},
          TField{typed.Channel, "CH", TPosField::Channel}, TField{typed.Camera, "CAM", TPosField::Camera}})
        if (!TCCTVConfig::CanStoreField(f.Text))
            return {std::string(f.Name) +
                        " 번호에 저장할 수 없는 문자(줄바꿈, |, 따옴표 등)가 있어 저장하지 않았습니다.",
                    f.Focus};
    return {};
}

} // namespace kwo
