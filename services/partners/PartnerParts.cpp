/*
 * Builders and helpers the partner-service screens share. They make styled labels, menu tabs,
 * pay-means radio groups, page controls, list headings, no-data panels, page bars, a mobile-number
 * entry and a partner header. Most builders make one control, give it the shared name, bounds and
 * look, and return it for the screen to keep. TMobileFields keeps its three controls together, so
 * Text and Fill work on them as one value. The remaining helpers turn merchant data into payment
 * and coupon records and open web pages in windows of their own.
 */
#include "services/partners/PartnerParts.h"

#include "messaging/payment/uPaymentBody.h"
#include "messaging/shop/uProductList.h"

#include "controls/PagePanel.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/account/uIDSearch.Model.h"
#include "shell/mainwindow/uMain.h"

#include "shell/web/BrowserWindow.h"
#include "shell/web/IWebView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace kwo {

namespace {
// Every MakeText label is drawn in this colour.
const QColor kInk(0x33, 0x33, 0x33);

// The browser window keeps the view it shows for as long as it lives.
class TWebWindow : public TBrowserWindow {
public:
    // The view is made with the window as its parent and set as the window's page before the
    // window is first shown.
    TWebWindow(QSize size, const QString& name) : TBrowserWindow(name) {
        setObjectName(QStringLiteral("WebWindow"));
        resize(size);
        View = MakeWebView(this);
        SetPage(View->Widget());
    }
    std::unique_ptr<IWebView> View;
};
} // namespace

QWidget* OpenWebWindow(const std::string& url, QSize size, const QString& name) {
    auto* window = new TWebWindow(size, name);
    // The window is put in front before its view is told to navigate.
    window->ShowInFront();
    window->View->Navigate(url);
    return window;
}

QLabel* MakeText(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
                 const QString& text) {
    return MakeColorLabel(parent, name, at, pixels, bold, kInk, text);
}

TvkImgButton* MakeMenuTab(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at,
                          const std::string& caption, int group, int tag) {
    // The tab keeps the width the screen gives it (the tab picture stretches), so a longer caption
    // has room on both sides.
    TvkImgButton* button = MakeFixedPictureButton(owner, parent, name, at, "tab_off", caption, -14, clBlack);
    button->ButtonImg()->SetImgDownedCode("tab_on");
    button->SetGroupIndex(group);
    button->SetTag(tag);
    return button;
}

std::vector<TvkImgButton*> MakeMenuTabs(TComponent* owner, QWidget* parent,
                                        const std::vector<const char*>& captions, int group,
                                        const std::function<void(int tag)>& click) {
    std::vector<TvkImgButton*> tabs;
    for (size_t i = 0; i < captions.size(); ++i) {
        // Tags count up from 1001, and each tab is 180 wide at 184-pixel steps. The third tab (i =
        // 2) gets tag 1003, the name btnMenu3 and a left edge of 24 + 368 = 392.
        const int tag = 1001 + int(i);
        TvkImgButton* tab = MakeMenuTab(owner, parent, "btnMenu" + std::to_string(i + 1),
                                        QRect(24 + int(i) * 184, 64, 180, 38), captions[i], group, tag);
        // The lambda copies click and tag, so each tab reports its own tag after the loop and the
        // captions are gone.
        tab->OnClick = [click, tag](TObject*) { click(tag); };
        tabs.push_back(tab);
    }
    return tabs;
}

std::string MainWindowPosData(QWidget* owner) {
    std::string pos;
    // Any owner that is not the main window gives an empty string.
    if (auto* main = dynamic_cast<TfMain*>(owner))
        main->GetPosData(pos);
    return pos;
}

void MarkChosenCaption(const std::vector<TvkImgButton*>& buttons, const TvkImgButton* chosen,
                       int captionHeight) {
    for (TvkImgButton* b : buttons) {
        // Every button is set and repainted, not only the chosen one, so no earlier choice stays
        // white.
        SetCaptionFont(b, captionHeight, b == chosen ? clWhite : clBlack);
        b->update();
    }
}

