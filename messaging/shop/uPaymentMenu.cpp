/*
 * Runs the shop screen: package, single-product and coupon menus over one nine-page control,
 * ending in a web or coupon payment and a result page. The constructor builds every page once.
 * DoShow fills the payer fields from the merchant data and opens the package menu. Each menu or
 * item button calls LoadProducts, which replaces ProductList and shows the products on the page
 * for its code. The product buttons, grid rows and radios set Chosen, the index into ProductList
 * of what will be paid. The pay buttons all go through Pay, which checks the form, picks the means
 * and calls StartWebPayment or PayByCoupon; both end on ShowResult. State shared across pages:
 * Merchant, ProductList, ProductReply, Chosen and UseType.
 */
#include "messaging/shop/uPaymentMenu.h"

#include "messaging/payment/uCouponPay.h"
#include "messaging/payment/uPaymentWeb.h"
#include "messaging/shop/PayScreenParts.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.Service.h"
#include "library/Session.h"

#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace kwo {

namespace {

// Text colours shared by the pages: body ink, grey notes, blue for amounts and emphasis.
const QColor kInk(0x33, 0x33, 0x33);
const QColor kGrey(0x5b, 0x62, 0x70);
const QColor kBlue(0x2f, 0x6f, 0xd6);
// The package grid's marked row: the Windows colour 12168868 (blue 185, green 174, red 164).
const QColor kMarkedRow(164, 174, 185);

// Radio group ids starting at 1: one per set of mutually exclusive buttons, so the means of one
// payment page never release those of another.
enum TGroups {
    grMenu = 1,
    grMenuItem,
    grMusicRadio,
    grAlertKind,
    grSmsItem,
    grLmsItem,
    grMeansPack,
    grMeansMusic,
    grMeansSms,
    grMeansLms,
    grMeansCctv
};

// A label in the screen's ink unless another colour is given; an empty text is filled in later.
QLabel* Text(QWidget* parent, const QString& name, const QRect& at, int pixels, bool bold,
             const QString& text = {}, const QColor& colour = kInk) {
    return MakeColorLabel(parent, name, at, pixels, bold, colour, text);
}

// Shorthand for turning service strings into label text.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Product button i of a group (Tag 2001 + i), hidden until a product fills it. It keeps the width
// the page gives it over its picture, so a pack's name and price show whole.
TvkImgButton* ProductButton(TComponent* owner, QWidget* parent, const std::string& name, int i,
                            const QRect& at, int group) {
    TvkImgButton* b = MakeFixedPictureButton(owner, parent, name + std::to_string(i + 1), at, "bt_m_n_120",
                                             "", -13, clBlack);
    b->ButtonImg()->SetImgDownedCode("BT_M_P_120");
    b->SetGroupIndex(group);
    b->SetTag(2001 + i);
    b->hide();
    return b;
}

QLineEdit* Field(QWidget* parent, const QString& name, const QRect& at, int maxLength) {
    QLineEdit* edit = MakeLineEdit(parent, name, at, maxLength);
    // Phone numbers, e-mail addresses and coupon numbers are typed as they are, never composed.
    edit->setInputMethodHints(Qt::ImhLatinOnly);
    return edit;
}

std::string Str(const QLineEdit* edit) {
    return edit->text().toStdString();
}

std::string Str(const QLabel* label) {
    return label->text().toStdString();
}

// Four-digit year, two-digit month and day, separated by dots, as the music service period shows
// them.
std::string Ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM.dd")).toStdString();
}

// The web payment page that sells the products of a shop page; message charges are sold as LMS packs.
TPaymentPage PaymentPageOf(TShopPage page) {
    switch (page) {
    case TShopPage::Package:
        return TPaymentPage::Package;
    case TShopPage::Music:
        return TPaymentPage::Music;
    case TShopPage::SmsAlert:
        return TPaymentPage::SmsAlert;
    case TShopPage::MessageCharge:
        return TPaymentPage::LmsPack;
    case TShopPage::Cctv:
        return TPaymentPage::Cctv;
    }
    // Reached only for a value outside the listed pages; it falls back to the package site.
    return TPaymentPage::Package;
}

} // namespace

// The number as the payment site takes it, built from the drop-down's prefix and the two typed
// parts.
std::string TfPaymentMenu::TPayer::Phone() const {
    return BuyerTelText(Phone1->Captions()->GetCaption(), Str(Phone2), Str(Phone3));
}

// Index into Means of the first pressed button: 0 phone, 1 card, 2 coupon, as MakeMeans orders
// them; -1 when none is pressed.
int TfPaymentMenu::TPayer::ChosenMeans() const {
    for (size_t i = 0; i < Means.size(); ++i)
        if (Means[i]->Downed())
            return int(i);
    return -1;
}

// Builds the whole screen through the other constructor, then keeps the merchant data; it is
// parsed only in DoShow.
TfPaymentMenu::TfPaymentMenu(TComponent* AOwner, QWidget* AParent, const TPaymentMenuArgs& args)
    : TfPaymentMenu(AOwner, AParent) {
    PosData = args.PosData;
}

TfPaymentMenu::TfPaymentMenu(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fPaymentMenu", {960, 718}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("상품결제"));
    labTitle = labCaption;
    // Read once and shared with the CCTV selection, which only reads it.
    CctvDescription = std::make_shared<const TMemIniFile>(CctvDescriptionFile());

    const char* captions[] = {"패키지 상품 결제", "일반 상품 결제", "쿠폰 등록 및 조회"};
    for (int i = 0; i < 3; ++i) {
        btnMenu[size_t(i)] =
            MakeTabPictureButton(this, this, "btnMenu" + std::to_string(i + 1),
                                 QRect(24 + i * 184, 64, 180, 38), captions[i], grMenu, 1001 + i);
        btnMenu[size_t(i)]->OnClick = [this, i](TObject*) { btnMenu1Click(1001 + i); };
    }

    pgcMain = new TvkPageControl(this, this);
    pgcMain->SetName("pgcMain");
    pgcMain->SetBounds(24, 112, 912, 596);
    pgcMain->SetShowShadow(false);
    pgcMain->TabColors()->SetTabHighlight(clWhite);
    pgcMain->TabColors()->SetTabShadow(clWhite);
    // The order of the names is the order of the page indices: pages[pgPackages] and every other
    // pages[pg…] below, and each SetActivePageIndex, rely on it.
    const char* names[] = {"tsPackages", "tsPackagePay", "tsResult",  "tsSingle",    "tsMusicPay",
                           "tsSmsPay",   "tsCctvPay",    "tsCoupons", "tsCouponDone"};
    std::vector<TvkTabSheet*> pages;
    for (const char* name : names)
        pages.push_back(MakeWhitePage(this, pgcMain, name));
    BuildPackages(pages[pgPackages]);
    BuildPackagePay(pages[pgPackagePay]);
    BuildResult(pages[pgResult]);
    BuildSingle(pages[pgSingle]);
    BuildMusicPay(pages[pgMusicPay]);
    BuildSmsPay(pages[pgSmsPay]);
    BuildCctvPay(pages[pgCctvPay]);
    BuildCoupons(pages[pgCoupons], pages[pgCouponDone]);
    // Tabs are hidden: pages change only from code.
    pgcMain->HideAllTabs();
    pgcMain->SetActivePageIndex(0);
}

TfPaymentMenu::~TfPaymentMenu() = default;

TfPaymentMenu::TPayer TfPaymentMenu::MakePayer(QWidget* page, const std::string& prefix, int top, bool email,
                                               int emailMax) {
    TPayer payer;
    const QString p = Q(prefix);
    payer.CompNm = Text(page, QStringLiteral("lbl%1CompNm").arg(p), QRect(160, top, 400, 30), 14, true);
    Text(page, QStringLiteral("lbl%1CompNmCaption").arg(p), QRect(40, top, 110, 30), 14, false,
         QStringLiteral("사 업 자 명"));
    Text(page, QStringLiteral("lbl%1PhoneCaption").arg(p), QRect(40, top + 40, 110, 30), 14, false,
         QStringLiteral("휴대폰번호"));
    payer.Phone1 =
        MakeDropDown(this, page, "pop" + prefix + "PhoneNum1", QRect(160, top + 40, 60, 30), "010");
    for (const char* prefixNo : {"010", "011", "016", "017", "018", "019"})
        payer.Phone1->Items().Add(prefixNo);
    // Each middle and last part takes at most four digits.
    payer.Phone2 = Field(page, QStringLiteral("edt%1PhoneNum2").arg(p), QRect(230, top + 40, 80, 30), 4);
    payer.Phone3 = Field(page, QStringLiteral("edt%1PhoneNum3").arg(p), QRect(320, top + 40, 80, 30), 4);
    AcceptDigitsOnly(payer.Phone2);
    AcceptDigitsOnly(payer.Phone3);
    JoinTelephoneBoxes({payer.Phone2, payer.Phone3}, payer.Phone1);
    if (email) {
        Text(page, QStringLiteral("lbl%1EmailCaption").arg(p), QRect(40, top + 80, 110, 30), 14, false,
             QStringLiteral("이   메  일"));
        payer.Email =
            Field(page, QStringLiteral("edt%1Email").arg(p), QRect(160, top + 80, 300, 30), emailMax);
    }
    // When email is false, Email keeps TPayer's default; DoShow's email loops and
    // btnCouponMgrClick use it only for payers built with an email field.
    return payer;
}

