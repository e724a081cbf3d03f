/*
 * Builds and runs the instalment screen, which has three pages: the introduction, the application
 * and the completion page. Two tabs switch the page and log a usage code in gSession.TrCode. Each
 * show reloads Merchant from PosData and fills the application fields. Applying reads the fields
 * into a TNoInterestForm and checks it with the model, sends it, and shows the reply's message. On
 * success it copies the sent values onto the completion page. The apply step uses Merchant, so it
 * relies on LoadMerchantData having run in DoShow.
 */
#include "services/finance/uBcNoInterest.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "services/finance/uBcNoInterest.Model.h"
#include "services/partners/PartnerParts.h"
#include "shell/account/uAddressSearchNew.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>

namespace kwo {

namespace {

const QColor kLabelColour(0x33, 0x33, 0x33);

// Captions share one size, bold style and colour; only the name, row top, text and left edge vary,
// and left defaults to the application page's column.
QLabel* Caption(QWidget* page, const char* name, int top, const QString& text, int left = 60) {
    return MakeColorLabel(page, QString::fromLatin1(name), QRect(left, top, 140, 30), 14, true, kLabelColour,
                          text);
}

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

TfBcNoInterest::TfBcNoInterest(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fBcNoInterest", {960, 680}) {
    // The loading scope lasts for the whole constructor, so every widget is built inside it.
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("BC카드 무이자할부 신청"));
    MakePartnerHeader(this, QStringLiteral("ADVERTISING"), QStringLiteral("BC카드 무이자할부 신청"),
                      QString());
    PosData = MainWindowPosData(AParent);

    btnMenu1 =
        MakeMenuTab(this, this, "btnMenu1", QRect(24, 62, 240, 40), "BC카드 무이자할부 서비스란?", 1, 1001);
    btnMenu2 =
        MakeMenuTab(this, this, "btnMenu2", QRect(264, 62, 240, 40), "무이자할부 서비스 신청하기", 1, 1002);
    // Both tabs route to btnMenu1Click with themselves as sender, and the handler picks the page
    // by each tab's Tag, 1001 or 1002.
    for (TvkImgButton* tab : {btnMenu1, btnMenu2}) {
        tab->OnClick = [this, tab](TObject*) { btnMenu1Click(tab); };
    }

    pgcMain = MakePages(this, this, "pgcMain", QRect(0, 104, 960, 576));
    TvkTabSheet* intro = MakeSheet(this, pgcMain, "tabIntro");
    TvkTabSheet* apply = MakeSheet(this, pgcMain, "tabApply");
    TvkTabSheet* done = MakeSheet(this, pgcMain, "tabDone");
    // The tab strip is hidden, so pages change only through SetActivePageIndex calls in this
    // class.
    pgcMain->HideAllTabs();

    MakePagePicture(this, intro, "imgIntro", "bc_txt01");

