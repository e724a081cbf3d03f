#pragma once
// Pieces the partner-service screens build their pages from, so that their menu tabs, radio groups
// and mobile-number fields look and behave alike:
//
//     btnMenu1 = MakeMenuTab(this, this, "btnMenu1", {24, 64, 180, 38}, "서비스 신청", 1, 1001);
//     TMobileFields phone = MakeMobileFields(this, page, "", {160, 200});   // popPhoneNum1, edtPhoneNum2/3
//     phone.Fill(merchant.GetString("ID_MOBILE"));                          // 3-3-4 or 3-4-4, else unchanged
//     order.BuyerTel = phone.Text();                                        // "010-1234-5678"
#include "messaging/payment/uCouponModel.h"
#include "messaging/payment/uPaymentBody.h"

#include "controls/vkColor.h"
#include "library/Lib.JSON.h"
#include "shell/account/uIDSearch.Model.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace kwo {

class TComponent;
class TPagePanel;
class TvkImgButton;
class TvkPageControl;
class TvkPopupGrid;
class TvkScreen;
class TvkTabSheet;

inline QString QStr(const std::string& text) {
    return QString::fromStdString(text);
}

// A text label in the screens' ink colour.
QLabel* MakeText(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
                 const QString& text = {});

// A menu tab of a screen `at.width()` wide: a picture button of radio group `group` (-1: a button
// apart, never left down), its caption black until chosen.
TvkImgButton* MakeMenuTab(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at,
                          const std::string& caption, int group, int tag);
// A screen's row of menu tabs under its header (Tags 1001, 1002, ...), each click handed to `click`
// with the tab's Tag.
std::vector<TvkImgButton*> MakeMenuTabs(TComponent* owner, QWidget* parent,
                                        const std::vector<const char*>& captions, int group,
                                        const std::function<void(int tag)>& click);
// The merchant data of the main window when it is `owner` ("" otherwise).
std::string MainWindowPosData(QWidget* owner);

// The chosen button's caption white, the others' black (as a pressed picture shows it).
void MarkChosenCaption(const std::vector<TvkImgButton*>& buttons, const TvkImgButton* chosen,
                       int captionHeight = -14);

// A white page of a page control whose tabs the screen hides.
TvkTabSheet* MakeSheet(TComponent* owner, TvkPageControl* pages, const std::string& name);
// A page control without tabs or shadow, its pages made by MakeSheet; one placed on such a page stands
// within that page's frame (FrameByPage).
TvkPageControl* MakePages(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at);

// The payment means "휴대폰", "신용카드" and "쿠폰" (btnPayGbn1-3) as one radio group at `at`.
std::array<TvkImgButton*, 3> MakePayMeans(TComponent* owner, QWidget* parent, QPoint at, int group);
// Which means is down: 0 phone, 1 card, 2 coupon; -1 none.
int ChosenMeans(const std::array<TvkImgButton*, 3>& means);

// A list's column headings on labels above a grid that has no fixed row, from `left` at `top`.
void MakeHeadings(QWidget* parent, const QString& prefix, QPoint at, int height,
                  const std::vector<int>& widths, const std::vector<const char*>& titles);
// A list's "no data" panel over its grid, hidden until the list is empty.
QLabel* MakeNoDataPanel(QWidget* parent, const QString& name, const QRect& at, const QString& text);
// A list's page bar of ten page buttons at `top`, hidden until the list has rows.
TPagePanel* MakePageBar(TComponent* owner, QWidget* parent, const std::string& name, int top);

// The merchant data text read as an object; unreadable data has no keys, so each action that needs
// one says which.
TJSONObject ReadMerchant(const std::string& posData);

// The web payment of `product` (a product-list row) for the merchant: USER_ID, ID_OWNER, the
// product's name, code and VAT price, and the screen's means, phone and e-mail.
TPaymentOrder ProductOrder(const TJSONObject& merchant, const TJSONObject& product,
                           const std::string& payType, const std::string& phone, const std::string& email);
// The coupon payment's fill for the merchant.
TCouponPayment CouponFill(const TJSONObject& merchant, TCouponService service, const std::string& phone,
                          const std::string& email);
// The means a result page names: "휴대폰" for kPayByPhone, else "신용카드".
std::string PayMeansName(const std::string& payType);

// A browser window of its own (TBrowserWindow: no bars, called `name` until the page has a title),
// `size` large where the desktop places it, showing `url` with a plain GET; it frees itself when
// closed. The caller checks the address first.
QWidget* OpenWebWindow(const std::string& url, QSize size, const QString& name);

// The mobile number as a prefix picker and two fields of at most four digits each.
struct TMobileFields {
    TvkPopupGrid* Prefix = nullptr; // popPhoneNum1
    QLineEdit* Middle = nullptr;    // edtPhoneNum2
    QLineEdit* Last = nullptr;      // edtPhoneNum3
    // The three parts joined by hyphens, also when a field is empty ("010--").
    std::string Text() const;
    // Fills the three parts from the merchant's number when it splits (10 or 11 digits once blanks
    // and hyphens are gone); any other number leaves them as they are.
    void Fill(const std::string& mobile);
};
// Made at `at` (the picker; the fields follow to its right), named "pop<prefix>PhoneNum1",
// "edt<prefix>PhoneNum2" and "edt<prefix>PhoneNum3".
TMobileFields MakeMobileFields(TComponent* owner, QWidget* parent, const std::string& prefix, QPoint at);

// MakeHeader(caption) with the small section word ("TASK") above it and the partner's name to its
// right.
void MakePartnerHeader(TvkScreen* screen, const QString& section, const QString& caption,
                       const QString& partner);

// The session's metadata (the telephone-prefix table), or an empty object before it was loaded.
const TJSONObject& SessionMetaData();

} // namespace kwo
