/*
 * Builds the password meter panel, the mobile-number input, the four-row consent block and the
 * account action buttons from the kit's builders, and reads them back as UTF-8 strings and flags.
 * Each builder lays out its widgets at fixed pixel offsets inside the given place. The meter panel
 * starts with grey bars and the red "낮음" word and changes only when ShowMeter paints a meter. A
 * phone input is either typed by the user or filled and locked by SetFixed, and Parts reads the
 * picker caption and both edits. Each consent row pairs a check with a terms button whose Tag
 * reaches the callback.
 */
#include "shell/account/AccountInputs.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkGraphics.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {
namespace {

// Unlit bars are grey; lit bars and the level word share the light red.
const QColor kBarGrey(0x66, 0x66, 0x66);
const QColor kBarRed(0xFF, 0x66, 0x66);

// The whole style sheet is replaced, so repainting a bar drops any style set on it before.
void PaintBar(QFrame* bar, const QColor& colour) {
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
}

} // namespace

TPasswordMeterPanel::TPasswordMeterPanel(QWidget* parent, const QRect& place) : QFrame(parent) {
    setObjectName(QStringLiteral("palPwGuide"));
    setGeometry(place);
    setStyleSheet(QStringLiteral("#palPwGuide { background: #ffffff; border: 1px solid #c9ced6; }"));
    // The guide keeps a 12 px margin each side: a 300-wide place gives a 276-wide label.
    lblPwGuide = MakeFormLabel(this, QStringLiteral("lblPwGuide"), QRect(12, 10, place.width() - 24, 36), 12,
                               false, QStringLiteral("7자리 이상입력하셔야 합니다."));
    lblPwGuide->setWordWrap(true);
    Label6 = MakeFormLabel(this, QStringLiteral("Label6"), QRect(12, 52, 104, 18), 12, true,
                           QStringLiteral("비밀번호 안정도:"));
    lblLevel = MakeColorLabel(this, QStringLiteral("lblLevel"), QRect(118, 52, 40, 18), 12, true, kBarRed,
                              QStringLiteral("낮음"));
    // The bars sit 30 px apart and are 27 wide, at x 162, 192 and 222; the level word ends at 158,
    // before the first bar.
    for (std::size_t i = 0; i < palLevel.size(); ++i) {
        palLevel[i] = new QFrame(this);
        palLevel[i]->setObjectName(QStringLiteral("palLevel%1").arg(i + 1));
        palLevel[i]->setGeometry(162 + int(i) * 30, 59, 27, 5);
        PaintBar(palLevel[i], kBarGrey);
    }
}

// The meter is shown as it stands, e.g. Lit {true, true, false} lights the first two bars red and
// leaves the third grey.
void TPasswordMeterPanel::ShowMeter(const TPasswordMeter& meter) {
    lblPwGuide->setText(QString::fromStdString(meter.Guide));
    lblLevel->setText(QString::fromStdString(meter.Level));
    for (std::size_t i = 0; i < palLevel.size(); ++i)
        PaintBar(palLevel[i], meter.Lit[i] ? kBarRed : kBarGrey);
}

TPhoneParts TPhoneInput::Parts() const {
    // The prefix is the picker's caption text, not a list index.
    return {PickerText(popPhoneNum1), edtPhoneNum2->text().toStdString(), edtPhoneNum3->text().toStdString()};
}

void TPhoneInput::SetFixed(const std::string& digits) {
    // If SplitFixedPhone cannot split the digits, all three boxes are emptied.
    if (const auto parts = SplitFixedPhone(digits)) {
        popPhoneNum1->Captions()->SetCaption(parts->Prefix);
        edtPhoneNum2->setText(QString::fromStdString(parts->Middle));
        edtPhoneNum3->setText(QString::fromStdString(parts->Last));
    } else {
        popPhoneNum1->Captions()->SetCaption("");
        edtPhoneNum2->clear();
        edtPhoneNum3->clear();
    }
    // Both branches disable the boxes, so a fixed number cannot be edited, and an unsplittable one
    // leaves three empty locked boxes.
    popPhoneNum1->SetEnabled(false);
    edtPhoneNum2->setEnabled(false);
    edtPhoneNum3->setEnabled(false);
}

std::string PickerText(TvkPopupGrid* picker) {
    return picker->Captions()->GetCaption();
}

void FillPicker(TvkPopupGrid* picker, const std::vector<std::string>& items, const std::string& caption) {
    picker->Items().Clear();
    for (const std::string& item : items)
        picker->Items().Add(item);
    picker->Captions()->SetCaption(caption);
}

