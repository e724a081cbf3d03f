/*
 * Maps rule codes to their guide texts and rates a password. CheckPasswordStrength counts the byte
 * classes of the CP949 form, fills the meter from that count when asked, and then runs five rules.
 * A failing rule refuses the meter and replaces the count with its code. The rules write into the
 * meter even when showMeter is false, so callers pass a meter in either mode.
 */
#include "shell/account/PasswordStrength.h"

#include "library/Lib.CP949.h"
#include "library/Lib.StringUtils.h"

namespace kwo {

std::string PasswordRuleText(int code) {
    switch (code) {
    case prcRepeatedTriple:
        return "입력한 3자중 두번이상 반복되는 문자 및 숫자는 사용하실 수 없습니다.";
    case prcTripleChar:
        return "3자 이상의 연속으로 동일한 문자 및 숫자는 사용하실 수 없습니다.";
    case prcSequentialRun:
        return "3자 이상의 연속된 문자 및 숫자는 사용하실 수 없습니다.";
    case prcKeyboardRun:
        return "3자 이상의 키보드배열에 연속된 문자 및 숫자는 사용하실 수 없습니다.";
    case prcSharedTriple:
        return "3자 이상의 아이디를 포함한 비밀번호는 설정할 수 없습니다.";
    default:
        return {};
    }
}

bool IsPasswordRuleCode(int code) {
    // This range check depends on the five codes staying contiguous from 995 to 999.
    return code >= prcSharedTriple && code <= prcRepeatedTriple;
}

void TPasswordMeter::Refuse(std::string guide) {
    Guide = std::move(guide);
    Level = "불가";
    Lit = {false, false, false};
}

int CheckPasswordStrength(std::string_view password, bool showMeter, TPasswordMeter& meter,
                          std::string_view loginId, std::string_view shortGuide) {
    // The program saw the password in the ANSI code page: a Korean character is two "other" bytes.
    const std::string bytes = Utf8ToCp949(password);
    bool lower = false, upper = false, digit = false, other = false;
    for (unsigned char c : bytes) {
        if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            other = true;
    }
    // E.g. "abc123" has lower case and digits, so the result is 2.
    int result = int(lower) + int(upper) + int(digit) + int(other);

    if (showMeter) {
        // Length is counted in CP949 bytes: two Korean characters count as four.
        if (bytes.size() < 6) {
            meter.Refuse(std::string(shortGuide));
        } else {
            switch (result) {
            case 1:
                meter.Refuse("영문 및 숫자를 포함해야 합니다.");
                break;
            case 2:
                // Counts 2 and 3 light the same two bars and differ only in their words; only 4
                // lights all three.
                meter = {"안정도가 높은 비밀번호를 권장합니다.", "약함", {true, true, false}};
                break;
            case 3:
                meter = {"안전하게 사용하실수 있는 비밀번호입니다.", "보통", {true, true, false}};
                break;
            case 4:
                meter = {"예측하기 힘든 비밀번호로 더욱 안전합니다.", "강함", {true, true, true}};
                break;
            default:
                break;
            }
            // This overrides the count: "PASS!@" has two classes but no digit, so the meter is
            // refused while the result stays 2.
            if (!(lower || upper) || !digit)
                meter.Refuse("영문 및 숫자를 포함해야 합니다.");
        }
    }

    // Every rule runs; a later failure overwrites an earlier one.
    const struct {
        bool passes;
        int code;
    } rules[] = {
        {NoRepeatedTriple(password), prcRepeatedTriple},      {NoTripleChar(password), prcTripleChar},
        {NoSequentialRun(password), prcSequentialRun},        {NoKeyboardRun(password), prcKeyboardRun},
        {NoSharedTriple(loginId, password), prcSharedTriple},
    };
    // Any failure leaves a result of 995 to 999, above any class count. The rules run from 999
    // down to 995, so the lowest failing code wins.
    for (const auto& rule : rules) {
        if (rule.passes)
            continue;
        meter.Refuse(PasswordRuleText(rule.code));
        result = rule.code;
    }
    return result;
}

} // namespace kwo
