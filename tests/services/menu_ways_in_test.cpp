// The shipped menu file reaches every partner screen of this layer: each is registered under the
// name its entry gives, and an entry inside a sub-menu is offered by its chooser under the Tag that
// picks it (its place in the sub-menu + 1).
#include "services/partners/uTaskSv4.h"

#include "controls/vkImgButton.h"
#include "messaging/MessagingScreens.h"
#include "shell/core/ShellState.h"
#include "shell/mainwindow/uSubMenu.h"
#include "tests/services/partners/PartnerScreenTest.h"
#include "tests/shell/core/NullShellHost.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace kwo {
namespace {

using test::ClickOn;

class MenuWaysInTest : public test::PartnerScreenTest {
protected:
    // The chooser the main window shows for `parent`, made as it makes it.
    std::unique_ptr<TvkScreen> Chooser(const TJSONObject& parent) {
        const std::vector<std::string> more = State.SubMenuPictures(parent.GetString("menuID"), 2);
        if (parent.GetString("menuID") == "1021")
            return std::make_unique<TfTaskSv4>(nullptr, nullptr, more);
        return std::make_unique<TfSubMenu>(nullptr, more);
    }

    test::NullHost Host;
    TShellState State{Host, {}};
};

TEST_F(MenuWaysInTest, EveryScreenIsReachableFromTheShippedMenu) {
    std::ifstream file(std::string(KWO_SOURCE_DIR) + "/shell/data/menuList.json");
    const TJSONObject menu(std::string(std::istreambuf_iterator<char>(file), {}));
    const TJSONArray entries = menu.GetJSONArray("menulist");
    State.SetMenuFile(menu);
    std::set<std::string> reached;
    for (int i = 0; i < entries.Length(); ++i) {
        const TJSONObject entry = entries.GetJSONObject(i);
        if (entry.OptInt("isplug", -1) == 0 && !entry.GetString("plugin").empty())
            reached.insert(entry.GetString("plugin"));
        if (entry.OptString("issub") != "1")
            continue;
        const TJSONArray sub = entry.GetJSONArray("submenu");
        for (int j = 0; j < sub.Length(); ++j) {
            const TJSONObject choice = sub.GetJSONObject(j);
            if (choice.OptInt("isplug", -1) != 0)
                continue;
            // The chooser answers the choice's Tag when its button is pressed.
            std::unique_ptr<TvkScreen> chooser = Chooser(entry);
            const std::string button = "btnMenu" + std::to_string(j + 1);
            auto* b = chooser->findChild<TvkImgButton*>(QString::fromStdString(button));
            if (!b)
                continue; // the chooser does not offer it
            chooser->show();
            ClickOn(b);
            if (auto* partner = dynamic_cast<TfTaskSv4*>(chooser.get())) {
                EXPECT_EQ(partner->Result().SelectedTag, j + 1);
            } else {
                EXPECT_EQ(static_cast<TfSubMenu*>(chooser.get())->SelectedTag, j + 1);
            }
            reached.insert(choice.GetString("plugin"));
        }
    }
    for (const char* name : {"TfTaskSv5", "TfLoanFund", "TfTaskSv4_PM", "TfTaskSv4_MB", "TfBcNoInterest",
                             "TFAdvertisingSv2", "TFAdvertisingSv3"}) {
        EXPECT_TRUE(reached.count(name)) << name;
        EXPECT_TRUE(IsScreenClassRegistered(name)) << name;
    }
}

TEST_F(MenuWaysInTest, EveryTileOfTheShippedMenuStartsSomething) {
    // A tile that starts nothing is one a merchant presses in vain: each shipped entry opens a
    // registered screen or chooser, or a plug-in the install tree carries; the back-office tile
    // opens the browser itself.
    RegisterMessagingScreens();
    std::ifstream file(std::string(KWO_SOURCE_DIR) + "/shell/data/menuList.json");
    const TJSONArray entries =
        TJSONObject(std::string(std::istreambuf_iterator<char>(file), {})).GetJSONArray("menulist");
    const std::string modules = KWO_BINARY_DIR "/stage/KWO/MODULES/A";
    for (int i = 0; i < entries.Length(); ++i) {
        const TJSONObject entry = entries.GetJSONObject(i);
        const std::string id = entry.GetString("menuID");
        SCOPED_TRACE(id);
        if (entry.OptString("issub") == "1") {
            EXPECT_GT(entry.GetJSONArray("submenu").Length(), 0);
            continue;
        }
        switch (entry.OptInt("isplug", -1)) {
        case 0:
        case 3:
            EXPECT_TRUE(IsScreenClassRegistered(entry.GetString("plugin"))) << entry.GetString("plugin");
            break;
        case 1:
            EXPECT_TRUE(std::filesystem::exists(modules + id + ".plu") ||
                        std::filesystem::exists(modules + id + ".epu"))
                << "a plug-in tile without its plug-in";
            break;
        case 2:
            break; // the affiliated service's page
        default:
            EXPECT_EQ(id, "1022") << "a kind that runs nothing";
        }
    }
}

} // namespace
} // namespace kwo