TPhoneInput MakePhoneInput(TComponent* owner, QWidget* parent, const QRect& place) {
    TPhoneInput in;
    const int gap = 16;
    const int pickerWidth = 80;
    // The two edits share what the picker and the two gaps leave: a width of 300 gives (300 - 80 -
    // 32) / 2 = 94. The integer division can leave the last box a pixel short of the place's right
    // edge.
    const int editWidth = (place.width() - pickerWidth - 2 * gap) / 2;
    in.popPhoneNum1 =
        MakeDropDown(owner, parent, "popPhoneNum1", QRect(place.x(), place.y(), pickerWidth, place.height()));
    FillPicker(in.popPhoneNum1, {"010", "011", "016", "017", "018", "019"}, "010");
    // Each dash fills one 16 px gap; the lambda holds parent and place by reference and is used
    // only inside this function.
    auto dash = [&](int left) { MakeFieldDash(parent, QRect(left, place.y(), gap, place.height())); };
    int left = place.x() + pickerWidth;
    dash(left);
    left += gap;
    in.edtPhoneNum2 = MakeLineEdit(parent, QStringLiteral("edtPhoneNum2"),
                                   QRect(left, place.y(), editWidth, place.height()));
    left += editWidth;
    dash(left);
    left += gap;
    in.edtPhoneNum3 = MakeLineEdit(parent, QStringLiteral("edtPhoneNum3"),
                                   QRect(left, place.y(), editWidth, place.height()));
    // Middle and last parts take digits only, four at most each.
    AcceptDigitsOnly(in.edtPhoneNum2, 4);
    AcceptDigitsOnly(in.edtPhoneNum3, 4);
    JoinTelephoneBoxes({in.edtPhoneNum2, in.edtPhoneNum3}, in.popPhoneNum1);
    return in;
}

const std::array<const char*, 4>& ConsentCaptions() {
    static const std::array<const char*, 4> captions{" 개인정보 이용동의", " 고유식별정보 처리동의",
                                                     " 통신사 이용약관 동의", " 서비스 이용약관 동의"};
    return captions;
}

std::array<bool, 4> TConsentBlock::Consents() const {
    // Starts all false; a missing check counts as not consented, so a partly built block still
    // reads safely as four flags.
    std::array<bool, 4> consents{};
    for (std::size_t i = 0; i < Checks.size(); ++i)
        consents[i] = Checks[i] && Checks[i]->Downed();
    return consents;
}

TConsentBlock MakeConsentBlock(TComponent* owner, QWidget* parent, QPoint at, int rowHeight,
                               std::function<void(int tag)> onTerms) {
    TConsentBlock block;
    for (std::size_t i = 0; i < block.Checks.size(); ++i) {
        // Row i starts at at.y() + i * rowHeight; the 18-high check sits 4 px lower than the
        // 27-high terms button beside it.
        const int top = at.y() + int(i) * rowHeight;
        const std::string n = std::to_string(i + 1);
        // Each consent is a group of its own.
        block.Checks[i] = MakeCheckButton(owner, parent, "btnCheck" + n, QRect(at.x(), top + 4, 220, 18),
                                          ConsentCaptions()[i], int(i) + 1, "CHECK", "CHECKED");
        block.Terms[i] = MakePictureButton(owner, parent, "btnTerms" + n, QRect(at.x() + 420, top, 85, 27),
                                           "BT_S_N_85", "전문보기", -12, TColor(0x333333));
        // Tags 2001 to 2004 follow row order; the callback receives them unchanged.
        block.Terms[i]->SetTag(2001 + int(i));
        TvkImgButton* terms = block.Terms[i];
        // The button pointer and callback are captured by value, so the handler still works after
        // the block is returned. The Tag is read at click time, and an empty onTerms makes the
        // click do nothing.
        block.Terms[i]->OnClick = [terms, onTerms](TObject*) {
            if (onTerms)
                onTerms(terms->Tag());
        };
    }
    return block;
}

TvkImgButton* MakeActionButton(TComponent* owner, QWidget* parent, const std::string& name,
                               const QRect& place, const std::string& caption, bool primary) {
    // The picture gives the button its height: a plain button in a row of 35-high buttons takes the
    // 35-high plain picture, so the row's buttons stand equally tall; beside a field it stays small.
    const char* plain = place.height() >= 35 ? "bt_m_n_120" : "bt_s_n_85";
    // A primary button always takes the 130 picture, whatever its height.
    TvkImgButton* b = MakeFixedPictureButton(owner, parent, name, place, primary ? "bt_m_p_130" : plain,
                                             caption, -13, primary ? clWhite : TColor(0x333333));
    return b;
}

// toStdString yields UTF-8; SetEditText below takes UTF-8 back.
std::string EditText(const QLineEdit* edit) {
    return edit->text().toStdString();
}

void SetEditText(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
}

} // namespace kwo
