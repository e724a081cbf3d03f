#pragma once
// The strength and rule routine every screen that sets a password runs (the password change, the
// sign-up), and the meter state it leaves for the screen to draw: a guide line, a level word and
// three bars. The screen only paints what the routine decided.
#include <array>
#include <string>
#include <string_view>

namespace kwo {

// Codes that replace the class count when a password rule fails.
enum TPasswordRuleCode : int {
    prcSharedTriple = 995,   // three characters of the user id
    prcKeyboardRun = 996,    // three keys in a row on the keyboard
    prcSequentialRun = 997,  // three letters or digits in sequence
    prcTripleChar = 998,     // one character three times
    prcRepeatedTriple = 999, // a three-character piece that occurs twice
};

// The texts the meter's guide and the confirm checks show for a failing rule ("" for other values).
std::string PasswordRuleText(int code);
// True for 995..999.
bool IsPasswordRuleCode(int code);

struct TPasswordMeter {
    std::string Guide = "7자리 이상입력하셔야 합니다.";
    std::string Level = "낮음";
    std::array<bool, 3> Lit{}; // a lit bar is light red, an unlit one grey
    // Level "불가", every bar grey, the given guide.
    void Refuse(std::string guide);
};

// The meter's guide for a password too short to rate, unless the screen has its own.
inline constexpr std::string_view kShortPasswordGuide = "6자리 이상입력하셔야 합니다.";

// Scans the bytes of `password` for four classes (lower case, upper case, digit, anything else,
// each byte of a Korean character counting as "anything else") and returns how many occur. With
// `showMeter` the meter follows the class count (`shortGuide` for fewer than 6 bytes); in either
// mode the password rules then run in their order and each failing one refuses the meter and
// replaces the result with its code, so the result names the last failing rule and its text is the
// guide. `loginId` is the id the shared-piece rule compares with.
int CheckPasswordStrength(std::string_view password, bool showMeter, TPasswordMeter& meter,
                          std::string_view loginId, std::string_view shortGuide = kShortPasswordGuide);

} // namespace kwo