// Places the payment-means radio group at `top` of its page.
static std::vector<TvkImgButton*> MakeMeans(TComponent* owner, QWidget* page, const std::string& prefix,
                                            int top, int group, bool coupon) {
    // Two means without a coupon (phone, card), three with; buttons are placed 110 pixels apart in
    // the page's own radio group.
    Text(page, QString::fromStdString("lbl" + prefix + "PayGbnCaption"), QRect(40, top, 110, 30), 14, false,
         QStringLiteral("결 제 수 단"));
    std::vector<TvkImgButton*> means;
    const char* captions[] = {"휴대폰", "신용카드", "쿠폰"};
    for (int i = 0; i < (coupon ? 3 : 2); ++i)
        means.push_back(MakeRadioButton(owner, page, "btn" + prefix + "PayGbn" + std::to_string(i + 1),
                                        QRect(160 + i * 110, top + 6, 100, 18), captions[i], group));
    return means;
}

TfPaymentMenu::TPayPage
TfPaymentMenu::MakePayPage(QWidget* page, const TPayPageLayout& layout,
                           const std::vector<std::pair<const char*, const char*>>& rows) {
    // The payer block takes 50 to 170 with its email row. The value rows follow 40 apart from 170,
    // and the means row goes under the last one: two rows put it at 250, three at 290.
    TPayPage built;
    built.Payer = MakePayer(page, layout.Prefix, 50, true, layout.EmailMax);
    int top = 170;
    for (const auto& [caption, name] : rows) {
        Text(page, Q(name) + QStringLiteral("Caption"), QRect(40, top, 110, 30), 14, false, Q(caption));
        built.Values.push_back(Text(page, Q(name), QRect(160, top, 500, 30), 14, true));
        top += 40;
    }
    // The last row is the amount, shown in blue; every caller passes at least one row.
    built.Values.back()->setStyleSheet(QStringLiteral("color: #2f6fd6;"));
    // The package page has no prefix, so its means buttons are named with "Pack".
    const std::string means = layout.Prefix.empty() ? "Pack" : layout.Prefix;
    built.Payer.Means = MakeMeans(this, page, means, top, layout.MeansGroup, true);
    built.Coupon = MakePictureButton(this, page, layout.CouponButton, QRect(500, top, 130, 30), "bt_m_p_130",
                                     "쿠폰조회 및 등록", -12, clWhite);
    built.Coupon->SetTag(layout.CouponTag);
    // The tag picks the payer and coupon service in btnCouponMgrClick.
    built.Coupon->OnClick = [this, tag = layout.CouponTag](TObject*) { btnCouponMgrClick(tag); };
    built.Pay = MakePictureButton(this, page, layout.PayButton, QRect(396, 450, 120, 35), "BT_M_P_120",
                                  "결제하기", -14, clWhite);
    return built;
}

void TfPaymentMenu::BuildPackages(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblPackStep"),
                     {"1. 상품설정", "2. 상품 결제 처리", "3. 결제 완료"}, 0);
    TCellStyle style;
    // Rows are 90 pixels tall, leaving room for two-line package names; column 1 holds each row's
    // "1"/"0" mark, the same as PackMarks.
    sgPackItemData =
        MakeListGrid(page, QStringLiteral("sgPackItemData"), QRect(0, 52, 165, 500), {147, 64}, 90, style);
    sgPackItemData->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The marks' column is the screen's memory, not something to see: the names take the width.
    sgPackItemData->setColumnHidden(1, true);
    sgPackItemData->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Paints the name column itself: the marked row in its colour with white text, others white
    // with black. A name that PackageNameLines splits in two is drawn at 9 and 37 pixels down, a
    // single line at 27. Hidden column 1 is reported as done without drawing.
    sgPackItemData.Painter->CustomCell = [this](QPainter& p, const QRect& cell, const QModelIndex& index) {
        if (index.column() != 0)
            return true;
        // A row beyond PackMarks reads as unmarked, so painting before the marks are built is
        // harmless.
        const bool marked = size_t(index.row()) < PackMarks.size() && PackMarks[size_t(index.row())] == "1";
        p.fillRect(cell, marked ? kMarkedRow : QColor(Qt::white));
        p.setPen(marked ? Qt::white : Qt::black);
        p.setFont(FormFont(14, true));
        const std::vector<std::string> lines = PackageNameLines(index.data().toString().toStdString());
        const int ascent = p.fontMetrics().ascent();
        if (lines.size() == 1) {
            p.drawText(cell.x() + 10, cell.y() + 27 + ascent, Q(lines[0]));
        } else {
            p.drawText(cell.x() + 10, cell.y() + 9 + ascent, Q(lines[0]));
            p.drawText(cell.x() + 10, cell.y() + 37 + ascent, Q(lines[1]));
        }
        return true;
    };
    QObject::connect(sgPackItemData.Grid, &QTableWidget::cellPressed, this,
                     [this](int row, int) { sgPackItemDataSelectCell(row); });

    // The detail panel on the right of the list: title, up to three part rows, prices, the package
    // memo and the buy button.
    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("palPackage"));
    panel->setGeometry(190, 52, 720, 500);
    panel->setStyleSheet(QStringLiteral("#palPackage { border: 1px solid #dfe3e8; }"));
    lblPackTitle = Text(panel, QStringLiteral("lblPackTitle"), QRect(20, 14, 680, 30), 18, true, {}, kBlue);
    // Rows 44 pixels apart from 56, each shown only when ShowPackageItems has a description for
    // it.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        auto* row = new QFrame(panel);
        row->setObjectName(QStringLiteral("palPack") + n);
        row->setGeometry(20, 56 + i * 44, 680, 40);
        row->setStyleSheet(QStringLiteral("#palPack%1 { background: #f6f7f9; }").arg(n));
        lblPackDesc[size_t(i)] =
            Text(row, QStringLiteral("lblPackDesc") + n, QRect(12, 5, 480, 30), 13, false);
        lblPackItemAmt[size_t(i)] =
            Text(row, QStringLiteral("lblPackItemAmt") + n, QRect(500, 5, 168, 30), 13, true);
        lblPackItemAmt[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->hide();
        palPack[size_t(i)] = row;
    }
    Text(panel, QStringLiteral("lblPackProdAmtCaption"), QRect(20, 196, 260, 28), 13, false,
         QStringLiteral("원가 / 월 이용료(VAT 별도)"), kGrey);
    lblPackProdAmt = Text(panel, QStringLiteral("lblPackProdAmt"), QRect(300, 196, 200, 28), 14, false);
    // The list price is struck through; the sale price below it is what is paid.
    lblPackProdAmt->setStyleSheet(QStringLiteral("text-decoration: line-through;"));
    Text(panel, QStringLiteral("lblPackSaleAmtCaption"), QRect(20, 228, 260, 32), 13, true,
         QStringLiteral("할인 / 월 이용료(VAT 별도)"));
    lblPackSaleAmt =
        Text(panel, QStringLiteral("lblPackSaleAmt"), QRect(300, 228, 160, 32), 20, true, {}, kBlue);
    lblPackSaleAmt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text(panel, QStringLiteral("lblPackSaleAmtUnit"), QRect(462, 228, 30, 32), 14, true,
         QStringLiteral("원"));
    memPackage = MakeMemo(panel, QStringLiteral("memPackage"), QRect(20, 270, 680, 150), 13);
    memPackage->setReadOnly(true);
    btnPackPayment = MakePictureButton(this, panel, "btnPackPayment", QRect(580, 440, 120, 35), "BT_M_P_120",
                                       "구매", -14, clWhite);
    btnPackPayment->OnClick = [this](TObject*) { btnPackPaymentClick(); };
}

