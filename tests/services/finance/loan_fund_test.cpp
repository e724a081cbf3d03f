// The policy-fund screen against the fake service: the form filled from the merchant data, the
// consulting application's checks and byte-exact body, the completion rows and SedaYN, the stored
// application shown once applied, and a refusal keeping what was typed.
#include "services/finance/uLoanFund.Model.h"
#include "services/finance/uLoanFund.h"

#include "controls/vkImgButton.h"
#include "controls/vkPopupGrid.h"
#include "controls/vkTabs.PageControl.h"
#include "tests/services/partners/PartnerScreenTest.h"

#include <QLabel>

namespace kwo {
namespace {

using test::ClickOn;

// Checks how merchant data becomes telephone fields. The phone keeps only its digits, so "02
// 123-4567" becomes "021234567". The mobile is split into three parts whether its separators are
// dashes or spaces. A key missing from the data leaves its field empty, and a mobile too short to
// split, "0101234", gives no mobile at all.
TEST(LoanFundModelTest, MerchantTelephonesAndChecks) {
    TConsultingMerchant m = ConsultingMerchantOf(TJSONObject(
        R"({"ID_DESC":"가게","ID_OWNER":"김","ID_PHONE":"02 123-4567","ID_MOBILE":"011-123-4567"})"));
    EXPECT_EQ(m.Phone, "021234567");
    EXPECT_EQ(m.Mobile, (std::array<std::string, 3>{"011", "123", "4567"}));
    m = ConsultingMerchantOf(TJSONObject(R"({"ID_MOBILE":"010 1234 5678"})"));
    EXPECT_EQ(m.Mobile, (std::array<std::string, 3>{"010", "1234", "5678"}));
    EXPECT_FALSE(m.ShopName);
    EXPECT_FALSE(ConsultingMerchantOf(TJSONObject(R"({"ID_MOBILE":"0101234"})")).Mobile);

    // A form that passes every check, so each case below changes only what it tests.
    const TConsultingForm good{"가게", "김", "021234567", {"010", "1234", "5678"}, "1"};
    // Each case clears two fields and expects the message for the first one, so the checks must
    // run in this order: shop name, owner name, phone, then mobile. Clearing one part of the
    // mobile is enough to fail it, and the empty change must give "".
    const struct {
        void (*change)(TConsultingForm&);
        const char* message;
    } cases[] = {
        {[](TConsultingForm&) {}, ""},
        {[](TConsultingForm& f) { f.ShopName.clear(), f.OwnerName.clear(); },
         "가맹점명을 입력하여 주십시오."},
        {[](TConsultingForm& f) { f.OwnerName.clear(), f.Phone.clear(); }, "사업자명을 입력하여 주십시오."},
        {[](TConsultingForm& f) { f.Phone.clear(), f.Mobile[1].clear(); }, "전화번호를 입력하여 주십시오."},
        {[](TConsultingForm& f) { f.Mobile[2].clear(); }, "휴대폰번호를 입력하여 주십시오."},
    };
    // Each case starts from a fresh copy of `good`, so the changes never add up across cases.
    for (const auto& c : cases) {
        TConsultingForm f = good;
        c.change(f);
        EXPECT_EQ(CheckConsultingForm(f), c.message);
    }
}

class LoanFundTest : public test::PartnerScreenTest {
protected:
    void SetUp() override {
        PartnerScreenTest::SetUp();
        // The session flag starts at "N" in every test, so a "Y" later can only come from a
        // successful application.
        gSession.SedaYN = "N";
    }
    std::unique_ptr<TfLoanFund> Show() {
        auto screen = std::make_unique<TfLoanFund>(nullptr, nullptr);
        // The merchant data fills the form: its phone appears without dashes and its mobile split
        // into parts. USER_ID goes into each request body.
        screen->PosData =
            R"({"USER_ID":"shop01","ID_DESC":"행복마트","ID_OWNER":"홍길동","ID_PHONE":"02-123-4567",)"
            R"("ID_MOBILE":"010-1234-5678"})";
        screen->show();
        return screen;
    }
};

TEST_F(LoanFundTest, ApplicationSendsTheFormThenTheStoredApplicationShows) {
    auto screen = Show();
    // The screen opens on the introduction; each menu button chooses the main page one below its
    // own number.
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 0);
    ClickOn(screen->btnMenu3);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 2);
    // The story shown has its tab chosen: down, its caption white.
    const auto chosen = [](TvkImgButton* b) {
        return b->Downed() && b->Captions()->GetEnableFont()->Color() == clWhite;
    };
    EXPECT_EQ(screen->pgcExample->ActivePageIndex(), 0);
    EXPECT_TRUE(chosen(screen->btnExample1));
    EXPECT_FALSE(chosen(screen->btnExample2));
    ClickOn(screen->btnExample2);
    EXPECT_EQ(screen->pgcExample->ActivePageIndex(), 1);
    EXPECT_TRUE(chosen(screen->btnExample2));
    EXPECT_FALSE(chosen(screen->btnExample1));
    ClickOn(screen->btnMenu4);
    ASSERT_EQ(screen->pgcMain->ActivePageIndex(), 3);
    EXPECT_EQ(screen->pgcApply->ActivePageIndex(), 0);
    Grab(*screen, "loan_fund_choose");
    // Choosing the second item is what sends REQ_SERVICE "2" below.
    ClickOn(screen->btnItem2);
    ClickOn(screen->btnNext);
    ASSERT_EQ(screen->pgcApply->ActivePageIndex(), 1);
    EXPECT_EQ(screen->edtPhoneNum->text(), QStringLiteral("021234567"));
    EXPECT_EQ(screen->Mobile.edtPhoneNum2->text(), QStringLiteral("1234"));
    // A name with a space and quotes shows that the body escapes it and sends it unchanged.
    Type(screen->edtUserNm, QStringLiteral("홍 \"길동\""));
    Grab(*screen, "loan_fund_input");

