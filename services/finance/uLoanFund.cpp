/*
 * Builds and runs the policy-fund screen. Four tabs drive pgcMain across funding, consulting,
 * success stories and the application. The stories page nests its own two-tab pgcExample, and the
 * application page nests pgcApply with choose, input and done steps. Tab clicks log usage codes
 * through gSession.TrCode. gSession.SedaYN decides whether the application tab starts a new
 * application or fetches the stored one. Each show resets every page control and reloads Merchant,
 * whose USER_ID both services read and whose telephones prefill the input step.
 */
#include "services/finance/uLoanFund.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Session.Requests.h"
#include "library/Session.Service.h"
#include "library/Session.h"
#include "messaging/shop/PayScreenParts.h"
#include "services/finance/uLoanFund.Model.h"
#include "services/partners/PartnerParts.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace kwo {

namespace {

// Named settings of the completion page: the consulting partner's line and the service line.
constexpr std::string_view kSettingSavingPartnerTel = "SavingPartnerTel";
// Both keys are read through SettingValue when the done page is built.
constexpr std::string_view kSettingServiceTel = "ServiceTel";

const QColor kTitleColour("#1d2a44");
const QColor kTextColour(0x33, 0x33, 0x33);

// Sets the picture code and places it by the given rectangle, for pictures that do not fill a
// page.
TvkImage* Picture(TComponent* owner, QWidget* page, const char* name, const char* code, const QRect& place) {
    auto* picture = new TvkImage(owner, page);
    picture->SetName(name);
    picture->Picture()->SetImageCode(code);
    picture->SetBounds(place.x(), place.y(), place.width(), place.height());
    return picture;
}

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

TfLoanFund::TfLoanFund(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fLoanFund", {960, 680}) {
    TLoadingScope loading(this);
    setWindowTitle(QStringLiteral("정책 자금 지원"));
    MakePartnerHeader(this, QStringLiteral("SAVING"), QStringLiteral("정책 자금 지원"), QString());
    PosData = MainWindowPosData(AParent);

    btnMenu1 = MakeMenuTab(this, this, "btnMenu1", QRect(24, 62, 200, 40), "자금지원 서비스 소개", 1, 1001);
    btnMenu2 = MakeMenuTab(this, this, "btnMenu2", QRect(224, 62, 200, 40), "컨설팅 서비스 소개", 1, 1002);
    btnMenu3 = MakeMenuTab(this, this, "btnMenu3", QRect(424, 62, 200, 40), "자금 지원 성공사례", 1, 1003);
    btnMenu4 = MakeMenuTab(this, this, "btnMenu4", QRect(624, 62, 200, 40), "컨설팅 서비스 신청", 1, 1004);
    // All four tabs go to btnMenu1Click, which chooses by each tab's Tag from 1001 to 1004.
    for (TvkImgButton* tab : {btnMenu1, btnMenu2, btnMenu3, btnMenu4}) {
        tab->OnClick = [this, tab](TObject*) { btnMenu1Click(tab); };
    }

    pgcMain = MakePages(this, this, "pgcMain", QRect(0, 104, 960, 576));
    TvkTabSheet* funding = MakeSheet(this, pgcMain, "tabFunding");
    TvkTabSheet* consulting = MakeSheet(this, pgcMain, "tabConsulting");
    TvkTabSheet* stories = MakeSheet(this, pgcMain, "tabStories");
    TvkTabSheet* apply = MakeSheet(this, pgcMain, "tabApply");
    pgcMain->HideAllTabs();
    MakePagePicture(this, funding, "imgFunding", "savings_1_1");
    MakePagePicture(this, consulting, "imgConsulting", "savings_1_2");

    // These two tabs use their own group, 2, and tags 3001 and 3002, so they are chosen apart from
    // the main tabs. btnExample1Click still picks the page by name.
    btnExample1 = MakeMenuTab(this, stories, "btnExample1", QRect(24, 10, 150, 40), "성공사례 1", 2, 3001);
    btnExample2 = MakeMenuTab(this, stories, "btnExample2", QRect(174, 10, 150, 40), "성공사례 2", 2, 3002);
    for (TvkImgButton* tab : {btnExample1, btnExample2})
        tab->OnClick = [this, tab](TObject*) { btnExample1Click(tab); };
    pgcExample = new TvkPageControl(this, stories);
    pgcExample->SetName("pgcExample");
    pgcExample->SetBounds(0, 56, 960, 520);
    FrameByPage(pgcExample);
    MakePagePicture(this, MakeSheet(this, pgcExample, "tabExample1"), "imgExample1", "savings_ex_1");
    MakePagePicture(this, MakeSheet(this, pgcExample, "tabExample2"), "imgExample2", "savings_ex_2");
    // Both story pages are added before the tab strip is hidden; pages then change only through
    // btnExample1Click.
    pgcExample->HideAllTabs();

    // The apply page is built last, after pgcMain's sheets exist, and pgcMain is then put on the
    // funding page.
    BuildApplyPage(apply);
    pgcMain->SetActivePageIndex(0);
}

void TfLoanFund::BuildApplyPage(QWidget* page) {
    pgcApply = new TvkPageControl(this, page);
    pgcApply->SetName("pgcApply");
    pgcApply->SetBounds(0, 0, 960, 576);
    FrameByPage(pgcApply);
    TvkTabSheet* choose = MakeSheet(this, pgcApply, "tabChoose");
    TvkTabSheet* input = MakeSheet(this, pgcApply, "tabInput");
    TvkTabSheet* done = MakeSheet(this, pgcApply, "tabDone");
    pgcApply->HideAllTabs();

    // The application's steps, each page showing where it stands among them.
    const std::vector<QString> steps = {QStringLiteral("1. 컨설팅 지원 사업 선택"),
                                        QStringLiteral("2. 신청 정보 입력"), QStringLiteral("3. 신청완료")};
    MakeStepCaptions(choose, QStringLiteral("lblStep1"), steps, 0);
    Picture(this, choose, "imgChoose", "savings_apply", QRect(60, 60, 840, 360));
    // Both options share radio group 3, so downing one raises the other. btnItem1 starts downed,
    // which makes "1" the default service.
    btnItem1 = MakeRadioButton(this, choose, "btnItem1", QRect(200, 430, 200, 24), "희망 컨설팅", 3);
    btnItem2 = MakeRadioButton(this, choose, "btnItem2", QRect(560, 430, 200, 24), "맞춤 컨설팅", 3);
    btnItem1->SetDowned(true);
    btnNext = MakePictureButton(this, choose, "btnNext", QRect(420, 480, 120, 35), "BT_M_P_120", "다음", -14,
                                clWhite);
    // "Next" moves to the input step without checks; the checks run only in btnApplyClick.
    btnNext->OnClick = [this](TObject*) { pgcApply->SetActivePageIndex(1); };

    MakeStepCaptions(input, QStringLiteral("lblStep2"), steps, 1);
    const std::pair<const char*, QString> captions[] = {{"lblShopNmCap", QStringLiteral("가맹점명")},
                                                        {"lblUserNmCap", QStringLiteral("사업자명")},
                                                        {"lblPhoneCap", QStringLiteral("전화번호")},
                                                        {"lblMobileCap", QStringLiteral("휴대폰번호")}};
    for (int i = 0; i < 4; ++i)
        MakeColorLabel(input, QString::fromLatin1(captions[i].first), QRect(200, 80 + i * 50, 140, 32), 14,
                       true, kTextColour, captions[i].second);
    edtShopNm = MakeLineEdit(input, QStringLiteral("edtShopNm"), QRect(350, 80, 360, 32), 100);
    edtUserNm = MakeLineEdit(input, QStringLiteral("edtUserNm"), QRect(350, 130, 360, 32), 100);
    edtPhoneNum = MakeLineEdit(input, QStringLiteral("edtPhoneNum"), QRect(350, 180, 360, 32));
    // The telephone field accepts digits only, up to 20.
    AcceptDigitsOnly(edtPhoneNum, 20);
    Mobile = MakePhoneInput(this, input, QRect(350, 230, 360, 32));
    btnApply = MakePictureButton(this, input, "btnApply", QRect(420, 320, 120, 35), "BT_M_P_120", "신청하기",
                                 -14, clWhite);
    btnApply->OnClick = [this](TObject*) { btnApplyClick(); };

    MakeStepCaptions(done, QStringLiteral("lblStep3"), steps, 2);
    lblDesc1 = MakeColorLabel(done, QStringLiteral("lblDesc1"), QRect(200, 70, 560, 30), 18, true,
                              kTitleColour, QStringLiteral("서비스 신청이"));
    lblDesc2 = MakeColorLabel(done, QStringLiteral("lblDesc2"), QRect(200, 100, 560, 30), 18, true,
                              QColor(0x1e, 0x6f, 0xd9), QStringLiteral("완료"));
    lblDesc3 = MakeColorLabel(done, QStringLiteral("lblDesc3"), QRect(200, 130, 560, 30), 14, false,
                              kTextColour, QStringLiteral("되었으며, 신청 후 2일 이내에 연락을 드립니다."));
    // The three sentence parts are first made at stacked places, then moved onto one line.
    PlaceDoneSentence();
    MakeColorLabel(done, QStringLiteral("lblHours"), QRect(200, 120, 560, 24), 13, false, kTextColour,
                   QStringLiteral("상담 가능 시간 : 평일 09:00 ~ 18:00 (토/일/공휴일 제외)"));
    const std::pair<const char*, QString> rows[] = {{"lblServiceNm", QStringLiteral("신청서비스")},
                                                    {"lblShopNm", QStringLiteral("가 맹 점 명")},
                                                    {"lblUserNm", QStringLiteral("사 업 자 명")},
                                                    {"lblPhoneNum", QStringLiteral("전 화 번 호")},
                                                    {"lblMobileNum", QStringLiteral("휴대폰번호")}};
    QLabel** values[] = {&lblServiceNm, &lblShopNm, &lblUserNm, &lblPhoneNum, &lblMobileNum};
    for (int i = 0; i < 5; ++i) {
        // Done rows sit 36 px apart from 200, with their captions named by adding "Cap" to the
        // value label's name.
        const int top = 200 + i * 36;
        MakeColorLabel(done, QString::fromLatin1(rows[i].first) + QStringLiteral("Cap"),
                       QRect(200, top, 140, 30), 14, true, kTextColour, rows[i].second);
        *values[i] = MakeColorLabel(done, QString::fromLatin1(rows[i].first), QRect(350, top, 420, 30), 14,
                                    false, Qt::black);
    }
    // The two lines are deployment settings; a line not set is left out.
    QStringList lines;
    if (const std::string tel = SettingValue(kSettingSavingPartnerTel); !tel.empty())
        lines << QStringLiteral("컨설팅 문의 : ") + QString::fromStdString(tel);
    if (const std::string tel = SettingValue(kSettingServiceTel); !tel.empty())
        lines << QStringLiteral("고객센터 : ") + QString::fromStdString(tel);
    // The lines are joined with three spaces; with neither setting present the label stays empty.
    MakeColorLabel(done, QStringLiteral("lblPartnerTel"), QRect(200, 390, 600, 24), 13, false, kTextColour,
                   lines.join(QStringLiteral("   ")));
    btnComfirm = MakePictureButton(this, done, "btnComfirm", QRect(420, 440, 120, 35), "BT_M_P_120", "확인",
                                   -14, clWhite);
    // Confirm returns to the first tab, logging its code through btnMenu1Click.
    btnComfirm->OnClick = [this](TObject*) {
        btnMenu1Click(btnMenu1);
        btnMenu1->SetDowned(true);
    };
}

void TfLoanFund::btnExample1Click(TvkImgButton* sender) {
    // The page comes from the sender's name: "btnExample1" is page 0 and any other sender is page
    // 1.
    pgcExample->SetActivePageIndex(sender->Name() == "btnExample1" ? 0 : 1);
    sender->SetDowned(true);
    MarkChosenCaption({btnExample1, btnExample2}, sender);
}

void TfLoanFund::PlaceDoneSentence() {
    // "서비스 신청이 완료되었으며, ...": a space before "완료", none after it.
    PlaceOnOneLine({{lblDesc1, 0}, {lblDesc2, 5}, {lblDesc3, 1}}, QPoint(200, 76));
}

void TfLoanFund::DoShow() {
    TvkScreen::DoShow();
    pgcMain->SetActivePageIndex(0);
    // The first story shows with its tab chosen, as a click on it would leave it.
    btnExample1Click(btnExample1);
    // The apply pages return to the choose step before the first tab is clicked. btnMenu1Click
    // then logs "30202".
    pgcApply->SetActivePageIndex(0);
    btnMenu1Click(btnMenu1);
    btnMenu1->SetDowned(true);
    // Merchant is loaded last. Fields whose value is absent keep their earlier text.
    LoadMerchantData();
}

void TfLoanFund::LoadMerchantData() {
    Merchant = ReadMerchant(PosData);
    const TConsultingMerchant m = ConsultingMerchantOf(Merchant);
    if (m.ShopName)
        edtShopNm->setText(QString::fromStdString(*m.ShopName));
    if (m.OwnerName)
        edtUserNm->setText(QString::fromStdString(*m.OwnerName));
    if (m.Phone)
        edtPhoneNum->setText(QString::fromStdString(*m.Phone));
    if (m.Mobile) {
        // The prefix goes to the picker's caption, while the middle and last parts go to the two
        // edits.
        Mobile.popPhoneNum1->Captions()->SetCaption((*m.Mobile)[0]);
        Mobile.edtPhoneNum2->setText(QString::fromStdString((*m.Mobile)[1]));
        Mobile.edtPhoneNum3->setText(QString::fromStdString((*m.Mobile)[2]));
    }
}

void TfLoanFund::btnMenu1Click(TvkImgButton* sender) {
    gSession.TrCode.clear();
    // The chosen caption is marked before the switch, so it changes even for tag 1004's early
    // return.
    MarkChosenCaption({btnMenu1, btnMenu2, btnMenu3, btnMenu4}, sender);
    switch (sender->Tag()) {
    case 1001:
    case 1002:
    case 1003: {
        static const char* const codes[] = {"30202", "30204", "30206"};
        // Tags 1001 to 1003 give both the page and the code by offset, e.g. 1002 gives page 1 and
        // "30204".
        pgcMain->SetActivePageIndex(sender->Tag() - 1001);
        gSession.TrCode = codes[sender->Tag() - 1001];
        break;
    }
    case 1004:
        // Tag 1004 sets no code. Its path therefore logs nothing, either through the early return
        // or through the empty-code test below.
        pgcMain->SetActivePageIndex(3);
        // Once an application has been stored or fetched with SedaYN "Y", the tab shows the stored
        // application instead of the choose step.
        if (gSession.SedaYN == "Y") {
            ShowAppliedService();
            return;
        }
        pgcApply->SetActivePageIndex(0);
        break;
    default:
        break;
    }
    if (!gSession.TrCode.empty())
        SendUsageLog(gSession.TrCode);
}

void TfLoanFund::btnApplyClick() {
    TConsultingForm form;
    form.ShopName = TextOf(edtShopNm);
    form.OwnerName = TextOf(edtUserNm);
    form.Phone = TextOf(edtPhoneNum);
    const TPhoneParts mobile = Mobile.Parts();
    form.Mobile = {mobile.Prefix, mobile.Middle, mobile.Last};
    // Only btnItem2 is tested; when it is not downed, service "1" is sent.
    form.ReqService = btnItem2->Downed() ? "2" : "1";
    if (std::string refusal = CheckConsultingForm(form); !refusal.empty()) {
        ShowMessageBox(refusal);
        return;
    }
    TServiceReply reply =
        CallService(kSedaApplyService, ConsultingRequest(Merchant.GetString("USER_ID"), form));
    if (!reply.Transferred)
        return;
    // An application reply carries sedalist as an object, unlike the stored-application reply,
    // which holds an array.
    if (reply.Success() && reply.HasObj()) {
        const JsonValue& obj = reply.Json.Get("OBJ");
        if (obj.is_object()) {
            // The done step shows once OBJ is an object, even if sedalist is missing. Its rows
            // then keep their earlier text, and SedaYN is left unchanged.
            pgcApply->SetActivePageIndex(2);
            auto list = obj.find("sedalist");
            if (list != obj.end() && list->is_object()) {
                ShowApplication(ConsultingApplicationOf(TJSONObject::FromJson(*list)));
                // Setting SedaYN sends the next visit to the application tab through
                // ShowAppliedService.
                gSession.SedaYN = "Y";
            }
        }
    }
    // Code "30203" is logged after every transferred reply, whatever its result.
    gSession.TrCode = "30203";
    SendUsageLog(gSession.TrCode);
}

void TfLoanFund::ShowAppliedService() {
    TServiceReply reply =
        CallService(kSedaAppliedService, AppliedServiceRequest(Merchant.GetString("USER_ID")));
    // No Transferred test is made here. A failed reply or one without OBJ leaves pgcApply on the
    // page it was on.
    if (!reply.Success() || !reply.HasObj())
        return;
    const JsonValue& obj = reply.Json.Get("OBJ");
    if (!obj.is_object())
        return;
    pgcApply->SetActivePageIndex(2);
    auto list = obj.find("sedalist");
    // Only the first element of a non-empty array is shown. Without one, the done step still shows
    // with the rows left unchanged.
    if (list != obj.end() && list->is_array() && !list->empty() && (*list)[0].is_object())
        ShowApplication(ConsultingApplicationOf(TJSONObject::FromJson((*list)[0])));
    // The sentence becomes one line, so the other two parts are hidden before the placement is run
    // again.
    lblDesc1->setText(QStringLiteral("이미 신청된 서비스 입니다."));
    lblDesc2->hide();
    lblDesc3->hide();
    PlaceDoneSentence();
}

void TfLoanFund::ShowApplication(const TConsultingApplication& application) {
    // The service name is always written. The other rows are written only when present, so absent
    // rows keep what an earlier application showed.
    lblServiceNm->setText(QString::fromStdString(application.ServiceName));
    auto put = [](QLabel* label, const std::optional<std::string>& value) {
        if (value)
            label->setText(QString::fromStdString(*value));
    };
    put(lblShopNm, application.ShopName);
    put(lblUserNm, application.OwnerName);
    put(lblPhoneNum, application.Phone);
    put(lblMobileNum, application.Mobile);
}

} // namespace kwo
