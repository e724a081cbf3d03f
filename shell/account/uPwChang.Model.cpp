/*
 * Implements the password change without its window. CheckPasswordChange runs the confirm checks
 * in a fixed order and returns the first refusal text. BuildPasswordChangeRequest fills the JSON
 * body. RunPasswordChange sends that body and, only on success, writes the new password into the
 * session and, when the session has settings, into the saved-login entry before saving the file.
 * The form calls the checks first and RunPasswordChange only when they return "".
 */
#include "shell/account/uPwChang.Model.h"

#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/mainwindow/uLoginPassword.h"

namespace kwo {
namespace {

// Characters of a UTF-8 text, as the edit counts them.
std::size_t CharacterCount(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point
    // counts once: "비밀" is 6 bytes and counts as 2.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

} // namespace

std::string CheckPasswordChange(const TPwChangeInput& input, const std::string& loginId,
                                const std::string& loginPassword, TPasswordMeter& meter) {
    if (input.Current.empty())
        return "기존 비밀번호를 입력해 주십시오.";
    if (input.New.empty())
        return "변경 비밀번호를 입력해 주십시오.";
    // At least seven characters: a 6-character password is refused here, while "abc1234" (7) goes
    // on to the next check.
    if (CharacterCount(input.New) <= 6)
        return "비밀번호는 7자리 이상입니다.";
    // A result of 0 or 1 is read as lacking letters or digits. The same routine runs again on the
    // next line with the same arguments to get the rule code.
    if (CheckPasswordStrength(input.New, false, meter, loginId) <= 1)
        return "변경 비밀번호는 영문과 숫자를 포함해야 합니다.";
    // Codes that IsPasswordRuleCode accepts are reported with their own rule text; any other code
    // falls through to the remaining checks.
    if (const int code = CheckPasswordStrength(input.New, false, meter, loginId); IsPasswordRuleCode(code))
        return PasswordRuleText(code);
    if (input.New != input.Confirm)
        return "변경 비밀번호와 변경 비밀번호 확인이 일치하지 않습니다.";
    // The new password is compared with the session's remembered password, not with input.Current,
    // so a typed current password that is wrong is left for the server to refuse.
    if (input.New == loginPassword)
        return "기존 비밀번호와 변경 비밀번호가 같습니다.\r\n다른 비밀번호를 입력하여 주십시오.";
    return {};
}

std::string BuildPasswordChangeRequest(const std::string& userId, const std::string& current,
                                       const std::string& newPassword) {
    // The values go in as typed; FormatRequest builds the body from them in one pass.
    return FormatRequest(R"({"USER_ID":"%s","CURR_PW":"%s","NEW_PW":"%s"})", {userId, current, newPassword});
}

void StoreChangedPassword(TEncJSONObject& settings, const std::string& newPassword,
                          const std::string& keyFile) {
    const std::string name = ResourceString(IDS_SETTING_AUTOINFO);
    TJSONObject info;
    // The existing entry is reused only when it is a JSON object. A missing value, or one of
    // another type, starts from an empty object, and that object then replaces it.
    if (const JsonValue* v = settings.Opt(name); v && v->is_object())
        info = settings.GetJSONObject(name);
    info.Remove("passwd");
    info.Put("passwd", SealPassword(newPassword, keyFile));
    settings.Put(name, info);
}

TPwChangeOutcome RunPasswordChange(const TServiceCaller& call, const std::string& userId,
                                   const TPwChangeInput& input, TSession& session,
                                   const std::string& keyFile) {
    const TServiceReply reply =
        call(kPasswordChangeService, BuildPasswordChangeRequest(userId, input.Current, input.New), {});
    // The request never reached the server, so nothing local is touched.
    if (!reply.Transferred)
        return TPwChangeOutcome::NotSent;
    // A reply that is no JSON has shown the reader's error; nothing is taken over.
    if (!reply.Success())
        return TPwChangeOutcome::Refused;
    // Without a settings object only the session's password changes.
    if (session.Settings) {
        StoreChangedPassword(*session.Settings, input.New, keyFile);
        session.Settings->Save();
    }
    session.LoginPassword = input.New;
    return TPwChangeOutcome::Changed;
}

} // namespace kwo