void TfPaymentMenu::BuildPackagePay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblPackPayStep"),
                     {"1. 상품설정", "2. 상품 결제 처리", "3. 결제 완료"}, 1);
    // Tag 1004 sends the coupon button to the package payer and coupon service.
    const TPayPage built = MakePayPage(page, {"", 100, grMeansPack, "btnCouponReg", 1004, "btnConfirm"},
                                       {{"결 제 상 품", "lblPackService"}, {"결 제 금 액", "lblPackCurAmt"}});
    Pack = built.Payer;
    // The empty prefix gave these widgets unprefixed names; they are renamed to the package page's
    // names.
    Pack.CompNm->setObjectName(QStringLiteral("lblPackCompNm"));
    Pack.Email->setObjectName(QStringLiteral("edtPackEmail"));
    lblPackService = built.Values[0];
    lblPackCurAmt = built.Values[1];
    btnCouponReg = built.Coupon;
    btnConfirm = built.Pay;
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
    // The service number comes from the settings, so the cancellation note names whatever number
    // is configured.
    const QString tel = Q(SettingValue(kSettingServiceTel));
    const QString notes[] = {
        QStringLiteral("[안내사항]"), QStringLiteral("- 상품의 금액은 부가세 10%가 별도로 청구됩니다."),
        QStringLiteral("- 구매하신 상품은 [마이페이지]에서 상세내용 및 결제방법 등을 확인하실 수 있습니다."),
        QStringLiteral("- 자동결제 상품을 해지한 경우 해당 서비스 만료일까지 사용하실 수 있습니다."),
        QStringLiteral("- 상품해지를 원하시는 경우 고객센터(") + tel +
            QStringLiteral(")로 문의주시기 바랍니다.")};
    // Notes 24 pixels apart from 300; the heading, index 0, is bold.
    for (int i = 0; i < 5; ++i)
        Text(page, QStringLiteral("lblPackNote%1").arg(i), QRect(40, 300 + i * 24, 840, 22), 12, i == 0,
             notes[i], kGrey);
}

void TfPaymentMenu::BuildResult(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblResultStep"),
                     {"1. 상품설정", "2. 상품 결제 처리", "3. 결제 완료"}, 2);
    // The three sentence labels start 10 pixels wide at x 0; ShowResultSentence sizes and centres
    // them. The middle word is blue.
    for (int i = 0; i < 3; ++i) {
        lblDesc[size_t(i)] = Text(page, QStringLiteral("lblDesc%1").arg(i + 1), QRect(0, 60, 10, 36), 24,
                                  true, {}, i == 1 ? kBlue : kInk);
    }
    lblDesc11 = Text(page, QStringLiteral("lblDesc11"), QRect(0, 104, 900, 24), 13, false, {}, kGrey);
    lblDesc11->setAlignment(Qt::AlignCenter);
    lblDesc12 = Text(page, QStringLiteral("lblDesc12"), QRect(0, 128, 900, 24), 13, false, {}, kGrey);
    lblDesc12->setAlignment(Qt::AlignCenter);
    imgResult4 = new QFrame(page);
    imgResult4->setObjectName(QStringLiteral("imgResult4"));
    // The grey band behind the fourth row: 170 + 3 * 44 = 302, just above the row's labels at 307.
    imgResult4->setGeometry(200, 170 + 3 * 44, 500, 40);
    imgResult4->setStyleSheet(QStringLiteral("background: #f6f7f9;"));
    // Four result rows 44 pixels apart; the fourth shows only for a four-row result.
    for (int i = 0; i < 4; ++i) {
        lblResultDesc[size_t(i)] = Text(page, QStringLiteral("lblResultDesc%1").arg(i + 1),
                                        QRect(220, 175 + i * 44, 140, 30), 14, false);
        lblResultValue[size_t(i)] = Text(page, QStringLiteral("lblResultValue%1").arg(i + 1),
                                         QRect(370, 175 + i * 44, 320, 30), 14, true);
    }
    btnResultOk = MakePictureButton(this, page, "btnResultOk", QRect(396, 380, 120, 35), "BT_M_P_120", "확인",
                                    -14, clWhite);
    btnResultOk->OnClick = [this](TObject*) { btnResultOkClick(); };
}

