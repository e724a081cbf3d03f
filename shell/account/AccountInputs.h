#pragma once
// The inputs the account screens share (password change, find ID, identity check, and next the
// sign-up and my info): the password strength meter, the four-consent block and the mobile-number and
// birth-date inputs. Each is made on its screen's parent at a given place with the kit's builders, so
// every screen gets them alike.
#include "controls/vkFormBuilders.h"
#include "shell/account/PasswordStrength.h"
#include "shell/account/uIDSearch.Model.h"

#include <QFrame>
#include <QPoint>
#include <QRect>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

namespace kwo {

class TComponent;
class TvkImgButton;
class TvkPopupGrid;

// The guide panel beside a new password: the guide line, "비밀번호 안정도:", the level word and
// three bars, showing what CheckPasswordStrength left in its meter.
class TPasswordMeterPanel : public QFrame {
public:
    TPasswordMeterPanel(QWidget* parent, const QRect& place);
    void ShowMeter(const TPasswordMeter& meter);

    QLabel* lblPwGuide = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* lblLevel = nullptr;
    std::array<QFrame*, 3> palLevel{};
};

// The mobile number: the prefix picker (010 ... 019, "010" at start) and the middle and last parts
// (four digits each at most).
struct TPhoneInput {
    TvkPopupGrid* popPhoneNum1 = nullptr;
    QLineEdit* edtPhoneNum2 = nullptr;
    QLineEdit* edtPhoneNum3 = nullptr;

    TPhoneParts Parts() const;
    // A fixed number (10 or 11 digits) fills the parts; any length leaves the three disabled.
    void SetFixed(const std::string& digits);
};
// `place` holds the three side by side (picker, "-", middle, "-", last).
TPhoneInput MakePhoneInput(TComponent* owner, QWidget* parent, const QRect& place);

// A picker's chosen text as its caption (pickers show what was chosen).
std::string PickerText(TvkPopupGrid* picker);
// Fills a picker's list, with `caption` shown.
void FillPicker(TvkPopupGrid* picker, const std::vector<std::string>& items, const std::string& caption);

// The four consents of the identity check, each with its "전문보기" button (Tags 2001 ... 2004).
struct TConsentBlock {
    std::array<TvkImgButton*, 4> Checks{};
    std::array<TvkImgButton*, 4> Terms{};
    std::array<bool, 4> Consents() const;
};
// Rows `rowHeight` apart from `at`; `onTerms` gets the Tag of the terms button clicked.
TConsentBlock MakeConsentBlock(TComponent* owner, QWidget* parent, QPoint at, int rowHeight,
                               std::function<void(int tag)> onTerms);
// The captions of the four consents, in their order.
const std::array<const char*, 4>& ConsentCaptions();

// An action button of the account screens fixed at `place` with its caption: the dark primary
// picture in white, or the light one in dark grey; a light one as tall as its place (35 in a row of
// action buttons, 27 beside a field).
TvkImgButton* MakeActionButton(TComponent* owner, QWidget* parent, const std::string& name,
                               const QRect& place, const std::string& caption, bool primary = false);
// An entry box's text in the program's UTF-8, and the same the other way.
std::string EditText(const QLineEdit* edit);
void SetEditText(QLineEdit* edit, const std::string& text);

} // namespace kwo
