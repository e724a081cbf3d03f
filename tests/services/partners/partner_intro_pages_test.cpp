// The partner screens' introduction pages and guides in the default skin: each says what it is
// about in words under its title, and a page shown under a tab carries that tab's name.
#include "services/finance/uBcNoInterest.h"
#include "services/finance/uLoanFund.h"

#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "skin/SkinManifest.h"
#include "tests/services/partners/PartnerScreenTest.h"

#include <QImage>

namespace kwo {
namespace {

class PartnerIntroPagesTest : public test::PartnerScreenTest {};

// Pixels darker than the panel's lines below the title band: the words of the page.
int WrittenPixels(const QImage& page) {
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    const int band = std::min(44, std::max(18, image.height() / 8));
    int dark = 0;
    for (int y = band + 4; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 120;
    return dark;
}

TEST_F(PartnerIntroPagesTest, EveryIntroductionAndGuideSaysWhatItIsAbout) {
    ASSERT_TRUE(gSession.SkinModule);
    for (const char* code : {"savings_1_1", "savings_1_2", "savings_ex_1", "savings_ex_2", "savings_apply",
                             "bc_txt01", "POP_POINT_SERVICE", "POP_EGIFT_GUIDE", "lms_txt01", "cctv_txt01"}) {
        TPicture picture;
        ASSERT_TRUE(LoadSkinPicture(SkinModuleHandle(gSession.SkinModule), code, &picture)) << code;
        // A few paragraphs of 14-pixel text: thousands of dark pixels (a blank panel has none).
        EXPECT_GT(WrittenPixels(picture.Image()), 3000) << code;
    }
}

TEST_F(PartnerIntroPagesTest, ThePolicyFundPagesAreTitledAsTheirTabs) {
    std::map<std::string, std::string> titles;
    for (const skin::ManifestEntry& e : skin::ReadManifest(KWO_SOURCE_DIR "/skin/manifest.txt"))
        titles[e.Code] = e.Text;
    TfLoanFund screen(nullptr, nullptr);
    EXPECT_EQ(titles["savings_1_1"], screen.btnMenu1->Captions()->GetCaption());
    EXPECT_EQ(titles["savings_1_2"], screen.btnMenu2->Captions()->GetCaption());
}

} // namespace
} // namespace kwo