void TfPaymentMenu::BuildSingle(QWidget* page) {
    // Tags 1001, 1003, 1004 and 1005 (no 1002) are the cases of btnMenuItem1Click, which maps them
    // to item pages 0-3.
    const int tags[] = {1001, 1003, 1004, 1005};
    const char* captions[] = {"KT 뮤직", "SMS 알림", "가맹점 LMS", "CCTV"};
    const char* names[] = {"btnMenuItem1", "btnMenuItem3", "btnMenuItem4", "btnMenuItem5"};
    for (int i = 0; i < 4; ++i) {
        btnMenuItem[size_t(i)] = MakeTabPictureButton(this, page, names[i], QRect(i * 124, 0, 120, 35),
                                                      captions[i], grMenuItem, tags[i]);
        btnMenuItem[size_t(i)]->OnClick = [this, tag = tags[i]](TObject*) { btnMenuItem1Click(tag); };
    }
    pgcItemList = new TvkPageControl(this, page);
    pgcItemList->SetName("pgcItemList");
    pgcItemList->SetBounds(0, 50, 912, 540);
    FrameByPage(pgcItemList);
    pgcItemList->TabColors()->SetTabHighlight(clWhite);
    pgcItemList->TabColors()->SetTabShadow(clWhite);
    TvkTabSheet* music = MakeWhitePage(this, pgcItemList, "tsItemMusic");
    TvkTabSheet* alerts = MakeWhitePage(this, pgcItemList, "tsItemSms");
    TvkTabSheet* lms = MakeWhitePage(this, pgcItemList, "tsItemLms");
    TvkTabSheet* cctv = MakeWhitePage(this, pgcItemList, "tsItemCctv");

    // Music rows.
    for (int i = 0; i < 7; ++i) {
        // Seven music rows, 54 pixels apart, each hidden until LoadProducts fills it.
        const QString n = QString::number(i + 1);
        auto* row = new QFrame(music);
        row->setObjectName(QStringLiteral("palItem") + n);
        row->setGeometry(0, i * 54, 900, 50);
        row->setStyleSheet(QStringLiteral("#palItem%1 { border-bottom: 1px solid #e4e7eb; }").arg(n));
        // Each radio sits in its own row frame, so the group id alone does not make them
        // exclusive; btnItemRadio1Click releases the others.
        btnItemRadio[size_t(i)] = MakeRadioButton(this, row, "btnItemRadio" + std::to_string(i + 1),
                                                  QRect(16, 16, 18, 18), "", grMusicRadio);
        btnItemRadio[size_t(i)]->OnClick = [this, i](TObject*) {
            btnItemRadio1Click(btnItemRadio[size_t(i)]);
        };
        lblItemTitle[size_t(i)] =
            Text(row, QStringLiteral("lblItemTitle") + n, QRect(44, 10, 300, 30), 15, true);
        // List price and discount start at x 0; PlacePriceLine moves them after the title once
        // their texts are set.
        lblStikeAmt[size_t(i)] =
            MakeListPriceLabel(row, QStringLiteral("lblStikeAmt") + n, QRect(0, 10, 120, 30), 13, kGrey);
        lblItemDesc[size_t(i)] =
            Text(row, QStringLiteral("lblItemDesc") + n, QRect(0, 10, 120, 30), 13, false, {}, kGrey);
        lblItemAmt[size_t(i)] =
            Text(row, QStringLiteral("lblItemAmt") + n, QRect(640, 10, 150, 30), 16, true, {}, kBlue);
        lblItemAmt[size_t(i)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Text(row, QStringLiteral("lblItemVat") + n, QRect(796, 10, 100, 30), 12, false,
             QStringLiteral("(VAT 별도)"), kGrey);
        row->hide();
        palItem[size_t(i)] = row;
    }
    btnPayment1 = MakePictureButton(this, music, "btnPayment1", QRect(396, 400, 120, 35), "BT_M_P_120",
                                    "구매하기", -14, clWhite);
    btnPayment1->OnClick = [this](TObject*) { btnPayment1Click(); };

    // The alert kinds.
    const char* kinds[] = {"매출 알림", "입금예정 알림", "매출/입금예정"};
    const std::vector<std::vector<const char*>> descs = {
        {"전일 매출을 익일 오전 10시 30분에 SMS를", "통해 매일 알려주는 서비스 입니다."},
        {"당일 카드 매출 입금예정 금액을", "오전 10시 45분에 SMS를 통해 매일", "알려주는 서비스 입니다."},
        {"매출과 입금예정 금액을", "SMS로 모두 받아보세요!"}};
    for (int i = 0; i < 3; ++i) {
        auto* card = new QFrame(alerts);
        card->setObjectName(QStringLiteral("palAlert%1").arg(i + 1));
        card->setGeometry(i * 300, 0, 290, 360);
        card->setStyleSheet(QStringLiteral("#palAlert%1 { border: 1px solid #dfe3e8; }").arg(i + 1));
        // On the page over its card, beside the other kinds: one radio group among siblings.
        btnItem[size_t(i)] = MakeRadioButton(this, alerts, "btnItem" + std::to_string(i + 1),
                                             QRect(card->x() + 16, 16, 250, 20), kinds[i], grAlertKind);
        for (size_t l = 0; l < descs[size_t(i)].size(); ++l)
            Text(card, QStringLiteral("lblAlertDesc%1_%2").arg(i + 1).arg(l + 1),
                 QRect(16, 50 + int(l) * 22, 260, 20), 12, false, Q(descs[size_t(i)][l]), kGrey);
        // Each kind shows the message it sends, on a phone, from the skin.
        auto* sample = new TvkImage(this, card);
        sample->SetName("imgAlertSample" + std::to_string(i + 1));
        sample->Picture()->SetImageCode("sms_sample0" + std::to_string(i + 1));
        sample->SetBounds(16, 130, 258, 210);
    }
    // The sales alert is the default kind, so SmsKind has a pressed button before the user picks
    // one.
    btnItem[0]->SetDowned(true);
    btnApply1 = MakePictureButton(this, alerts, "btnApply1", QRect(396, 400, 120, 35), "BT_M_P_120",
                                  "신청하기", -14, clWhite);
    btnApply1->OnClick = [this](TObject*) { btnApply1Click(); };

    // Message charge.
    Lms = MakePayer(lms, "Lms", 0, true, 50);
    for (int i = 0; i < 12; ++i) {
        // Four buttons a row, three rows: button i at column i % 4 and row i / 4, so button 5 is
        // at x 250, y 174.
        btnLmsPayItem[size_t(i)] = ProductButton(
            this, lms, "btnLmsPayItem", i, QRect(40 + (i % 4) * 210, 130 + (i / 4) * 44, 200, 38), grLmsItem);
        btnLmsPayItem[size_t(i)]->OnClick = [this, i](TObject*) { btnLmsPayItem1Click(i); };
    }
    // Message charges take phone or card only; no coupon means.
    Lms.Means = MakeMeans(this, lms, "Lms", 270, grMeansLms, false);
    const char* cancel[] = {"[결제취소 안내]",
                            "1. 휴대폰 결제 취소는 결제 완료한 월의 말일까지 취소 가능합니다.",
                            "2. 신용카드 결제 취소는 결제 완료일로부터 7일 이내 취소 가능합니다",
                            "3. 충전금액과 취소금액이 동일한 경우만 취소가 가능합니다."};
    for (int i = 0; i < 4; ++i)
        Text(lms, QStringLiteral("lblLmsNote%1").arg(i), QRect(40, 310 + i * 22, 800, 20), 12, i == 0,
             Q(cancel[i]), kGrey);
    btnLmsPayment = MakePictureButton(this, lms, "btnLmsPayment", QRect(396, 410, 120, 35), "BT_M_P_120",
                                      "충전하기", -14, clWhite);
    btnLmsPayment->OnClick = [this](TObject*) { btnLmsPaymentClick(); };

    // CCTV.
    Cctv = new TCctvSelection(this, cctv,
                              {"btnCCTVItem", "pgcCCTVPack", "btnCCTVPackBuy", "btnCCTVOptlPayment"});
    Cctv->SetDescriptionFile(CctvDescription);
    // Refuses a product reply that came with no data before the selection looks at its product
    // list.
    Cctv->BeforeBuy = [this] {
        if (ProductReply && ProductReply->Json.Length() == 0) {
            ShowMessageBox("상품목록이 없습니다.");
            return false;
        }
        return true;
    };
    Cctv->OnNoReply = [this] { Cctv->pgcPack->hide(); };
    // Keeps the selection's product index in Chosen and opens the CCTV payment page with the name
    // and amount it formatted.
    Cctv->OnBuy = [this](const TCctvPurchase& purchase) {
        lblCCTVPayItemNm->setText(Q(purchase.Name));
        lblCCTVPayItemAmt->setText(Q(purchase.Amount));
        Chosen = purchase.ProductIndex;
        pgcMain->SetActivePageIndex(pgCctvPay);
    };
    pgcItemList->HideAllTabs();
    pgcItemList->SetActivePageIndex(0);
}

void TfPaymentMenu::BuildMusicPay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblMusicStep"),
                     {"1. 상품설정", "2. 상품 결제 처리", "3. 결제 완료"}, 1);
    // Tag 1001 ties this page's coupon button to the music payer.
    const TPayPage built = MakePayPage(page, {"Music", 50, grMeansMusic, "btnCouponMgr", 1001, "btnPayment"},
                                       {{"결 제 상 품", "lblMusicItemName"},
                                        {"제 공 기 간", "lblMusicServiceDate"},
                                        {"결 제 금 액", "lblMusicPayAmt"}});
    Music = built.Payer;
    lblMusicItemName = built.Values[0];
    lblMusicServiceDate = built.Values[1];
    lblMusicPayAmt = built.Values[2];
    btnCouponMgr = built.Coupon;
    btnPayment = built.Pay;
    btnPayment->OnClick = [this](TObject*) { btnPaymentClick(); };
}

void TfPaymentMenu::BuildSmsPay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblSmsStep"), {"1. 상품설정", "2. 신청 정보 입력", "3. 결제 완료"},
                     1);
    Text(page, QStringLiteral("lblSmsServiceCaption"), QRect(40, 50, 110, 30), 14, false,
         QStringLiteral("서비스"));
    // Shows the alert kind chosen on the item page, set by btnApply1Click.
    lblSmsServiceNm = Text(page, QStringLiteral("lblSmsServiceNm"), QRect(160, 50, 400, 30), 14, true);
    for (int i = 0; i < 6; ++i) {
        // Three buttons a row, two rows, tags 2001-2006.
        btnSmsPayItem[size_t(i)] = ProductButton(
            this, page, "btnSmsPayItem", i, QRect(40 + (i % 3) * 210, 90 + (i / 3) * 44, 200, 38), grSmsItem);
        btnSmsPayItem[size_t(i)]->OnClick = [this, i](TObject*) { btnSmsPayItem1Click(i); };
    }
    Text(page, QStringLiteral("lblSmsVat"), QRect(680, 90, 120, 30), 12, false, QStringLiteral("* VAT 별도"),
         kGrey);
    Text(page, QStringLiteral("lblSmsCurAmtCaption"), QRect(40, 190, 110, 30), 14, false,
         QStringLiteral("최종결제금액"));
    edtSmsCurAmt = MakeLineEdit(page, QStringLiteral("edtSmsCurAmt"), QRect(160, 190, 160, 30));
    // Display only: btnSmsPayItem1Click writes the chosen product's price.
    edtSmsCurAmt->setEnabled(false);
    Text(page, QStringLiteral("lblSmsCurAmtUnit"), QRect(326, 190, 30, 30), 14, false, QStringLiteral("원"));
    // The SMS payer has no email or company row: the merchant's own email is used when paying, and
    // its company row is hidden below.
    Sms = MakePayer(page, "Sms", 190, false, 0);
    Sms.CompNm->hide();
    page->findChild<QLabel*>(QStringLiteral("lblSmsCompNmCaption"))->hide();
    page->findChild<QLabel*>(QStringLiteral("lblSmsPhoneCaption"))
        ->setText(QStringLiteral("서비스 신청 휴대폰 번호"));
    // The long caption takes the room it needs; the number fields follow it.
    page->findChild<QLabel*>(QStringLiteral("lblSmsPhoneCaption"))->setGeometry(40, 230, 175, 30);
    // The phone row moves 60 pixels right to follow the widened caption: prefix at 220, parts at
    // 290 and 380.
    for (QWidget* field : std::initializer_list<QWidget*>{Sms.Phone1, Sms.Phone2, Sms.Phone3})
        field->move(field->x() + 60, field->y());
    Sms.Means = MakeMeans(this, page, "Sms", 280, grMeansSms, true);
    btnSmsCoupon = MakePictureButton(this, page, "btnSmsCoupon", QRect(500, 280, 130, 30), "bt_m_p_130",
                                     "쿠폰조회 및 등록", -12, clWhite);
    // Tag 1003 ties the coupon button to the SMS payer, whose email btnCouponMgrClick takes from
    // the merchant data.
    btnSmsCoupon->SetTag(1003);
    btnSmsCoupon->OnClick = [this](TObject*) { btnCouponMgrClick(1003); };
    brnSmsPayment = MakePictureButton(this, page, "brnSmsPayment", QRect(396, 400, 120, 35), "BT_M_P_120",
                                      "결제하기", -14, clWhite);
    brnSmsPayment->OnClick = [this](TObject*) { brnSmsPaymentClick(); };
}