TvkTabSheet* MakeSheet(TComponent* owner, TvkPageControl* pages, const std::string& name) {
    auto* sheet = new TvkTabSheet(owner, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    return sheet;
}

TvkPageControl* MakePages(TComponent* owner, QWidget* parent, const std::string& name, const QRect& at) {
    auto* pages = new TvkPageControl(owner, parent);
    pages->SetName(name);
    pages->SetBounds(at.x(), at.y(), at.width(), at.height());
    pages->SetShowShadow(false);
    pages->TabColors()->SetTabHighlight(clWhite);
    // A page control is framed by its parent only when that parent is a tab sheet.
    if (dynamic_cast<TvkTabSheet*>(parent) != nullptr)
        FrameByPage(pages);
    return pages;
}

std::array<TvkImgButton*, 3> MakePayMeans(TComponent* owner, QWidget* parent, QPoint at, int group) {
    const char* captions[] = {"휴대폰", "신용카드", "쿠폰"};
    std::array<TvkImgButton*, 3> means{};
    // Each means button is 100 wide at 110-pixel steps, so the coupon button (i = 2) starts at
    // at.x() + 220.
    for (int i = 0; i < 3; ++i)
        means[size_t(i)] = MakeRadioButton(owner, parent, "btnPayGbn" + std::to_string(i + 1),
                                           QRect(at.x() + i * 110, at.y(), 100, 18), captions[i], group);
    return means;
}

int ChosenMeans(const std::array<TvkImgButton*, 3>& means) {
    // Returns the index of the first button found down, scanning phone, card, coupon.
    for (size_t i = 0; i < means.size(); ++i)
        if (means[i]->Downed())
            return int(i);
    return -1;
}

void MakeHeadings(QWidget* parent, const QString& prefix, QPoint at, int height,
                  const std::vector<int>& widths, const std::vector<const char*>& titles) {
    int x = at.x();
    // Stops at the shorter of titles and widths. Example: widths {60, 200} from x 10 put heading 0
    // at 10 and heading 1 at 70.
    for (size_t i = 0; i < titles.size() && i < widths.size(); ++i) {
        QLabel* heading = MakeText(parent, prefix + QString::number(i), QRect(x, at.y(), widths[i], height),
                                   13, true, QString::fromUtf8(titles[i]));
        heading->setAlignment(Qt::AlignCenter);
        heading->setAutoFillBackground(true);
        heading->setStyleSheet(QStringLiteral("background:#eef1f5;"));
        x += widths[i];
    }
}

QLabel* MakeNoDataPanel(QWidget* parent, const QString& name, const QRect& at, const QString& text) {
    QLabel* panel = MakeText(parent, name, at, 14, false, text);
    panel->setAlignment(Qt::AlignCenter);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("background:white; color:#5b6270;"));
    panel->hide();
    return panel;
}

TPagePanel* MakePageBar(TComponent* owner, QWidget* parent, const std::string& name, int top) {
    auto* bar = new TPagePanel(owner, parent);
    bar->SetName(name);
    bar->SetPageCount(10);
    bar->SetTop(top);
    bar->hide();
    return bar;
}

TJSONObject ReadMerchant(const std::string& posData) {
    // Malformed merchant text gives an empty object instead of letting the JSON exception reach
    // the caller.
    try {
        return TJSONObject(posData);
    } catch (const JSONException&) {
        return TJSONObject();
    }
}

TPaymentOrder ProductOrder(const TJSONObject& merchant, const TJSONObject& product,
                           const std::string& payType, const std::string& phone, const std::string& email) {
    TPaymentOrder order;
    // The buyer comes from the merchant data, the goods fields from the list row, and the means
    // and contact details from the screen.
    order.UserId = merchant.GetString("USER_ID");
    order.BuyerName = merchant.GetString("ID_OWNER");
    order.GoodsName = product.GetString("SEL_PKGNAM");
    order.ProductCode = product.GetString("SEL_PKG_CODE");
    order.VatPrice = product.GetString("SEL_VAT_PRICE");
    order.PayType = payType;
    order.BuyerTel = phone;
    order.BuyerEmail = email;
    return order;
}

