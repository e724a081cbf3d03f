/*
 * Builds and runs the merchant messaging screen, whose four picture tabs (Tags 1001..1004) switch
 * the page control pgcMain. One handler, btnMenu1Click, serves all four tabs: it recolours the
 * captions, refreshes the chosen page and stores a usage code. The constructor makes the tabs and
 * the guide page, reads the merchant data when the parent is the main window, and leaves the other
 * three pages to BuildSendPage, BuildCustomerPage and BuildChargePage. DoShow reloads the server
 * data each time the screen is shown. Each recipient picker that returns 1 goes through
 * TakeRecipients, which keeps RecipientSource, Recipients and the amount in step.
 */
#include "messaging/lms/uLMSService.h"

#include "messaging/lms/LMSParts.h"
#include "messaging/lms/LMSScreenIds.h"
#include "messaging/lms/uLMSCustomers.Model.h"

#include "controls/ResourceLib.h"
#include "controls/vkDatePickers.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "shell/mainwindow/uMain.h"

#include <QLabel>
#include <QLineEdit>

namespace kwo {

namespace {

constexpr TColor kTabCaptionOn = clWhite;
constexpr TColor kTabCaptionOff = clBlack;

// Every tab starts with the "tab_off" picture and a black caption at y 62, 150 wide; the left
// positions step by 152 (24, 176, 328, 480), leaving 2 pixels between tabs. All four share group
// index 1 and take "tab_on" as their down picture.
TvkImgButton* MakeTabButton(TfLMSService* form, const std::string& name, int tag, const std::string& caption,
                            int left) {
    TvkImgButton* button = MakeFixedPictureButton(form, form, name, QRect(left, 62, 150, 40), "tab_off",
                                                  caption, -14, kTabCaptionOff);
    button->ButtonImg()->SetImgDownedCode("tab_on");
    button->SetGroupIndex(1);
    button->SetTag(tag);
    return button;
}

// Gives each page a white background under the given page control; the name is the only thing that
// tells the four pages apart.
TvkTabSheet* MakePage(TfLMSService* form, TvkPageControl* pages, const char* name) {
    auto* sheet = new TvkTabSheet(form, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    return sheet;
}

} // namespace

TfLMSService::TfLMSService(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fLMSService", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("가맹점 LMS"));
    MakeHeader(QStringLiteral("가맹점 LMS"));
    lblSubTitle = MakeColorLabel(this, QStringLiteral("lblSubTitle"), QRect(170, 22, 200, 24), 14, false,
                                 QColor(0x8a, 0x8f, 0x98), QStringLiteral("마케팅 서비스"));
    // Only a TfMain parent supplies the merchant data; any other parent leaves MerchantData
    // default-constructed, and UserId and the shop name read from that.
    if (auto* main = dynamic_cast<TfMain*>(AParent)) {
        std::string pos;
        main->GetPosData(pos);
        MerchantData = TJSONObject(pos);
    }

    btnMenu1 = MakeTabButton(this, "btnMenu1", 1001, "서비스 소개", 24);
    btnMenu2 = MakeTabButton(this, "btnMenu2", 1002, "문자 전송", 176);
    btnMenu3 = MakeTabButton(this, "btnMenu3", 1003, "고객 관리", 328);
    btnMenu4 = MakeTabButton(this, "btnMenu4", 1004, "요금 충전/내역 조회", 480);
    // The captured tab pointer, not the TObject argument, is passed on, so btnMenu1Click always
    // decides by the clicked tab's own Tag.
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3, btnMenu4})
        tab->OnClick = [this, tab](TObject*) { btnMenu1Click(tab); };
    btnMenu1->SetDowned(true);

    pgcMain = new TvkPageControl(this, this);
    pgcMain->SetName("pgcMain");
    pgcMain->SetBounds(0, 104, 960, 576);
    pgcMain->SetShowShadow(false);
    tabGuide = MakePage(this, pgcMain, "tabGuide");
    tabSend = MakePage(this, pgcMain, "tabSend");
    tabCustomer = MakePage(this, pgcMain, "tabCustomer");
    tabCharge = MakePage(this, pgcMain, "tabCharge");
    // The page control's own tabs are hidden, so pages change only through SetActivePageIndex
    // calls made from the picture tabs.
    pgcMain->HideAllTabs();

    auto* guide = new TvkImage(this, tabGuide);
    guide->SetName("imgGuide");
    guide->Picture()->SetImageCode("lms_txt01");
    guide->SetBounds(0, 0, 960, 520);
    btnServiceApply = MakeFixedPictureButton(this, tabGuide, "btnServiceApply", QRect(420, 528, 120, 35),
                                             "BT_M_P_120", "서비스 신청", -14, clWhite);
    btnServiceApply->OnClick = [this](TObject*) { btnServiceApplyClick(); };