    MakeColorLabel(apply, QStringLiteral("lblApplyTitle"), QRect(60, 20, 600, 30), 16, true,
                   QColor("#1d2a44"), QStringLiteral("무이자할부 서비스 신청 정보"));
    Caption(apply, "lblShopNameCap", 70, QStringLiteral("가맹점명"));
    lblShopName =
        MakeColorLabel(apply, QStringLiteral("lblShopName"), QRect(210, 70, 400, 30), 14, false, Qt::black);
    Caption(apply, "lblCompNoCap", 110, QStringLiteral("사업자번호"));
    lblCompNo =
        MakeColorLabel(apply, QStringLiteral("lblCompNo"), QRect(210, 110, 400, 30), 14, false, Qt::black);
    Caption(apply, "lblCompNmCap", 150, QStringLiteral("사업자명"));
    edtCompNm = MakeLineEdit(apply, QStringLiteral("edtCompNm"), QRect(210, 150, 260, 30), 100);
    Caption(apply, "lblPhoneCap", 190, QStringLiteral("휴대폰번호"));
    edtPhoneNum = MakeLineEdit(apply, QStringLiteral("edtPhoneNum"), QRect(210, 190, 260, 30), 20);
    edtPhoneNum->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    Caption(apply, "lblTypeCap", 230, QStringLiteral("업종"));
    edtCompTypeNm = MakeLineEdit(apply, QStringLiteral("edtCompTypeNm"), QRect(210, 230, 260, 30), 100);
    Caption(apply, "lblAddrCap", 270, QStringLiteral("주소"));
    edtAddrZip = MakeLineEdit(apply, QStringLiteral("edtAddrZip"), QRect(210, 270, 120, 30));
    // The zip code and first address line are read-only; they are filled only from the merchant
    // data or from the address search.
    edtAddrZip->setReadOnly(true);
    btnAddress =
        MakePictureButton(this, apply, "btnAddress", QRect(340, 268, 120, 35), "bt_m_n_120", "주소찾기", -14);
    btnAddress->OnClick = [this](TObject*) { btnAddressClick(); };
    edtAddr1 = MakeLineEdit(apply, QStringLiteral("edtAddr1"), QRect(210, 310, 560, 30));
    edtAddr1->setReadOnly(true);
    edtAddr2 = MakeLineEdit(apply, QStringLiteral("edtAddr2"), QRect(210, 350, 560, 30), 100);
    btnApply = MakePictureButton(this, apply, "btnApply", QRect(420, 440, 120, 35), "BT_M_P_120", "신청하기",
                                 -14, clWhite);
    btnApply->OnClick = [this](TObject*) { btnApplyClick(); };