void TfPaymentMenu::BuildCctvPay(QWidget* page) {
    MakeStepCaptions(page, QStringLiteral("lblCctvStep"),
                     {"1. 상품설정", "2. 상품 결제 처리", "3. 결제 완료"}, 1);
    // Tag 1002 sends the coupon button to the CCTV payer; btnCouponMgrClick refuses it for the
    // options product.
    const TPayPage built =
        MakePayPage(page, {"CCTV", 50, grMeansCctv, "btnCctvCoupon", 1002, "btnCCTVPayment"},
                    {{"결 제 상 품", "lblCCTVPayItemNm"}, {"결 제 금 액", "lblCCTVPayItemAmt"}});
    CctvPayer = built.Payer;
    lblCCTVPayItemNm = built.Values[0];
    lblCCTVPayItemAmt = built.Values[1];
    btnCctvCoupon = built.Coupon;
    btnCCTVPayment = built.Pay;
    btnCCTVPayment->OnClick = [this](TObject*) { btnCCTVPaymentClick(); };
}

void TfPaymentMenu::BuildCoupons(QWidget* page, QWidget* done) {
    MakeStepCaptions(page, QStringLiteral("lblCouponStep"), {"1.쿠폰 등록", "2. 쿠폰등록 완료"}, 0);
    Text(page, QStringLiteral("lblCouponNoCaption"), QRect(200, 100, 110, 34), 14, true,
         QStringLiteral("쿠폰 번호"));
    // Coupon and PIN numbers each take up to 50 characters.
    edtAddCouponNo = Field(page, QStringLiteral("edtAddCouponNo"), QRect(320, 100, 360, 34), 50);
    Text(page, QStringLiteral("lblPinNoCaption"), QRect(200, 150, 110, 34), 14, true,
         QStringLiteral("Pin 번호"));
    edtAddPinNo = Field(page, QStringLiteral("edtAddPinNo"), QRect(320, 150, 360, 34), 50);
    btnCouponAdd = MakePictureButton(this, page, "btnCouponAdd", QRect(330, 230, 120, 35), "BT_M_P_120",
                                     "쿠폰 등록", -14, clWhite);
    btnCouponAdd->OnClick = [this](TObject*) { btnCouponAddClick(); };
    btnCouponSearch = MakePictureButton(this, page, "btnCouponSearch", QRect(462, 230, 120, 35), "bt_m_n_120",
                                        "쿠폰 조회", -14, clBlack);
    btnCouponSearch->OnClick = [this](TObject*) { btnCouponSearchClick(); };

    MakeStepCaptions(done, QStringLiteral("lblCouponDoneStep"), {"1.쿠폰 등록", "2. 쿠폰등록 완료"}, 1);
    // The label's text contains a span tag, which QLabel's default text format shows as rich text,
    // with the middle word in blue.
    Text(done, QStringLiteral("lblCouponDone"), QRect(0, 70, 900, 36), 24, true,
         QStringLiteral("쿠폰등록이 <span style=\"color:#2f6fd6\">완료</span>되었습니다."))
        ->setAlignment(Qt::AlignCenter);
    Text(done, QStringLiteral("lblCouponDone2"), QRect(0, 110, 900, 24), 13, false,
         QStringLiteral("등록된 쿠폰을 즉시 사용할 수 있습니다."), kGrey)
        ->setAlignment(Qt::AlignCenter);
    const char* rows[] = {"상품명", "쿠폰번호", "핀번호"};
    std::array<QLabel*, 3> values{};
    const char* names[] = {"lblCouponNm", "lblCouponNo", "lblCouponPinNo"};
    for (int i = 0; i < 3; ++i) {
        Text(done, QStringLiteral("lblCouponRow%1").arg(i), QRect(240, 170 + i * 40, 120, 30), 14, false,
             Q(rows[i]));
        values[size_t(i)] = Text(done, Q(names[i]), QRect(370, 170 + i * 40, 320, 30), 14, true);
    }
    lblCouponNm = values[0];
    lblCouponNo = values[1];
    lblCouponPinNo = values[2];
    btnCouponConfirm = MakePictureButton(this, done, "btnCouponConfirm", QRect(396, 320, 120, 35),
                                         "BT_M_P_120", "확인", -14, clWhite);
    // After registering, the user returns to the registration page for another coupon.
    btnCouponConfirm->OnClick = [this](TObject*) { pgcMain->SetActivePageIndex(pgCoupons); };
}

// --- showing --------------------------------------------------------------------------------------

void TfPaymentMenu::DoShow() {
    // The skin module is only known once shown: the selection's arrows are loaded from it here.
    TvkScreen::DoShow();
    Cctv->SetSkinModule(SkinModule());
    // Both grids start empty; LoadProducts fills whichever the chosen menu needs.
    sgPackItemData->setRowCount(0);
    Cctv->sgOptlData->setRowCount(0);
    try {
        Merchant = TJSONObject(PosData);
    } catch (const JSONException&) {
        // Merchant data that does not read leaves every key missing: each action that needs one
        // says which.
        Merchant = TJSONObject();
    }
    // Needs Merchant parsed first: the request is built from its USER_ID.
    LoadSmsUseType();
    // The mobile number is split into prefix and two parts and copied to all five payers; a number
    // SplitMobile does not accept leaves them as they were.
    if (Merchant->Has("ID_MOBILE"))
        if (const auto parts = SplitMobile(Merchant->GetString("ID_MOBILE")))
            for (TPayer* payer : {&Pack, &Music, &Sms, &Lms, &CctvPayer}) {
                payer->Phone1->Captions()->SetCaption((*parts)[0]);
                payer->Phone1->update();
                payer->Phone2->setText(Q((*parts)[1]));
                payer->Phone3->setText(Q((*parts)[2]));
            }
    // Only the four payers built with an email field; the SMS page sends the merchant's own email.
    if (Merchant->Has("ID_EMAIL"))
        for (TPayer* payer : {&Music, &Lms, &CctvPayer, &Pack})
            payer->Email->setText(Q(Merchant->GetString("ID_EMAIL")));
    const QString desc = Q(Merchant->GetString("ID_DESC"));
    for (TPayer* payer : {&Music, &Lms, &CctvPayer, &Pack})
        payer->CompNm->setText(desc);
    // Opens on the package menu as if its tab was clicked, which loads the package list.
    btnMenu[0]->SetDowned(true);
    btnMenu1Click(1001);
}

std::string TfPaymentMenu::MerchantString(const std::string& key) const {
    // Before DoShow parses the merchant data, an empty object answers, so each key reads as
    // missing.
    return Merchant ? Merchant->GetString(key) : TJSONObject().GetString(key);
}

// The kind follows from the second and third alert buttons; with neither pressed, the first
// (sales) kind applies.
std::string TfPaymentMenu::SmsKind() const {
    return SmsAlertKind(btnItem[1]->Downed(), btnItem[2]->Downed());
}

void TfPaymentMenu::btnMenu1Click(int tag) {
    // Every caption turns black, then the chosen tab's white.
    for (TvkImgButton* b : btnMenu)
        SetCaptionColour(b, clBlack);
    if (tag == 1001) {
        pgcMain->SetActivePageIndex(pgPackages);
        SetCaptionColour(btnMenu[0], clWhite);
        // The package list is the product load whose code is empty with the package group letter.
        LoadProducts(kPackageProducts, kPackageGroup);
    } else if (tag == 1002) {
        pgcMain->SetActivePageIndex(pgSingle);
        SetCaptionColour(btnMenu[1], clWhite);
        // Opening the single menu always starts on the music item.
        btnMenuItem[0]->SetDowned(true);
        btnMenuItem1Click(1001);
    } else if (tag == 1003) {
        pgcMain->SetActivePageIndex(pgCoupons);
        SetCaptionColour(btnMenu[2], clWhite);
    }
}

