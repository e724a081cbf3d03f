// The interest-free instalment application against the fake service: the form filled from the
// merchant data, the checks in order, the byte-exact body, the reply's message, the completion
// page with today's date, a refusal keeping what was typed, and the address search's hand-over.
#include "services/finance/uBcNoInterest.Model.h"
#include "services/finance/uBcNoInterest.h"

#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "shell/account/uAddressSearchNew.h"
#include "tests/services/partners/PartnerScreenTest.h"
#include "tests/support/ReplyBuilders.h"
#include "tests/support/TestClock.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <fstream>
#include <iterator>

namespace kwo {
namespace {

using test::ClickOn;

// The mobile here mixes a space and a dash. PHONE_NO keeps its dashes in the body, while the
// mobile box shows digits only.
const char* kMerchant =
    R"({"USER_ID":"shop01","ID_DESC":"행복마트","COMPNO":"1234567890","COMPIDX":"7",)"
    R"("ID_PHONE":"02-123-4567","ID_OWNER":"홍길동","ID_TYPE2":"음식점","ID_ZIPC":"06236",)"
    R"("ID_ADDR1":"서울 강남구 테헤란로 1","ID_ADDR2":"2층","ID_MOBILE":"010 1234-5678"})";

// Each call clears two fields and expects the message for the first, which fixes the order:
// address, owner name, then mobile.
TEST(NoInterestModelTest, ChecksInOrder) {
    const TNoInterestForm good{"06236", "서울", "2층", "홍길동", "음식점", "010-1234-5678"};
    // Each change applies to a fresh copy of `good`.
    auto with = [&](auto change) {
        TNoInterestForm f = good;
        change(f);
        return CheckNoInterestForm(f);
    };
    EXPECT_EQ(CheckNoInterestForm(good), "");
    EXPECT_EQ(with([](auto& f) { f.ZipCode.clear(), f.OwnerName.clear(); }),
              "주소정보를 입력하여 주십시오.!");
    EXPECT_EQ(with([](auto& f) { f.OwnerName.clear(), f.Mobile.clear(); }), "사업자명을 입력하여 주십시오.!");
    // A mobile of only spaces and dashes counts as empty. Any other character, a letter or a "+",
    // gives the longer message.
    EXPECT_EQ(with([](auto& f) { f.Mobile = " --- "; }), "휴대폰번호를 입력하여 주십시오.!");
    EXPECT_EQ(with([](auto& f) { f.Mobile = "010-12a4-5678"; }),
              "휴대폰번호를 입력하여 주십시오.!(숫자 또는 '-')");
    EXPECT_EQ(with([](auto& f) { f.Mobile = "+821012345678"; }),
              "휴대폰번호를 입력하여 주십시오.!(숫자 또는 '-')");
}

// A refusal's message is MSG2, then "\n\r", then MSG followed by ERRCODE in parentheses. A success
// with a null MSG gives "". A refusal without ERRCODE throws JSONException instead of giving a
// message.
TEST(NoInterestModelTest, ReplyMessageJoinsItsParts) {
    EXPECT_EQ(
        NoInterestReplyMessage(ReadServiceReply(
            R"({"RESULT":"FAIL","ERRCODE":"E07","MSG":"중복","MSG2":"안내"})", {ServiceOptions::Msg::Hide})),
        "안내\n\r중복(E07)");
    EXPECT_EQ(NoInterestReplyMessage(
                  ReadServiceReply(R"({"RESULT":"SUCCESS","MSG":null})", {ServiceOptions::Msg::Hide})),
              "");
    EXPECT_THROW(NoInterestReplyMessage(
                     ReadServiceReply(R"({"RESULT":"FAIL","MSG":"x"})", {ServiceOptions::Msg::Hide})),
                 JSONException);
}

class NoInterestTest : public test::PartnerScreenTest {
protected:
    // Clicking the second menu opens the application form (page 1) before each test uses the
    // screen.
    std::unique_ptr<TfBcNoInterest> Show(const std::string& pos = kMerchant) {
        auto screen = std::make_unique<TfBcNoInterest>(nullptr, nullptr);
        screen->PosData = pos;
        screen->show();
        ClickOn(screen->btnMenu2);
        return screen;
    }
};

TEST_F(NoInterestTest, ApplicationSendsTheFormAndShowsTheCompletion) {
    // The fixed clock makes the completion date known.
    test::TTestClock clock({2026, 3, 4, 10, 0, 0});
    // The log goes under the session root, so the test can read it back below.
    gSession.LogFile = session.Root() + "/kwo.log";
    auto screen = Show();
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(screen->lblShopName->text(), QStringLiteral("행복마트"));
    EXPECT_EQ(screen->edtPhoneNum->text(), QStringLiteral("01012345678"));
    EXPECT_EQ(screen->edtAddrZip->text(), QStringLiteral("06236"));
    Type(screen->edtCompNm, QStringLiteral("홍 \"길동\""));
    Type(screen->edtPhoneNum, QStringLiteral("010-1234-5678"));
    Grab(*screen, "bc_nointerest_apply");

    // The reply is queued before the click that sends the request, and its success message is
    // expected during that click.
    fake.Reply(kCardMarketingService, R"({"RESULT":"SUCCESS","ERRCODE":"0000","MSG":"","OBJ":null})");
    dialogs.ExpectMessage("신청되었습니다.!");
    ClickOn(screen->btnApply);
    // The body must match byte for byte. STATE, MARKETING_CODE, the empty image fields and DUP_YN
    // are fixed values. COMPNO, COMPIDX, the category, PHONE_NO and the address come from the
    // merchant data, while USERNAME and HP_NO are the typed values, escaped.
    EXPECT_EQ(
        fake.Last(kCardMarketingService).ReqData(),
        R"({"USER_ID":"shop01","STATE":"3","MARKETING_CODE":"AB1","COMPNO":"1234567890","COMPIDX":"7",)"
        R"("USERNAME":"홍 \"길동\"","CATEGORY":"음식점","PHONE_NO":"02-123-4567","HP_NO":"010-1234-5678",)"
        R"("ADDRESS_1":"서울 강남구 테헤란로 1","ADDRESS_2":"2층","ZIP_CODE":"06236","IMG_SRC":"",)"
        R"("IMG_NAME":"","DUP_YN":"N"})");
    ASSERT_EQ(screen->pgcMain->ActivePageIndex(), 2);
    // The completion date is the test clock's day, formatted as year-month-day with dashes.
    EXPECT_EQ(screen->lbl_Day->text(), QStringLiteral("2026-03-04"));
    EXPECT_EQ(screen->lbl_StoreNm->text(), QStringLiteral("행복마트"));
    EXPECT_EQ(screen->lbl_StoreOwnerNm->text(), QStringLiteral("홍 \"길동\""));
    EXPECT_EQ(screen->lbl_StoreMobile->text(), QStringLiteral("010-1234-5678"));
    EXPECT_EQ(screen->lbl_StoreComNo->text(), QStringLiteral("1234567890"));
    Grab(*screen, "bc_nointerest_done");
    // The application's personal data never reaches the log.
    std::ifstream log(gSession.LogFile);
    // The whole log is read, so any line that held a personal value fails the loop below.
    const std::string logged(std::istreambuf_iterator<char>(log), {});
    for (const char* personal : {"010-1234-5678", "홍 \"길동\"", "1234567890"})
        EXPECT_EQ(logged.find(personal), std::string::npos) << personal;
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 3));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"41402", "41403", "41404"}));
}