    MakeColorLabel(done, QStringLiteral("lblDoneTitle"), QRect(60, 40, 800, 30), 18, true, QColor("#1d2a44"),
                   QStringLiteral("BC카드 무이자할부 서비스 신청이 완료되었습니다."));
    const std::pair<const char*, QString> rows[] = {{"lbl_Day", QStringLiteral("신청일자")},
                                                    {"lbl_StoreNm", QStringLiteral("가맹점명")},
                                                    {"lbl_StoreOwnerNm", QStringLiteral("사업자명")},
                                                    {"lbl_StoreMobile", QStringLiteral("휴대폰번호")},
                                                    {"lbl_StoreComNo", QStringLiteral("사업자번호")}};
    // values lines up with rows index by index; both have five entries, matching the loop bound.
    QLabel** values[] = {&lbl_Day, &lbl_StoreNm, &lbl_StoreOwnerNm, &lbl_StoreMobile, &lbl_StoreComNo};
    for (int i = 0; i < 5; ++i) {
        // Rows sit 40 px apart from 110: 110, 150, 190, 230 and 270.
        const int top = 110 + i * 40;
        Caption(done, (std::string(rows[i].first) + "Cap").c_str(), top, rows[i].second, 200);
        *values[i] = MakeColorLabel(done, QString::fromLatin1(rows[i].first), QRect(360, top, 400, 30), 14,
                                    false, Qt::black);
    }
    pgcMain->SetActivePageIndex(0);
}

void TfBcNoInterest::DoShow() {
    // The order matters: the first tab's click sets page 0 and logs its code on every show, and
    // only then are the fields refilled from fresh merchant data.
    TvkScreen::DoShow();
    pgcMain->SetActivePageIndex(0);
    btnMenu1->SetDowned(true);
    btnMenu1Click(btnMenu1);
    LoadMerchantData();
}

void TfBcNoInterest::LoadMerchantData() {
    Merchant = ReadMerchant(PosData);
    // The generic pointer lets one helper fill both QLabel and QLineEdit. A key absent from
    // Merchant leaves the widget's earlier text in place.
    auto put = [this](const char* key, auto* widget) {
        if (Merchant.Has(key))
            widget->setText(QString::fromStdString(Merchant.GetString(key)));
    };
    put("ID_DESC", lblShopName);
    put("COMPNO", lblCompNo);
    put("ID_OWNER", edtCompNm);
    put("ID_TYPE2", edtCompTypeNm);
    put("ID_ZIPC", edtAddrZip);
    put("ID_ADDR1", edtAddr1);
    put("ID_ADDR2", edtAddr2);
    if (Merchant.Has("ID_MOBILE")) {
        // Spaces and '-' are stripped before the number is shown, e.g. "010-1234 5678" becomes
        // "01012345678".
        std::string mobile = Merchant.GetString("ID_MOBILE");
        mobile.erase(
            std::remove_if(mobile.begin(), mobile.end(), [](char c) { return c == ' ' || c == '-'; }),
            mobile.end());
        edtPhoneNum->setText(QString::fromStdString(mobile));
    }
}

void TfBcNoInterest::btnMenu1Click(TvkImgButton* sender) {
    // Clearing first means a sender with another tag changes no page and logs nothing.
    gSession.TrCode.clear();
    if (sender->Tag() == 1001) {
        pgcMain->SetActivePageIndex(0);
        gSession.TrCode = "41402";
    } else if (sender->Tag() == 1002) {
        pgcMain->SetActivePageIndex(1);
        gSession.TrCode = "41403";
    }
    MarkChosenCaption({btnMenu1, btnMenu2}, sender);
    if (!gSession.TrCode.empty())
        SendUsageLog(gSession.TrCode);
}

void TfBcNoInterest::btnAddressClick() {
    TAddressResult found;
    // Any result other than 1 leaves the address fields untouched. A chosen address replaces the
    // zip code and first line, and the detail line is kept as it is.
    if (OpenScreen(this, kAddressSearchNewScreen, {}, &found) != 1)
        return;
    edtAddrZip->setText(QString::fromStdString(found.ZipCode));
    edtAddr1->setText(QString::fromStdString(found.Address));
}

void TfBcNoInterest::btnApplyClick() {
    // Brace order must follow TNoInterestForm's members: ZipCode, Address1, Address2, OwnerName,
    // Category, Mobile.
    TNoInterestForm form{TextOf(edtAddrZip), TextOf(edtAddr1),      TextOf(edtAddr2),
                         TextOf(edtCompNm),  TextOf(edtCompTypeNm), TextOf(edtPhoneNum)};
    if (std::string refusal = CheckNoInterestForm(form); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    // NoInterestRequest reads USER_ID, COMPNO, COMPIDX and ID_PHONE from Merchant as loaded by the
    // last show.
    const std::string request = NoInterestRequest(Merchant, form);
    ServiceOptions options;
    // With the service's own message set to Hide, the reply's text is built and shown by
    // NoInterestReplyMessage below.
    options.msg = ServiceOptions::Msg::Hide;
    TServiceReply reply = CallService(kCardMarketingService, request, options);
    // An untransferred call ends here with no message and no usage log.
    if (!reply.Transferred)
        return;
    // The reply message is shown first, and for a successful reply the confirmation follows it.
    if (std::string message = NoInterestReplyMessage(reply); !message.empty())
        ShowMessageBox(message);
    if (reply.Success()) {
        ShowMessageBox("신청되었습니다.!");
        const TLocalTime today = LocalNow();
        char day[16];
        // The day is written as a four-digit year and two-digit month and day with '-' between
        // them; the ten characters and terminator fit in the 16-byte buffer.
        std::snprintf(day, sizeof day, "%04d-%02d-%02d", today.Year, today.Month, today.Day);
        lbl_Day->setText(QString::fromLatin1(day));
        // Shop name and mobile come from the widgets as displayed, while the business number is
        // read again from Merchant.
        lbl_StoreNm->setText(lblShopName->text());
        lbl_StoreOwnerNm->setText(edtCompNm->text());
        lbl_StoreMobile->setText(edtPhoneNum->text());
        lbl_StoreComNo->setText(QString::fromStdString(Merchant.GetString("COMPNO")));
        pgcMain->SetActivePageIndex(2);
    }
    // Code 41404 is logged after every transferred reply, successful or not.
    gSession.TrCode = "41404";
    SendUsageLog(gSession.TrCode);
}

} // namespace kwo
