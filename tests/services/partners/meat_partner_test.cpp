// The meat-wholesale partner screen: the merchant's telephone splits, the member page's query with
// every value percent-encoded, the pages each tab shows inside the screen, the site's window, and
// the usage codes.
#include "services/partners/uTaskSv4_MB.h"

#include "controls/vkImgButton.h"
#include "library/TEncJSONObject.h"
#include "platform/ResourceStrings.h"
#include "tests/services/partners/PartnerScreenTest.h"

namespace kwo {
namespace {

using test::ClickOn;

// The prefix table, in the session's meta data shape: each "tel1" entry's code is an area prefix.
const char* kMeta = R"({"tel1":[{"display":"02","code":"02"},{"display":"031","code":"031"},)"
                    R"({"display":"010","code":"010"},{"display":"011","code":"011"}]})";

TEST(MeatPartnerModelTest, ShopTelephoneSplitsByLength) {
    const TJSONObject meta(kMeta);
    const struct {
        std::string digits;
        std::array<std::string, 3> parts;
    } cases[] = {
        {"021234567", {"02", "123", "4567"}},     // 9: 2 + 3 + 4
        {"0212345678", {"02", "1234", "5678"}},   // 10 after "02": 2 + 4 + 4
        {"0311234567", {"031", "123", "4567"}},   // 10 with a three-digit area code: 3 + 3 + 4
        {"03112345678", {"031", "1234", "5678"}}, // 11: 3 + 4 + 4
        {"0311234", {"031", "1234", ""}},         // any other length: by the prefix table
        {"", {"", "", ""}},
    };
    // Each digit string is split against the prefix table; on a mismatch the digits go into the
    // failure message.
    for (const auto& c : cases)
        EXPECT_EQ(SplitShopTelephone(c.digits, meta), c.parts) << c.digits;
}

TEST(MeatPartnerModelTest, MemberValuesComeFromTheMerchantData) {
    const TJSONObject meta(kMeta);
    // ID_MOBILE has dashes and ID_PHONE has a space, and the expected parts hold neither.
    TMeatMember m = MeatMemberOf(
        TJSONObject(R"({"ID_DESC":"정육 마트","COMPNO":"1234567890","ID_EMAIL":"a@b.kr",)"
                    R"("USER_ID":"shop01","ID_MOBILE":"010-1234-5678","ID_PHONE":"02 123-4567"})"),
        meta);
    EXPECT_EQ(m.Mobile, (std::array<std::string, 3>{"010", "1234", "5678"}));
    EXPECT_EQ(m.Tel, (std::array<std::string, 3>{"02", "123", "4567"}));
    // Without the optional telephones the parts stay empty; a required key missing raises.
    m = MeatMemberOf(TJSONObject(R"({"ID_DESC":"a","COMPNO":"1","ID_EMAIL":"e","USER_ID":"u"})"), meta);
    EXPECT_EQ(m.Mobile, (std::array<std::string, 3>{}));
    // ID_EMAIL is left out here, and that is enough to raise JSONException.
    EXPECT_THROW(MeatMemberOf(TJSONObject(R"({"ID_DESC":"a","COMPNO":"1","USER_ID":"u"})"), meta),
                 JSONException);
}

class MeatPartnerTest : public test::PartnerScreenTest {
protected:
    void SetUp() override {
        PartnerScreenTest::SetUp();
        gSession.MetaData = std::make_unique<TEncJSONObject>();
        // The session holds a TEncJSONObject, so kMeta is assigned through its TJSONObject base;
        // the screen then reads this prefix table.
        static_cast<TJSONObject&>(*gSession.MetaData) = TJSONObject(kMeta);
    }
    void TearDown() override {
        // The meta data is reset so it does not carry over into later tests.
        gSession.MetaData.reset();
        PartnerScreenTest::TearDown();
    }
};

TEST_F(MeatPartnerTest, TabsShowThePartnerPagesWithTheMerchantInTheMemberQuery) {
    TfTaskSv4_MB screen(nullptr, nullptr);
    screen.PosData =
        R"({"ID_DESC":"김 & 박 정육","COMPNO":"123-45-67890","ID_EMAIL":"a+b@c.kr","USER_ID":"shop 01",)"
        R"("ID_MOBILE":"010-1234-5678","ID_PHONE":"0311234567"})";
    screen.show();
    ASSERT_EQ(loads.size(), 1u);
    // The first tab's page loads on show, as a GET with no merchant values.
    EXPECT_EQ(loads[0].Url, fake.Url("pos/tulkIntroduce.do?_type=pos"));
    EXPECT_FALSE(loads[0].Post);
    EXPECT_TRUE(screen.btnMenu1->Downed());

    ClickOn(screen.btnMenu2);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(
        loads[1].Url,
        fake.Url(
            "pos/tulkMyInfo.do?_type=pos&pos=tulk&co_name=%EA%B9%80%20%26%20%EB%B0%95%20%EC%A0%95%EC%9C%A1"
            "&buss_reg_no=123-45-67890&cell_no1=010&cell_no2=1234&cell_no3=5678&co_tel_no1=031"
            "&co_tel_no2=123&co_tel_no3=4567&email=a%2Bb%40c.kr&user_id=shop%2001"));
    ClickOn(screen.btnMenu3);
    EXPECT_EQ(loads.back().Url, fake.Url("pos/tulkItemList.do?_type=pos"));
    Grab(screen, "task_sv4_mb");

    // The site opens in a window of its own; the page inside stays.
    ClickOn(screen.btnMenu4);
    // The count stays at 3 because the site button opens a window and does not load a page inside
    // the screen.
    EXPECT_EQ(loads.size(), 3u);
    ASSERT_EQ(browser.Windows.size(), 1u);
    EXPECT_EQ(browser.Windows[0].Url, fake.Url("pos/tulkCookieCheck.do?_type=pos"));
    EXPECT_EQ(QSize(browser.Windows[0].Width, browser.Windows[0].Height), QSize(1024, 768));
    EXPECT_FALSE(browser.Windows[0].Post);
    // The site button is not left down beside the page that shows.
    EXPECT_FALSE(screen.btnMenu4->Downed());
    // The drawn picture is checked as well as the flag: it must not be the downed image.
    EXPECT_NE(screen.btnMenu4->StatePicture(), screen.btnMenu4->ButtonImg()->GetImgDowned());
    EXPECT_TRUE(screen.btnMenu3->Downed());

    // Usage records are waited for. The screen sends four codes, one for each tab button pressed,
    // in click order.
    ASSERT_TRUE(fake.WaitFor(kUsageLogService, 4));
    EXPECT_EQ(UsageCodes(fake), (std::vector<std::string>{"32001", "32002", "32003", "32004"}));
}

TEST_F(MeatPartnerTest, AnAddressThatIsNotTheWebIsNeverShown) {
    // With the item-list address set to a file address, the third tab loads nothing and the page's
    // address stays empty.
    SetResourceString(IDS_URL_MEAT_ITEMLIST, "file:///etc/passwd");
    TfTaskSv4_MB screen(nullptr, nullptr);
    screen.PosData = R"({"ID_DESC":"a","COMPNO":"1","ID_EMAIL":"e","USER_ID":"u"})";
    screen.show();
    ClickOn(screen.btnMenu3);
    EXPECT_EQ(loads.size(), 1u);
    EXPECT_EQ(screen.eWeb->Address(), "");
}

} // namespace
} // namespace kwo
