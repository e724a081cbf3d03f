// The default skin the build packs: every code its manifest lists is in SKINS/MainRes.skn under
// its type and decodes (pictures at their listed size, captions as written).
#include "tests/controls/KitTestApp.h"

#include "controls/ResourceLib.h"
#include "library/Lib.JSON.h"
#include "skin/SkinManifest.h"

#include <QImage>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

using namespace kwo;

namespace {
const std::string kModule = std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn";
const std::string kManifest = std::string(KWO_SOURCE_DIR) + "/skin/manifest.txt";

std::string Upper(std::string s) {
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

TEST(DefaultSkin, EveryListedCodeIsPresentAndDecodes) {
    kwo::test::KitApp();
    const auto entries = skin::ReadManifest(kManifest);
    ASSERT_GT(entries.size(), 90u);
    auto module = TResourceModule::FromFile(kModule);
    ASSERT_TRUE(module) << kModule;
    std::set<std::string> codes;
    for (const auto& e : entries) {
        SCOPED_TRACE(e.Type + " " + e.Code);
        EXPECT_TRUE(codes.insert(Upper(e.Code)).second) << "codes are matched without case: listed twice";
        ASSERT_TRUE(module->Find(e.Type, e.Code).has_value());
        if (skin::IsPictureType(e.Type)) {
            TPicture p;
            ASSERT_TRUE(LoadSkinPicture(module.get(), e.Code, &p));
            EXPECT_EQ(p.Width(), e.Width);
            EXPECT_EQ(p.Height(), e.Height);
        } else if (e.Type == "MSG") {
            EXPECT_EQ(LoadSkinText(module.get(), e.Code, "MSG"), e.Text);
        } else if (e.Type == "COLOR") {
            EXPECT_NO_THROW(LoadSkinColor(module.get(), e.Code));
        } else if (e.Type == "FONTS") {
            EXPECT_NO_THROW(LoadSkinFont(module.get(), e.Code));
        }
    }
    // Codes the screens rely on by name.
    for (const char* code : {"POP_HEAD", "bt_b_p", "bt_b_n", "BT_PAGE_NUM_ON", "BT_LOGIN_ON", "BT_LOGOUT",
                             "notice_line1px", "btn_delete", "ic_file", "CHECKED", "radio_checked"})
        EXPECT_TRUE(codes.count(Upper(code))) << code;
    EXPECT_TRUE(module->Find("MSG", "CAP_NON").has_value());
    EXPECT_EQ(LoadSkinText(module.get(), "CAP_NON", "MSG"), "") << "so the designed captions do not show";
}

TEST(DefaultSkin, AnIntroductionPageCarriesItsTextUnderItsTitle) {
    // Pages the screens show as they are: without their text they opened empty.
    kwo::test::KitApp();
    auto module = TResourceModule::FromFile(kModule);
    ASSERT_TRUE(module) << kModule;
    for (const char* code : {"lms_txt01", "cctv_txt01", "lms_confirm"}) {
        TPicture p;
        ASSERT_TRUE(LoadSkinPicture(module.get(), code, &p)) << code;
        const QImage image = p.DrawImage();
        int dark = 0;
        for (int y = 60; y < image.height() / 2; ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 500) << code << ": no text under the title";
    }
}

TEST(DefaultSkin, EveryTileOfTheShippedMenuCarriesAPictogramOfItsOwn) {
    // Each tile's picture above its title, normal and pressed: no two tiles may look alike there
    // (they all once showed the same dot), and each carries a drawing, not an empty field.
    kwo::test::KitApp();
    auto module = TResourceModule::FromFile(kModule);
    ASSERT_TRUE(module) << kModule;
    std::ifstream file(std::string(KWO_SOURCE_DIR) + "/shell/data/menuList.json");
    std::stringstream text;
    text << file.rdbuf();
    const TJSONArray menu = TJSONObject(text.str()).GetJSONArray("menulist");
    ASSERT_GT(menu.Length(), 5);
    for (const char* suffix : {"", "_on"}) {
        std::map<std::string, QImage> pictures; // the part above the title, by tile
        for (int i = 0; i < menu.Length(); ++i) {
            const std::string code = menu.GetJSONObject(i).GetString("img") + suffix;
            TPicture p;
            ASSERT_TRUE(LoadSkinPicture(module.get(), code, &p)) << code;
            const QImage tile = p.DrawImage().convertToFormat(QImage::Format_RGB32);
            const QImage top = tile.copy(0, 0, tile.width(), tile.height() * 55 / 100);
            int ink = 0; // navy strokes of the drawing
            for (int y = 0; y < top.height(); ++y)
                for (int x = 0; x < top.width(); ++x)
                    ink += qGray(top.pixel(x, y)) < 110;
            EXPECT_GT(ink, 150) << code << ": no pictogram";
            pictures[code] = top;
        }
        for (auto a = pictures.begin(); a != pictures.end(); ++a)
            for (auto b = std::next(a); b != pictures.end(); ++b) {
                const int w = std::min(a->second.width(), b->second.width());
                const int h = std::min(a->second.height(), b->second.height());
                int differ = 0;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        differ += a->second.pixel(x, y) != b->second.pixel(x, y);
                EXPECT_GT(differ, 200) << a->first << " and " << b->first << " show the same picture";
            }
    }
}