    // The reply is queued before the click that sends the request.
    fake.Reply(
        kSedaApplyService,
        R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":{"sedalist":{"REQ_SERVICE":"2",)"
        R"("CUSTOMER_STORE_NAME":"행복마트","CUSTOMER_NAME":"홍 \"길동\"","CUSTOMER_PHONE":"021234567",)"
        R"("CUSTOMER_HPNO":"010-1234-5678"}}})");
    ClickOn(screen->btnApply);
    // The body must match byte for byte, key order included. The mobile goes with dashes, while
    // the phone keeps the typed digits.
    EXPECT_EQ(fake.Last(kSedaApplyService).ReqData(),
              R"({"USER_ID":"shop01","CUSTOMER_HPNO":"010-1234-5678","CUSTOMER_NAME":"홍 \"길동\"",)"
              R"("CUSTOMER_PHONE":"021234567","CUSTOMER_STORE_NAME":"행복마트","REQ_SERVICE":"2"})");
    // A success moves the inner pages to the completion page and sets the session flag.
    ASSERT_EQ(screen->pgcApply->ActivePageIndex(), 2);
    EXPECT_EQ(screen->lblServiceNm->text(), QStringLiteral("맞춤 컨설팅"));
    EXPECT_EQ(screen->lblUserNm->text(), QStringLiteral("홍 \"길동\""));
    EXPECT_EQ(screen->lblMobileNum->text(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(gSession.SedaYN, "Y");
    EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("lblPartnerTel"))->text(),
              QStringLiteral("컨설팅 문의 : 02-000-1111   고객센터 : 1588-0000"));
    Grab(*screen, "loan_fund_done");
    // "서비스 신청이 완료되었으며, ..." reads as one line: each piece after the one before, on one
    // baseline.
    const QLabel* pieces[] = {screen->lblDesc1, screen->lblDesc2, screen->lblDesc3};
    // The baseline is the label's top plus its font's ascent, so labels with different heights can
    // still be compared.
    const auto baseline = [](const QLabel* l) { return l->y() + l->fontMetrics().ascent(); };
    // Each later piece must share the first piece's baseline and begin after the previous piece's
    // right edge, with a gap of at most 8 pixels.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(baseline(pieces[i]), baseline(pieces[0])) << i;
        EXPECT_GT(pieces[i]->x(), pieces[i - 1]->geometry().right()) << i;
        EXPECT_LE(pieces[i]->x(), pieces[i - 1]->geometry().right() + 8) << i;
    }
    // The last piece's text must end within the width of the page that holds it.
    EXPECT_LE(pieces[2]->x() + pieces[2]->fontMetrics().horizontalAdvance(pieces[2]->text()),
              screen->pgcApply->width());

    // The confirmation goes back to the introduction; the application tab now shows what is stored.
    ClickOn(screen->btnComfirm);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 0);
    // The stored list names service "1" and another shop, so the rows shown can be told apart from
    // those just applied.
    fake.Reply(kSedaAppliedService,
               R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":{"sedalist":[{"REQ_SERVICE":"1",)"
               R"("CUSTOMER_STORE_NAME":"행복마트 2호점"}]}})");
    ClickOn(screen->btnMenu4);
    // Opening the application tab asks for the stored application with only the user id.
    EXPECT_EQ(fake.Last(kSedaAppliedService).ReqData(), R"({"USER_ID":"shop01"})");
    ASSERT_EQ(screen->pgcApply->ActivePageIndex(), 2);
    // With a stored application, the first label reads differently and the second is hidden.
    EXPECT_EQ(screen->lblDesc1->text(), QStringLiteral("이미 신청된 서비스 입니다."));
    EXPECT_FALSE(screen->lblDesc2->isVisible());
    EXPECT_EQ(screen->lblServiceNm->text(), QStringLiteral("희망 컨설팅"));
    EXPECT_EQ(screen->lblShopNm->text(), QStringLiteral("행복마트 2호점"));
    EXPECT_EQ(screen->lblUserNm->text(), QStringLiteral("홍 \"길동\"")); // absent from the stored one: kept
    Grab(*screen, "loan_fund_applied");

    // An empty stored list leaves the rows as they were.
    fake.Reply(kSedaAppliedService,
               R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":{"sedalist":[]}})");
    // Leaving and reopening the tab asks again; this time the reply holds an empty list.
    ClickOn(screen->btnMenu1);
    ClickOn(screen->btnMenu4);
    EXPECT_EQ(screen->lblShopNm->text(), QStringLiteral("행복마트 2호점"));

    // Five usage codes for this whole path. The next test shows that the application tab itself
    // adds none.
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 5));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"30202", "30206", "30203", "30202", "30202"}));
}