    // The builders need the four sheets made above. Index 0 (the guide) is made active last, so
    // the screen opens on it.
    BuildSendPage();
    BuildCustomerPage();
    BuildChargePage();
    pgcMain->SetActivePageIndex(0);
}

TfLMSService::~TfLMSService() = default;

// Each show puts the screen back on the guide tab and reloads the server data. The shop name comes
// from ID_DESC. Calling btnMenu1Click directly gives tab 1001 its white caption and usage code, as
// a click would.
void TfLMSService::DoShow() {
    TvkScreen::DoShow();
    LoadSkinPicture(SkinModule(), "btn_delete", &FDeletePicture);
    lblShopNm->setText(QString::fromStdString(MerchantData.GetString("ID_DESC")));
    ShowComposeStart();
    btnMenu1->SetDowned(true);
    btnMenu1Click(btnMenu1);
    LoadBalance();
    ShowChargePage();
    SetUpReservation();
    LoadGroups();
}

std::string TfLMSService::UserId() const {
    return MerchantData.GetString("USER_ID");
}

// All four captions go black first and only the sender's tab turns white. Tag 1002 resets the
// compose page and reloads the balance. Tag 1003 reloads the groups and opens the group sub-page.
// Tag 1004 needs ChargeProducts: when it is absent, a message is shown, pgcMain stays on its
// current page and no usage code is stored. Any other Tag only resets the captions.
void TfLMSService::btnMenu1Click(TvkImgButton* sender) {
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3, btnMenu4})
        tab->Captions()->GetEnableFont()->SetColor(kTabCaptionOff);
    switch (sender->Tag()) {
    case 1001:
        btnMenu1->Captions()->GetEnableFont()->SetColor(kTabCaptionOn);
        pgcMain->SetActivePageIndex(0);
        StoreUsageCode("31435");
        break;
    case 1002:
        pgcMain->SetActivePageIndex(1);
        btnMenu2->Captions()->GetEnableFont()->SetColor(kTabCaptionOn);
        ResetCompose();
        LoadBalance();
        StoreUsageCode("31410");
        break;
    case 1003:
        pgcMain->SetActivePageIndex(2);
        btnMenu3->Captions()->GetEnableFont()->SetColor(kTabCaptionOn);
        LoadGroups();
        // Down and drawn down: new skin pictures leave a button's drawn state at normal.
        btnGroupItem1->SetDowned(false);
        btnGroupItem1->SetDowned(true);
        btnGroupItem1Click(btnGroupItem1);
        StoreUsageCode("31418");
        break;
    case 1004:
        btnMenu4->Captions()->GetEnableFont()->SetColor(kTabCaptionOn);
        if (!ChargeProducts) {
            ShowMessageBox("상품 목록이 없습니다.");
            break;
        }
        pgcMain->SetActivePageIndex(3);
        btnSubMenu1->SetDowned(true);
        btnSubMenu1Click(btnSubMenu1);
        StoreUsageCode("31426");
        break;
    default:
        break;
    }
    // Repaints each tab so the caption colours set above show at once.
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3, btnMenu4})
        tab->update();
}

// ---- recipients ------------------------------------------------------------------------------

std::vector<TvkImgButton*> TfLMSService::RecipientButtons() const {
    return {btnGroupList, btnSelectList, btnOneList};
}

// The chosen button's caption turns white and the other two turn black; a pointer that is none of
// the three leaves all three black.
void TfLMSService::MarkRecipientButton(TvkImgButton* chosen) {
    for (TvkImgButton* b : RecipientButtons()) {
        b->Captions()->GetEnableFont()->SetColor(b == chosen ? clWhite : clBlack);
        b->update();
    }
}

// Group sending needs both a group and a customer. The totals on tab 3 are compared as text with
// "0", and either one missing sends the user to tab 3 along the same path a click on that tab
// takes.
void TfLMSService::btnGroupListClick() {
    if (lblGroupTotal->text() == QLatin1String("0")) {
        ShowMessageBox("등록된 그룹이 없습니다. 그룹을 등록해 주십시오.");
        btnMenu3->SetDowned(true);
        btnMenu1Click(btnMenu3);
        return;
    }
    if (lblCustomTotal->text() == QLatin1String("0")) {
        ShowMessageBox("등록된 고객이 없습니다. 고객을 등록해 주십시오.");
        btnMenu3->SetDowned(true);
        btnMenu1Click(btnMenu3);
        return;
    }
    ChooseGroupRecipients(0);
    SendUsageCode("31413");
}

