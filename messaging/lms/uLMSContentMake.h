#pragma once
// "문자입력내용": the message editor. The title is always the advertising mark and the shop name,
// the footer always the free opt-out line; only the body is typed. Title, body and footer together
// stay below 1,000 bytes, the syllable being composed counted with them: a key, paste or input
// method text that would reach the limit is refused whole and the body stays as it was, and a
// refused paste or composed syllable names the limit to the merchant (a message taken from the past
// messages is cut to fit). A
// character the message cannot carry (no CP949 form, as an emoji) is left out of every change, and
// the merchant is told.
#include "controls/vkScreen.h"
#include "messaging/lms/LMSScreenIds.h"

#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace kwo {

class TfLMSContentMake : public TvkScreen {
public:
    TfLMSContentMake(TComponent* AOwner, QWidget* AParent, const TLMSContentMakeArgs& args = {});

    std::string UserID, ShopName;
    std::string Subject, Body, Tail; // Body with CR LF line breaks
    int EditMode = 0;

    QLineEdit* edtSMSTitle = nullptr;
    QPlainTextEdit* memDetail = nullptr;
    QLineEdit* edtSMSFooter = nullptr;
    QLabel* lblSmsByte = nullptr;
    TvkImgButton* btnPastList = nullptr;
    TvkImgButton* btnConfirm = nullptr;

    // Shows the total of the three fields; false when it has reached the limit.
    bool UpdateByteCount();
    void btnPastListClick();
    void btnConfirmClick();
    TLMSContent Result() const { return {Subject, Body, Tail}; }

protected:
    void DoShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After any change of the body: takes the change without the characters that cannot be sent,
    // or refuses it whole when it does not fit, then counts.
    void HoldBodyToLimit();
    // Puts a body the program sets (the opener's, a past message), cut to fit.
    void SetBody(const std::string& body);
    bool Fits(const QString& body) const;
    // The body as last taken.
    QString FAccepted;
    bool FHolding = false;
    // A refused syllable's message is on its way or shown.
    bool FTellingTooLong = false;
};

} // namespace kwo