void TfPaymentMenu::btnMenuItem1Click(int tag) {
    // The chosen kind's caption reads white on its pressed picture.
    for (TvkImgButton* button : btnMenuItem)
        SetCaptionColour(button, button->Tag() == tag ? clWhite : clBlack);
    std::string code;
    std::string letter = kSingleGroup;
    switch (tag) {
    case 1001:
        pgcItemList->SetActivePageIndex(0);
        code = MusicProductCode(gSession.TransPath);
        break;
    // The alert page loads nothing here: products come only after btnApply1Click has checked the
    // chosen kind.
    case 1003:
        pgcItemList->SetActivePageIndex(1);
        break;
    case 1004:
        pgcItemList->SetActivePageIndex(2);
        code = kMessageChargeProducts;
        break;
    case 1005:
        pgcItemList->SetActivePageIndex(3);
        code = kCctvProducts;
        letter = kCctvGroup;
        break;
    default:
        return;
    }
    // An empty music code for the session's path loads nothing.
    if (code.empty())
        return;
    ResetProductButtons(code);
    LoadProducts(code, letter);
}

void TfPaymentMenu::ResetProductButtons(const std::string& code) {
    // Music rows hide and release their radios; SMS and LMS buttons release, turn black and hide.
    // A code of neither kind changes nothing.
    if (code == kMusicProducts || code == kMusicChannelProducts) {
        for (size_t i = 0; i < palItem.size(); ++i) {
            palItem[i]->hide();
            btnItemRadio[i]->SetDowned(false);
        }
    } else if (code == kSmsAlertProducts || code == kMessageChargeProducts) {
        auto reset = [](TvkImgButton* b) {
            b->SetDowned(false);
            SetCaptionColour(b, clBlack, -13);
            b->hide();
        };
        if (code == kSmsAlertProducts) {
            for (TvkImgButton* b : btnSmsPayItem)
                reset(b);
            // The amount is the chosen product's: with every product released, there is none.
            edtSmsCurAmt->clear();
        } else
            for (TvkImgButton* b : btnLmsPayItem)
                reset(b);
    }
}

// The product state is cleared before the call, so a failed or unreadable reply leaves nothing
// selectable. Chosen is -1, ProductList is empty and the CCTV selection has no list; the pay paths
// then report that no product is chosen.
void TfPaymentMenu::LoadProducts(const std::string& code, const std::string& letter) {
    Chosen = -1;
    ProductList.reset();
    // Cleared together with ProductList so the selection never keeps a pointer into a list that
    // was reset.
    Cctv->SetProducts(nullptr);
    TServiceReply reply = CallService(kProductListService, ProductListRequest(code, letter));
    if (!reply.Transferred)
        return;
    // Kept only when the reply arrived; the CCTV BeforeBuy check reads it.
    ProductReply = std::move(reply);
    std::optional<std::vector<TJSONObject>> products = ReadProducts(*ProductReply);
    if (!products)
        return;
    ProductList.emplace();
    if (code == kMusicProducts || code == kMusicChannelProducts) {
        for (QFrame* row : palItem)
            row->hide();
        // At most seven products are shown, and only shown ones enter ProductList, so row n is
        // product n.
        for (size_t n = 0; n < products->size() && n < palItem.size(); ++n) {
            const TJSONObject& p = (*products)[n];
            ProductList->push_back(p);
            palItem[n]->show();
            lblItemTitle[n]->setText(Q(p.GetString("SEL_PKGNAM")));
            // The list price opens the "(list price, discount)" aside; the discount label closes
            // it.
            lblStikeAmt[n]->setText(Q("(" + FormatAmount(p.GetString("SEL_PROD_PRICE")) + "원"));
            lblStikeAmt[n]->show();
            lblItemDesc[n]->setText(Q(", " + std::to_string(p.GetInt("DISCOUNT_RATE")) + "% 할인)"));
            lblItemAmt[n]->setText(Q(FormatAmount(p.GetString("SEL_PKG_PRICE")) + "원"));
            PlacePriceLine(lblItemTitle[n], lblStikeAmt[n], lblItemDesc[n], lblItemAmt[n], 10);
        }
    } else if (code == kSmsAlertProducts) {
        ResetProductButtons(kSmsAlertProducts);
        const std::string kind = SmsKind();
        // Only products of the chosen kind enter ProductList, in reply order, so button i is
        // ProductList[i]; matching products beyond six enter the list without a button.
        for (const TJSONObject& p : *products) {
            p.GetString("SEL_PKGNAM");
            if (p.GetString("PROD_GBN") != kind)
                continue;
            const size_t i = ProductList->size();
            ProductList->push_back(p);
            const std::string memo = p.GetString("PKG_MEMO");
            if (i < btnSmsPayItem.size()) {
                SetCenteredCaption(btnSmsPayItem[i], memo, -13, clBlack);
                btnSmsPayItem[i]->show();
            }
        }
        // The alert products are sold on the SMS payment page, which opens directly.
        pgcMain->SetActivePageIndex(pgSmsPay);
    } else if (code == kMessageChargeProducts) {
        // All products enter ProductList; only the first twelve get a button.
        for (size_t n = 0; n < products->size(); ++n) {
            ProductList->push_back((*products)[n]);
            if (n < btnLmsPayItem.size()) {
                // The pack and what it costs, as the other product buttons show their prices.
                const std::string caption = (*products)[n].GetString("SEL_PKGNAM") + "  " +
                                            FormatAmount((*products)[n].GetString("SEL_PKG_PRICE")) + "원";
                SetCenteredCaption(btnLmsPayItem[n], caption, -13, clBlack);
                btnLmsPayItem[n]->show();
            }
        }
    } else if (code == kCctvProducts) {
        Cctv->pgcPack->show();
        Cctv->pgcPack->SetActivePageIndex(0);
        *ProductList = *products;
        // The selection reads products through this pointer until the next LoadProducts clears it.
        Cctv->SetProducts(&*ProductList);
        Cctv->ShowProduct(0);
    } else if (code.empty() && letter == kPackageGroup) {
        *ProductList = *products;
        // The first row starts marked and chosen; the marks are kept in PackMarks and in the
        // hidden column.
        PackMarks.assign(products->size(), "0");
        sgPackItemData->setRowCount(int(products->size()));
        for (size_t r = 0; r < products->size(); ++r) {
            PackMarks[r] = r == 0 ? "1" : "0";
            sgPackItemData->setItem(int(r), 0,
                                    new QTableWidgetItem(Q((*products)[r].GetString("SEL_PKGNAM") + " >")));
            sgPackItemData->setItem(int(r), 1, new QTableWidgetItem(Q(PackMarks[r])));
        }
        // Chosen is set to 0 even for an empty list; ShowPackageItems and StartWebPayment check
        // the bounds.
        Chosen = 0;
        if (!products->empty())
            ShowPackageItems(0);
    }
}

// --- packages -------------------------------------------------------------------------------------

void TfPaymentMenu::sgPackItemDataSelectCell(int row) {
    const QTableWidgetItem* first = sgPackItemData->item(0, 0);
    // An empty grid or an empty first name means there is no list to choose from.
    if (!first || first->text().isEmpty()) {
        ShowMessageBox("상품 목록이 없습니다.");
        return;
    }
    for (size_t r = 0; r < PackMarks.size(); ++r) {
        PackMarks[r] = int(r) == row ? "1" : "0";
        if (QTableWidgetItem* mark = sgPackItemData->item(int(r), 1))
            mark->setText(Q(PackMarks[r]));
    }
    // The marks change what the custom painter draws, so the rows are repainted.
    sgPackItemData->viewport()->update();
    Chosen = row;
    ShowPackageItems(row);
}

void TfPaymentMenu::ShowPackageItems(int index) {
    // An out-of-range index or a missing list leaves the panel as it was.
    if (!ProductList || index < 0 || size_t(index) >= ProductList->size())
        return;
    const TJSONObject& p = (*ProductList)[size_t(index)];
    for (QFrame* row : palPack)
        row->hide();
    lblPackProdAmt->setText(Q(FormatAmount(p.GetString("SEL_PROD_PRICE")) + "원"));
    lblPackSaleAmt->setText(Q(FormatAmount(p.GetString("SEL_PKG_PRICE"))));
    // Piece 0 of the package memo is the long description; pieces 1-3 describe the part rows.
    const std::vector<std::string> pieces = MemoPieces(p.GetString("PKG_MEMO"));
    memPackage->setPlainText(pieces.empty() ? QString() : Q(MemoText(pieces[0])));
    lblPackService->setText(Q(p.GetString("SEL_PKGNAM")));
    lblPackCurAmt->setText(Q(FormatAmount(p.GetString("SEL_PKG_PRICE")) + "원"));
    const TJSONArray parts = p.GetJSONArray("PROD_LIST");
    std::string title;
    // The title joins up to three part names with " + ": two parts read "A + B", and a fourth part
    // is left out.
    for (int k = 0; k < parts.Length() && k < 3; ++k) {
        const TJSONObject part = parts.GetJSONObject(k);
        title += part.GetString("PROD_NAME");
        if (k + 1 < std::min(parts.Length(), 3))
            title += " + ";
        // A part row is shown only when the memo has a piece for it; its amount is set either way.
        if (size_t(k + 1) < pieces.size()) {
            palPack[size_t(k)]->show();
            lblPackDesc[size_t(k)]->setText(Q(pieces[size_t(k + 1)]));
        }
        lblPackItemAmt[size_t(k)]->setText(Q(FormatAmount(part.GetString("SEL_PROD_PRICE")) + "원"));
    }
    lblPackTitle->setText(Q(title));
}

