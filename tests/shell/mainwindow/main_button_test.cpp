// The main window's picture buttons keep their pictures when the skin is applied again, and take
// new ones when their picture code changes under the same skin (the login button's swap).
#include "tests/support/gui/FormTestApp.h"

#include "controls/ResourceLib.h"
#include "controls/vkImgButton.h"
#include "controls/vkVCLUtils.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

TEST(MainButton, ReapplyingTheSameSkinKeepsAndACodeChangeReloadsThePicture) {
    FormApp();
    auto module = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    HMODULE skin = SkinModuleHandle(module);

    TvkCustomControl form(nullptr);
    auto* button = new TvkImgButton(&form);
    button->ButtonImg()->SetImgEnabledCode("BT_LOGIN");
    button->ButtonImg()->SetImgDownedCode("BT_LOGIN_ON");
    ApplySkin(&form, nullptr, skin, skin, nullptr);
    ASSERT_FALSE(button->ButtonImg()->GetImgEnabled()->Empty());
    EXPECT_EQ(button->size(), QSize(90, 32)) << "the button takes its picture's size";
    const qint64 decoded = button->ButtonImg()->GetImgEnabled()->Image().cacheKey();
    const QImage login = button->grab().toImage();

    ApplySkin(&form, nullptr, skin, skin, nullptr);
    EXPECT_EQ(button->size(), QSize(90, 32));
    EXPECT_EQ(button->ButtonImg()->GetImgEnabled()->Image().cacheKey(), decoded) << "decoded again";
    EXPECT_EQ(button->grab().toImage(), login);

    button->ButtonImg()->SetImgEnabledCode("BT_LOGOUT");
    button->RefreshSkin(nullptr, skin, skin, nullptr);
    EXPECT_NE(button->grab().toImage(), login);

    // A button without a skin keeps its designed face and takes the pictures once one comes.
    auto* bare = new TvkImgButton(&form);
    bare->ButtonImg()->SetImgEnabledCode("BT_LOGIN");
    bare->RefreshSkin(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(bare->ButtonImg()->GetImgEnabled()->Empty());
    bare->RefreshSkin(nullptr, skin, skin, nullptr);
    EXPECT_FALSE(bare->ButtonImg()->GetImgEnabled()->Empty());
}