TCouponPayment CouponFill(const TJSONObject& merchant, TCouponService service, const std::string& phone,
                          const std::string& email) {
    TCouponPayment fill;
    fill.UserId = merchant.GetString("USER_ID");
    fill.PhoneNo = phone;
    fill.Service = service;
    fill.BuyerName = merchant.GetString("ID_OWNER");
    fill.BuyerEmail = email;
    return fill;
}

std::string PayMeansName(const std::string& payType) {
    // Any pay type other than kPayByPhone is named as a card, including an empty one.
    return payType == kPayByPhone ? "휴대폰" : "신용카드";
}

std::string TMobileFields::Text() const {
    // The prefix is read from the picker's caption, not from its selected item.
    return BuyerTelText(Prefix->Captions()->GetCaption(), Middle->text().toStdString(),
                        Last->text().toStdString());
}

void TMobileFields::Fill(const std::string& mobile) {
    const auto parts = SplitMobile(mobile);
    // A number SplitMobile refuses leaves all three parts unchanged, so nothing is half-filled.
    if (!parts)
        return;
    Prefix->Captions()->SetCaption((*parts)[0]);
    Prefix->update();
    Middle->setText(QStr((*parts)[1]));
    Last->setText(QStr((*parts)[2]));
}

TMobileFields MakeMobileFields(TComponent* owner, QWidget* parent, const std::string& prefix, QPoint at) {
    TMobileFields f;
    f.Prefix =
        MakeDropDown(owner, parent, "pop" + prefix + "PhoneNum1", QRect(at.x(), at.y(), 60, 30), "010");
    // The default caption 010 and these six prefixes are the only entries the picker lists.
    for (const char* number : {"010", "011", "016", "017", "018", "019"})
        f.Prefix->Items().Add(number);
    // Each field is 80 wide and takes at most four characters, digits only. With the picker 60
    // wide, the fields sit at at.x() + 70 and at.x() + 160, 10 pixels apart.
    auto field = [&](const char* which, int left) {
        QLineEdit* edit = MakeLineEdit(parent, QStr("edt" + prefix + which), QRect(left, at.y(), 80, 30), 4);
        AcceptDigitsOnly(edit);
        return edit;
    };
    f.Middle = field("PhoneNum2", at.x() + 70);
    f.Last = field("PhoneNum3", at.x() + 160);
    JoinTelephoneBoxes({f.Middle, f.Last}, f.Prefix);
    return f;
}

void MakePartnerHeader(TvkScreen* screen, const QString& section, const QString& caption,
                       const QString& partner) {
    screen->MakeHeader(caption);
    MakeColorLabel(screen, QStringLiteral("lblSection"), QRect(24, 6, 200, 14), 10, true,
                   QColor(0x8a, 0x8f, 0x98), section);
    // The partner name starts 16 pixels past the caption's drawn width in the header label's font.
    // A caption 120 pixels wide puts it at 24 + 120 + 16 = 160.
    const int right = 24 + screen->labCaption->fontMetrics().horizontalAdvance(caption) + 16;
    MakeColorLabel(screen, QStringLiteral("lblPartner"), QRect(right, 22, 300, 24), 14, false,
                   QColor(0x8a, 0x8f, 0x98), partner);
}

const TJSONObject& SessionMetaData() {
    static const TJSONObject empty;
    // Before the metadata is loaded, the static empty object is returned, so callers always get a
    // valid reference.
    return gSession.MetaData ? static_cast<const TJSONObject&>(*gSession.MetaData) : empty;
}

} // namespace kwo
