// The main window's picture buttons keep their pictures when the skin is applied again, and take
// new ones when their picture code changes under the same skin (the login button's swap).
#include "gui/FormTestApp.h"

#include "controls/ResourceLib.h"
#include "shell/uMainButton.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace kwo;
using namespace kwo::test;

TEST(MainButton, ReapplyingTheSameSkinKeepsAndACodeChangeReloadsThePicture) {
    FormApp();
    auto module = LoadSkinModule(std::string(KWO_BINARY_DIR) + "/stage/KWO/SKINS/MainRes.skn");
    ASSERT_TRUE(module);
    HMODULE skin = SkinModuleHandle(module);

    TMainButton button(nullptr, QStringLiteral("btnLogin"), "BT_LOGIN");
    button.ApplySkin(skin);
    ASSERT_TRUE(button.HasPicture());
    const QSize size = button.size();
    const QImage login = button.grab().toImage();

    button.ApplySkin(skin);
    EXPECT_EQ(button.size(), size);
    EXPECT_EQ(button.grab().toImage(), login);

    button.SetPictureCode("BT_LOGOUT", "BT_LOGOUT_ON");
    button.ApplySkin(skin);
    ASSERT_TRUE(button.HasPicture());
    EXPECT_NE(button.grab().toImage(), login);

    // A button without a skin keeps its flat face and takes the pictures once one comes.
    TMainButton bare(nullptr, QStringLiteral("btnBare"), "BT_LOGIN");
    bare.ApplySkin(nullptr);
    EXPECT_FALSE(bare.HasPicture());
    bare.ApplySkin(skin);
    EXPECT_TRUE(bare.HasPicture());
}