void TfPaymentMenu::btnPackPaymentClick() {
    // Only checks that a list exists; the package chosen in the grid is the one paid for.
    if (!ProductList || ProductList->empty()) {
        ShowMessageBox("상품 목록이 없습니다.");
        return;
    }
    pgcMain->SetActivePageIndex(pgPackagePay);
}

// --- single products ------------------------------------------------------------------------------

void TfPaymentMenu::btnItemRadio1Click(TvkImgButton* sender) {
    // Each row holds its own radio, so the rows' radios are no group of one another: the others are
    // released here. The chosen one stays down whichever way it was chosen (a click, a click made in
    // code, a key), without waiting for a mouse button to come up over it.
    sender->SetDowned(true);
    for (TvkImgButton* radio : btnItemRadio)
        if (radio != sender)
            radio->SetDowned(false);
}

void TfPaymentMenu::btnPayment1Click() {
    int row = -1;
    // A radio counts only on a row that is showing, so a pressed radio left on a hidden row cannot
    // pick a product.
    for (size_t i = 0; i < btnItemRadio.size(); ++i)
        if (btnItemRadio[i]->Downed() && palItem[i]->isVisibleTo(this)) {
            row = int(i);
            break;
        }
    if (row < 0 || !ProductList || size_t(row) >= ProductList->size()) {
        ShowMessageBox("상품을 선택하여 주십시오.");
        return;
    }
    Chosen = row;
    const TJSONObject& p = (*ProductList)[size_t(row)];
    lblMusicItemName->setText(Q(p.GetString("SEL_PKGNAM")));
    lblMusicPayAmt->setText(Q(FormatAmount(p.GetString("SEL_PKG_PRICE")) + "원 (VAT 별도)"));
    // The service period runs from today to SALE_QRY months later, as QDate::addMonths counts
    // them: a start on day 31 ends on the last day of a shorter month.
    if (p.Has("SALE_QRY")) {
        const TLocalTime now = LocalNow();
        const QDate today(now.Year, now.Month, now.Day);
        lblMusicServiceDate->setText(Q(Ymd(today) + " ~ " + Ymd(today.addMonths(p.GetInt("SALE_QRY")))));
    }
    pgcMain->SetActivePageIndex(pgMusicPay);
}

void TfPaymentMenu::btnApply1Click() {
    // Sales alerts need a sales-management membership, taken from the session's two flags.
    if (!MaySubscribeSalesAlerts(gSession.PbizYN, gSession.KlvYN)) {
        ShowMessageBox("매출관리 서비스에 가입된 회원만 이용이 가능합니다.");
        return;
    }
    const std::string kind = SmsKind();
    const char* names[] = {"매출 알림", "입금예정 알림", "매출/입금예정"};
    // Kind "01" is the sales alert and "02" the deposit alert; any other kind is shown as the
    // combined one.
    lblSmsServiceNm->setText(Q(names[kind == "01" ? 0 : kind == "02" ? 1 : 2]));
    if (CanApplySalesAlert(kind))
        LoadProducts(kSmsAlertProducts, kSingleGroup);
    else
        ShowMessageBox("현재 이용 중이신 서비스입니다.");
}

// True only when the check reply arrived and says the kind can be applied for; a failed call reads
// as "already in use".
bool TfPaymentMenu::CanApplySalesAlert(const std::string& kind) {
    const TServiceReply reply =
        CallService(kSalesAlertCheckService, SalesAlertCheckRequest(MerchantString("USER_ID"), kind));
    return reply.Transferred && SalesAlertApplicable(reply);
}

void TfPaymentMenu::LoadSmsUseType() {
    // Run on every show; failures are silent and leave UseType as it was.
    ServiceOptions quiet;
    quiet.msg = ServiceOptions::Msg::Hide;
    const TServiceReply reply =
        CallService(kSmsUseTypeService, SmsUseTypeRequest(MerchantString("USER_ID")), quiet);
    if (reply.Success() && reply.HasObj())
        UseType = reply.Json.GetJSONObject("OBJ").GetString("SMS_USE_TYPE");
}

void TfPaymentMenu::btnSmsPayItem1Click(int index) {
    // The captions follow the press even when no product is behind the button.
    for (TvkImgButton* b : btnSmsPayItem)
        SetCaptionColour(b, clBlack, -13);
    SetCaptionColour(btnSmsPayItem[size_t(index)], clWhite, -13);
    if (!ProductList || size_t(index) >= ProductList->size())
        return;
    Chosen = index;
    // The raw price string from the product, unformatted.
    edtSmsCurAmt->setText(Q((*ProductList)[size_t(index)].GetString("SEL_PKG_PRICE")));
}

// Caption colours are reset only for buttons backed by a product.
void TfPaymentMenu::btnLmsPayItem1Click(int index) {
    for (size_t i = 0; ProductList && i < ProductList->size() && i < btnLmsPayItem.size(); ++i)
        SetCaptionColour(btnLmsPayItem[i], clBlack, -13);
    // Chosen moves only when the group actually left the button pressed.
    if (btnLmsPayItem[size_t(index)]->Downed()) {
        SetCaptionColour(btnLmsPayItem[size_t(index)], clWhite, -13);
        Chosen = index;
    }
}

// --- paying -----------------------------------------------------------------------------------------

void TfPaymentMenu::Pay(TShopPage page, const TPayer& payer, TCouponService service) {
    // The form is checked first; the message, if any, says what is missing.
    TPayCheck check;
    check.Page = page;
    check.SmsUseType = UseType;
    check.ChosenProduct = Chosen;
    check.Phone2 = Str(payer.Phone2);
    check.Phone3 = Str(payer.Phone3);
    check.MeansChosen = payer.ChosenMeans() >= 0;
    check.Email = payer.Email ? Str(payer.Email) : std::string();
    if (const std::string message = PayCheckMessage(check); !message.empty()) {
        ShowMessageBox(message);
        return;
    }
    // The SMS page has no email field, so the merchant's email is sent.
    const std::string email = page == TShopPage::SmsAlert ? MerchantString("ID_EMAIL") : check.Email;
    if (page == TShopPage::Cctv) {
        const int button = Cctv->DownButton();
        // Pay for the product whose price the selection showed: found by its group, never by its
        // place in the list.
        Chosen = button < 0 ? -1
                            : FindProductOfGroup(ProductList ? *ProductList : std::vector<TJSONObject>{},
                                                 kCctvProductKinds[size_t(button)].ProdGbn);
        // Options cannot be paid by coupon: index 2 is the coupon means.
        if (button == kCctvOptionsButton && payer.ChosenMeans() == 2) {
            ShowMessageBox(kCouponRefusedForOptions);
            return;
        }
    }
    // Index 1 pays by card and 2 by coupon; the default pays by phone for index 0 and any other
    // value.
    switch (payer.ChosenMeans()) {
    case 1:
        StartWebPayment(page, kPayByCard, payer.Phone(), email);
        break;
    case 2:
        PayByCoupon(service, payer.Phone(), email);
        break;
    default:
        StartWebPayment(page, kPayByPhone, payer.Phone(), email);
    }
}

void TfPaymentMenu::btnConfirmClick() {
    Pay(TShopPage::Package, Pack, TCouponService::Package);
}

void TfPaymentMenu::btnPaymentClick() {
    Pay(TShopPage::Music, Music, TCouponService::Music);
}

void TfPaymentMenu::brnSmsPaymentClick() {
    Pay(TShopPage::SmsAlert, Sms, TCouponService::SmsAlert);
}

void TfPaymentMenu::btnLmsPaymentClick() {
    // Message charges have no coupon service of their own and pass the package one; their page has
    // no coupon means.
    Pay(TShopPage::MessageCharge, Lms, TCouponService::Package);
}

void TfPaymentMenu::btnCCTVPaymentClick() {
    Pay(TShopPage::Cctv, CctvPayer, TCouponService::Cctv);
}