// Clicking through the tabs logs one code for the opening and one each for the second and third
// tabs. The first item starts chosen.
TEST_F(LoanFundTest, UsageCodesFollowTheTabs) {
    auto screen = Show();
    ClickOn(screen->btnMenu2);
    ClickOn(screen->btnMenu3);
    ClickOn(screen->btnMenu4); // sends none
    EXPECT_TRUE(screen->btnItem1->Downed());
    EXPECT_FALSE(screen->btnItem2->Downed());
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 3));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"30202", "30204", "30206"}));
}

TEST_F(LoanFundTest, RefusalsKeepTheFormAndSedaYN) {
    auto screen = Show();
    ClickOn(screen->btnMenu4);
    ClickOn(screen->btnNext);
    // An empty phone fails the check, so nothing is sent.
    screen->edtPhoneNum->clear();
    // The expected message is set before the click, because the dialog appears during it.
    dialogs.ExpectMessage("전화번호를 입력하여 주십시오.");
    ClickOn(screen->btnApply);
    EXPECT_EQ(fake.Count(kSedaApplyService), 0u);

    // After a server refusal, the inner page, the typed phone and the session flag all stay as
    // they were.
    Type(screen->edtPhoneNum, QStringLiteral("0311234567"));
    fake.Reply(kSedaApplyService,
               R"({"RESULT":"FAIL","ERRCODE":"E000","MSG":"잠시 후 다시 시도하여 주십시오.","OBJ":null})");
    dialogs.ExpectMessage("잠시 후 다시 시도하여 주십시오.");
    ClickOn(screen->btnApply);
    EXPECT_EQ(screen->pgcApply->ActivePageIndex(), 1);
    EXPECT_EQ(screen->edtPhoneNum->text(), QStringLiteral("0311234567"));
    EXPECT_EQ(gSession.SedaYN, "N");

    // An HTTP 500 gives the transfer-failure message and also keeps the form.
    fake.ReplyStatus(kSedaApplyService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    ClickOn(screen->btnApply);
    EXPECT_EQ(screen->pgcApply->ActivePageIndex(), 1);
    // Every message expected in this test was shown.
    EXPECT_TRUE(dialogs.Done());
}

} // namespace
} // namespace kwo
