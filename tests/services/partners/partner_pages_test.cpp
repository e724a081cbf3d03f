// The partner pages' shared pieces: query values percent-encoded whatever they hold, partner
// addresses filled from their settings without a value ever read as a placeholder, and an in-screen
// page that refuses anything but http(s).
#include "services/partners/PartnerPages.h"
#include "services/partners/PartnerParts.h"

#include "tests/support/gui/FormTestApp.h"

#include <gtest/gtest.h>

namespace kwo {
namespace {

// Only letters, digits, '-', '.', '_' and '~' pass as they stand; every other byte becomes %XX.
TEST(PartnerQueryValueTest, EncodesEverythingButTheUnreservedBytes) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"Abc-1.2_3~", "Abc-1.2_3~"},
        {"김밥 & 라면", "%EA%B9%80%EB%B0%A5%20%26%20%EB%9D%BC%EB%A9%B4"},
        {"a=b?c#d/e+f", "a%3Db%3Fc%23d%2Fe%2Bf"},
        {"100%", "100%25"},
        {"tab\there\nnew", "tab%09here%0Anew"},
        {"it's*@!", "it%27s%2A%40%21"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PartnerQueryValue(c.in), c.out) << c.in;
}

TEST(PartnerQueryValueTest, FillsEachPlaceholderOnceWithItsEncodedValue) {
    // A value of "%s" is encoded to "%25s", so it is never read as a placeholder itself.
    EXPECT_EQ(FillPartnerAddress("https://p.kr/x?a=%s&b=%s", {"김 &", "%s"}),
              "https://p.kr/x?a=%EA%B9%80%20%26&b=%25s");
    // Too few values fill empty; "%%" is a percent sign; a lone "%" stays.
    EXPECT_EQ(FillPartnerAddress("http://h/?a=%s&b=%s&c=100%%&d=%", {"1"}), "http://h/?a=1&b=&c=100%&d=%");
    // With no placeholder, the values go unused.
    EXPECT_EQ(FillPartnerAddress("http://h/plain", {"unused"}), "http://h/plain");
}

TEST(PartnerPartsTest, MobileSplitsByThePrefixTableOrItsLength) {
    // The table's codes 010 and 0130 let the four-digit prefix 0130 split as 0130/123/4567.
    const TJSONObject meta(R"({"tel1":[{"code":"010"},{"code":"0130"}]})");
    using P = std::array<std::string, 3>;
    EXPECT_EQ(SplitMerchantMobile("01012345678", meta), (P{"010", "1234", "5678"}));
    EXPECT_EQ(SplitMerchantMobile("01301234567", meta), (P{"0130", "123", "4567"}));
    // No table delivered: by the length.
    EXPECT_EQ(SplitMerchantMobile("01012345678", TJSONObject()), (P{"010", "1234", "5678"}));
    EXPECT_EQ(SplitMerchantMobile("0111234567", TJSONObject()), (P{"011", "123", "4567"}));
    EXPECT_EQ(SplitMerchantMobile("0101", TJSONObject()), (P{"", "0101", ""}));
}

class PartnerPageTest : public ::testing::Test, public test::WithFormApp {
protected:
    // The loader is cleared so the recording loader does not reach later tests.
    void TearDown() override { TPartnerPage::SetLoader({}); }
};

TEST_F(PartnerPageTest, OpensOnlyWebAddressesAndReplacesWhatItShowed) {
    std::vector<std::string> loaded;
    // The stub loader records each address, with its post body if any, and adds a child widget to
    // the host as the page's view.
    TPartnerPage::SetLoader([&](QWidget* host, const std::string& url, const std::string* post) {
        loaded.push_back(url + (post ? " POST " + *post : ""));
        new QWidget(host);
    });
    QWidget screen;
    TPartnerPage page(&screen);
    EXPECT_TRUE(page.Open("http://127.0.0.1:1/a"));
    const std::string body = "reqdata=x";
    EXPECT_TRUE(page.Open("https://partner.example/login.do", &body));
    // The second open replaced the first page's child, so only one remains.
    EXPECT_EQ(page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 1);
    for (const char* refused :
         {"file:///etc/passwd", "javascript:alert(1)", "ftp://h/x", "http://h/a b", ""}) {
        // Refused: file, javascript and ftp addresses, an address with a space, and an empty one.
        EXPECT_FALSE(page.Open(refused)) << refused;
        // A refused open also drops the page that showed and clears the address.
        EXPECT_EQ(page.Address(), "");
        EXPECT_TRUE(page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    }
    // Only the two web addresses ever reached the loader, the second with its post body.
    EXPECT_EQ(loaded, (std::vector<std::string>{"http://127.0.0.1:1/a",
                                                "https://partner.example/login.do POST reqdata=x"}));
}

} // namespace
} // namespace kwo