// Tags match the pay pages' coupon buttons: 1001 music, 1002 CCTV, 1003 SMS, 1004 package.
void TfPaymentMenu::btnCouponMgrClick(int tag) {
    const TPayer* payer = nullptr;
    TCouponService service = TCouponService::Package;
    std::string email;
    switch (tag) {
    case 1001:
        payer = &Music, service = TCouponService::Music;
        break;
    case 1002:
        if (Cctv->DownButton() == kCctvOptionsButton) {
            ShowMessageBox(kCouponRefusedForOptions);
            return;
        }
        payer = &CctvPayer, service = TCouponService::Cctv;
        break;
    case 1003:
        payer = &Sms, service = TCouponService::SmsAlert;
        break;
    case 1004:
        payer = &Pack, service = TCouponService::Package;
        break;
    default:
        return;
    }
    // The coupon dialog needs the buyer's phone and email, so both are checked before it opens.
    if (Str(payer->Phone2).empty() || Str(payer->Phone3).empty()) {
        ShowMessageBox("휴대폰번호를 입력하여 주십시오.");
        return;
    }
    email = tag == 1003 ? MerchantString("ID_EMAIL") : Str(payer->Email);
    if (email.empty()) {
        ShowMessageBox("이메일을 입력하여 주십시오.");
        return;
    }
    PayByCoupon(service, payer->Phone(), email);
}

void TfPaymentMenu::StartWebPayment(TShopPage page, const std::string& payType, const std::string& phone,
                                    const std::string& email) {
    // Chosen must index ProductList; any page reached without a valid choice stops here.
    if (!ProductList || Chosen < 0 || size_t(Chosen) >= ProductList->size()) {
        ShowMessageBox("상품을 선택하여 주십시오.");
        return;
    }
    const TJSONObject& p = (*ProductList)[size_t(Chosen)];
    const TPaymentPage site = PaymentPageOf(page);
    TPaymentOrder order;
    order.UserId = MerchantString("USER_ID");
    order.BuyerName = MerchantString("ID_OWNER");
    order.GoodsName = p.GetString("SEL_PKGNAM");
    order.ProductCode = p.GetString("SEL_PKG_CODE");
    order.VatPrice = p.GetString("SEL_VAT_PRICE");
    order.PayType = payType;
    order.BuyerTel = phone;
    order.BuyerEmail = email;
    if (page == TShopPage::SmsAlert)
        order.SmsGbn = SmsKind();
    // The amount shown as paid is the product's VAT price; CCTV options replace it with the
    // counted options' text and send their list.
    std::string paid = FormatAmount(order.VatPrice) + "원";
    if (page == TShopPage::Cctv && Cctv->DownButton() == kCctvOptionsButton) {
        const std::vector<TOptionRow> options = Cctv->OptionRows();
        order.ProdList = CountedOptions(options);
        paid = OptionsPaidText(options);
    }
    // Any result but 1 means the payment did not complete, and the page stays as it was.
    if (ShowPayment(this, PaymentPageUrl(ServiceBaseUrl(), site), PaymentPostData(site, order)) != 1)
        return;
    // Only phone and card reach this point; coupons go through PayByCoupon.
    const std::string means = payType == kPayByPhone ? "휴대폰" : "신용카드";
    std::vector<std::pair<std::string, std::string>> rows;
    // The SMS result has a fourth row, the service applied for, first.
    if (page == TShopPage::SmsAlert)
        rows.emplace_back("신청서비스", Str(lblSmsServiceNm));
    rows.emplace_back("결제 상품", order.GoodsName);
    rows.emplace_back("결제 금액", paid);
    rows.emplace_back("결제 수단", means);
    ShowResult(page == TShopPage::SmsAlert ? "서비스 신청이" : "결제가", rows);
    if (page == TShopPage::Cctv)
        ShowCctvInstallLines();
}

void TfPaymentMenu::PayByCoupon(TCouponService service, const std::string& phone, const std::string& email) {
    TCouponPayment fill;
    fill.UserId = MerchantString("USER_ID");
    fill.PhoneNo = phone;
    fill.Service = service;
    fill.BuyerName = MerchantString("ID_OWNER");
    fill.BuyerEmail = email;
    // No coupon chosen means nothing was paid; the page stays as it was.
    const std::optional<TCouponChoice> coupon = kwo::PayByCoupon(this, fill);
    if (!coupon)
        return;
    // The coupon names what it paid for; the page's own product may be another one.
    ShowResult("결제가", {{"결제 상품", coupon->ProductName},
                          {"쿠폰번호", coupon->CouponNo},
                          {"Pin번호", coupon->CouponPinNo}});
    if (service == TCouponService::Cctv)
        ShowCctvInstallLines();
}

// The result page after a purchase: the sentence, the inquiry line and three or four rows of what was
// paid; the fourth row and its band show only when there is one.
void TfPaymentMenu::ShowResult(const char* sentence,
                               const std::vector<std::pair<std::string, std::string>>& rows) {
    // Every call resets the optional parts first: the fourth row, its band and the second inquiry
    // line are hidden, and the CCTV install lines are added afterwards only when needed.
    pgcMain->SetActivePageIndex(pgResult);
    imgResult4->hide();
    lblResultDesc[3]->hide();
    lblResultValue[3]->hide();
    lblDesc12->hide();
    lblDesc11->setText(Q("관련 문의 : " + SettingValue(kSettingServiceTel)));
    ShowResultSentence(sentence);
    // Each caller passes three or four rows, so rows 0-2 are always rewritten and the fourth only
    // when present.
    for (size_t i = 0; i < rows.size() && i < lblResultDesc.size(); ++i) {
        lblResultDesc[i]->setText(Q(rows[i].first));
        lblResultValue[i]->setText(Q(rows[i].second));
    }
    if (rows.size() == 4) {
        imgResult4->show();
        lblResultDesc[3]->show();
        lblResultValue[3]->show();
    }
}

void TfPaymentMenu::ShowResultSentence(const char* first) {
    lblDesc[0]->setText(Q(first));
    lblDesc[1]->setText(QStringLiteral("완료"));
    lblDesc[2]->setText(QStringLiteral("되었습니다."));
    // Centred in the main page control's width: words 80, 50 and 120 pixels wide give a total of
    // 250 and a start at (912 - 258) / 2 = 327.
    PlaceSentence(lblDesc, pgcMain->width(), 60);
}

// Called after ShowResult, which set the inquiry line and hid the second line; here both are
// replaced with the installation notice.
void TfPaymentMenu::ShowCctvInstallLines() {
    lblDesc12->show();
    lblDesc11->setText(
        QStringLiteral("CCTV 설치는 아래의 전화번호로 연락을 주시면 관련 대리점을 안내해드립니다."));
    lblDesc12->setText(Q("(CCTV 설치안내 전화번호 : " + SettingValue(kSettingCctvInstallTel) + ")"));
}

void TfPaymentMenu::btnResultOkClick() {
    // Returns to the menu that was open: the package list is reloaded, or the single menu restarts
    // on the music item.
    if (btnMenu[0]->Downed()) {
        btnMenu1Click(1001);
        pgcMain->SetActivePageIndex(pgPackages);
    } else if (btnMenu[1]->Downed()) {
        btnMenuItem[0]->SetDowned(true);
        btnMenu1Click(1002);
    }
}

// --- coupons ----------------------------------------------------------------------------------------

void TfPaymentMenu::btnCouponAddClick() {
    const std::string couponNo = Str(edtAddCouponNo);
    const std::string pinNo = Str(edtAddPinNo);
    if (couponNo.empty()) {
        ShowMessageBox("쿠폰번호를 입력하여 주십시오.");
        return;
    }
    // The PIN may be empty; only the coupon number is required before the service is called.
    const TServiceReply reply = CallService(
        kCouponRegisterService, CouponRegisterRequest(MerchantString("USER_ID"), couponNo, pinNo));
    // A failed registration stays on the entry page.
    if (!reply.Success())
        return;
    pgcMain->SetActivePageIndex(pgCouponDone);
    // The coupon's name is set only when the reply has an OBJ object.
    if (reply.HasObj())
        lblCouponNm->setText(Q(reply.Json.GetJSONObject("OBJ").GetString("COUPON_NAME")));
    lblCouponNo->setText(Q(couponNo));
    lblCouponPinNo->setText(Q(pinNo));
}

void TfPaymentMenu::btnCouponSearchClick() {
    // Opens the coupon list for the merchant for viewing.
    PickCoupon(this, MerchantString("USER_ID"), true);
}

} // namespace kwo