// Unlike group sending, a customer total of "0" only warns here: with at least one group, the
// customer picker still opens.
void TfLMSService::btnSelectListClick() {
    if (lblGroupTotal->text() == QLatin1String("0")) {
        ShowMessageBox("등록된 그룹이 없습니다. 그룹을 등록해 주십시오.");
        btnMenu3->SetDowned(true);
        btnMenu1Click(btnMenu3);
        return;
    }
    if (lblCustomTotal->text() == QLatin1String("0"))
        ShowMessageBox("등록된 고객이 없습니다. 고객을 등록해 주십시오.");
    ChooseSelectedRecipients(0);
    SendUsageCode("31414");
}

void TfLMSService::btnOneListClick() {
    ChooseTypedRecipients(0);
    SendUsageCode("31415");
}

// Reopens the picker used last in change mode 1, pressing its button down first. RecipientSource 0
// (nothing chosen yet) only shows a message.
void TfLMSService::btnTransModClick() {
    switch (RecipientSource) {
    case 1:
        btnGroupList->SetDowned(true);
        ChooseGroupRecipients(1);
        break;
    case 2:
        btnSelectList->SetDowned(true);
        ChooseSelectedRecipients(1);
        break;
    case 3:
        btnOneList->SetDowned(true);
        ChooseTypedRecipients(1);
        break;
    default:
        ShowMessageBox("고객을 선택하여 주십시오");
        break;
    }
}

// Every accepted picker result lands here. The count label takes the number of returned numbers
// and the amount label is set to "0", then UpdateSendAmount recomputes it from that count. For
// example, 3 numbers at an LmsCost of 30 give 90 before formatting.
void TfLMSService::TakeRecipients(int source, const std::vector<std::string>& numbers) {
    RecipientSource = source;
    Recipients = numbers;
    lblTransCnt->setText(QString::number(Recipients.size()));
    lblTransAmt->setText(QStringLiteral("0"));
    UpdateSendAmount();
}

void TfLMSService::ChooseGroupRecipients(int mode) {
    MarkRecipientButton(btnGroupList);
    // The destructor runs on every way out of this method, including an exception from OpenScreen;
    // CatchToMessageBox keeps an error from LoadGroups from leaving the destructor.
    struct TReload {
        TfLMSService* Form;
        // The picker can add groups: tab 3 is refreshed whatever the picker's result.
        ~TReload() {
            CatchToMessageBox([this] { Form->LoadGroups(); });
        }
    } reload{this};
    TLMSRecipients chosen;
    // The picker gets the previous RecipientGroupRows so it can show the last choice; only a
    // result of 1 replaces those rows and the recipients, and any other result keeps both.
    if (OpenScreen(this, kLMSGroupListScreen, {UserId(), mode, RecipientGroupRows}, &chosen) == 1) {
        RecipientGroupRows = chosen.GroupNos;
        TakeRecipients(1, chosen.Numbers);
    }
}

void TfLMSService::ChooseSelectedRecipients(int mode) {
    MarkRecipientButton(btnSelectList);
    TLMSRecipients chosen;
    // The customer picker is handed the current Recipients, whichever picker filled them; any
    // result other than 1 changes nothing.
    if (OpenScreen(this, kLMSSelectSendScreen, {UserId(), mode, Recipients}, &chosen) == 1)
        TakeRecipients(2, chosen.Numbers);
}

void TfLMSService::ChooseTypedRecipients(int mode) {
    MarkRecipientButton(btnOneList);
    TLMSRecipients chosen;
    // Unlike the other two pickers, the typed-number screen is not given the user id.
    if (OpenScreen(this, kLMSOneSendScreen, {mode, Recipients}, &chosen) == 1)
        TakeRecipients(3, chosen.Numbers);
}

// A type text other than "SMS" or "LMS", including an empty one, is priced at MmsCost.
void TfLMSService::UpdateSendAmount() {
    const QString type = lblMsgType->text();
    const double unit = type == QLatin1String("SMS")   ? SmsCost
                        : type == QLatin1String("LMS") ? LmsCost
                                                       : MmsCost;
    // The amount goes with the count shown, which is what a send counts: entering the compose tab
    // shows "0" while the last choice is only kept for "수정".
    const TCurrency amount = TCurrency(lblTransCnt->text().toLongLong()) * unit;
    lblTransAmt->setText(QString::fromStdString(FormatAmount(CurrencyText(amount))));
}

} // namespace kwo