TEST_F(NoInterestTest, RefusalsKeepWhatWasTyped) {
    auto screen = Show();
    // A check refuses before anything is sent.
    Type(screen->edtPhoneNum, QStringLiteral("010-12a4"));
    dialogs.ExpectMessage("휴대폰번호를 입력하여 주십시오.!(숫자 또는 '-')");
    ClickOn(screen->btnApply);
    EXPECT_EQ(fake.Count(kCardMarketingService), 0u);

    // The server's refusal shows its message with its code; the form stays as typed.
    Type(screen->edtPhoneNum, QStringLiteral("01099998888"));
    // With MSG2 present, the dialog joins the parts as the model test shows.
    fake.Reply(kCardMarketingService, R"({"RESULT":"FAIL","ERRCODE":"E07","MSG":"이미 신청된 가맹점입니다.",)"
                                      R"("MSG2":"신청 실패","OBJ":null})");
    dialogs.ExpectMessage("신청 실패\n\r이미 신청된 가맹점입니다.(E07)");
    ClickOn(screen->btnApply);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 1);
    EXPECT_EQ(screen->edtPhoneNum->text(), QStringLiteral("01099998888"));

    // A failed transfer says so and reports no usage.
    fake.ReplyStatus(kCardMarketingService, 500);
    dialogs.ExpectMessage("통신에 실패하였습니다.");
    ClickOn(screen->btnApply);
    EXPECT_EQ(screen->pgcMain->ActivePageIndex(), 1);
    // The owner name is still the merchant's, as first filled, after all three refusals.
    EXPECT_EQ(screen->edtCompNm->text(), QStringLiteral("홍길동"));
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 3));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"41402", "41403", "41404"}));
    EXPECT_TRUE(dialogs.Done());
}

// The address search is registered as a dialog that ends itself with `answer` on the next
// event-loop turn. `answer` is captured by reference, so the change to 1 applies to the second
// opening. Only the result 1 (QDialog::Accepted) copies the postal code and address; 2 leaves them
// empty.
TEST_F(NoInterestTest, AddressSearchFillsPostalCodeAndAddressOnlyWhenChosen) {
    int answer = 2;
    RegisterScreen<TNoArgs, TAddressResult>(
        kAddressSearchNewScreen,
        [&](QWidget* owner, const TNoArgs&) -> QWidget* {
            auto* dialog = new QDialog(owner);
            QTimer::singleShot(0, dialog, [dialog, &answer] { dialog->done(answer); });
            return dialog;
        },
        [](QWidget&, TAddressResult& r) {
            r = {"04524", "서울 중구 세종대로 110", ""};
        });
    // Merchant data without a postal code or address, so the boxes start empty and any text in
    // them came from the search.
    auto screen = Show(R"({"USER_ID":"shop01","COMPNO":"1","COMPIDX":"1","ID_PHONE":"1"})");
    ClickOn(screen->btnAddress);
    EXPECT_EQ(screen->edtAddrZip->text(), QString());
    answer = 1;
    ClickOn(screen->btnAddress);
    EXPECT_EQ(screen->edtAddrZip->text(), QStringLiteral("04524"));
    EXPECT_EQ(screen->edtAddr1->text(), QStringLiteral("서울 중구 세종대로 110"));
}

} // namespace
} // namespace kwo
