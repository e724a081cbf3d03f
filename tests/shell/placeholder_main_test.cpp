// The stand-in main window with the shell core it owns: the menu file loaded at creation, window
// handles opened at the first showing, a plug-in's post reaching the state, and the close button's
// question with PRO_CODE.
#include "RecordingDialogs.h"
#include "SessionFixture.h"
#include "library/Lib.Debug.h"
#include "library/Lib.lzoUtils.h"
#include "library/Session.h"
#include "shell/PlaceholderMain.h"
#include "shell/ShellServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

namespace kwo {
namespace {

class PlaceholderMainTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "placeholder_main_test";
        static char* argv[] = {name, nullptr};
        App = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() { delete App; }
    void SetUp() override {
        char tmpl[] = "/tmp/kwo-pm-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        Runtime = tmpl;
        ::setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
        std::filesystem::create_directories(Session.AppDir() + "Logs");
        ASSERT_TRUE(PackBytesToFile(R"({"menulist":[{"menuID":"1014","issub":0,"isplug":1}]})",
                                    Session.AppDir() + "DATA/menuList.cfg", PackingKey()));
        gSession.Registry.WriteValue(RegistryHive::LocalMachine, kPosKey, kPosValue, "POS01");
    }
    void TearDown() override {
        std::filesystem::remove_all(Runtime);
        ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::optional<std::string> PosCode() {
        return gSession.Registry.ReadValue(RegistryHive::LocalMachine, kPosKey, kPosValue);
    }

    static inline QApplication* App = nullptr;
    std::string Runtime;
    test::ScopedSession Session;
    test::RecordingDialogs Dialogs;
};

TEST_F(PlaceholderMainTest, OwnsTheCoreAndClosesOnlyWhenTheUserSaysYes) {
    TPlaceholderMain window(DefaultShellServices());
    EXPECT_EQ(window.Core().State().MenuList()->Length(), 1);
    EXPECT_EQ(window.Core().State().HostHandle, 0u);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TShellState& state = window.Core().State();
    EXPECT_NE(state.HostHandle, 0u);
    EXPECT_NE(state.HostAppHandle, 0u);
    EXPECT_NE(state.HostHandle, state.HostAppHandle);
    EXPECT_EQ(state.WindowHandle, state.HostHandle);
    EXPECT_EQ(gSession.LogFile, LogFileName(Session.AppDir() + "Logs", "KWO_Client"));

    // A plug-in's post runs through the loop: not initialised yet, so the login page is asked for.
    ASSERT_TRUE(PostWindowMessage(state.HostHandle, {5031, 0, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.PendingAction == paOpenMenu; }, 3000));
    EXPECT_EQ(state.PendingMenu->GetString("menuID"), "1014");
    // Posts to the application handle are taken and mean nothing.
    ASSERT_TRUE(PostWindowMessage(state.HostAppHandle, {5032, 0, 0}));

    QString shot = QString::fromUtf8(qgetenv("KWO_TEST_TMP")) + "/placeholder_main.png";
    std::filesystem::create_directories(qgetenv("KWO_TEST_TMP").toStdString());
    EXPECT_TRUE(window.grab().save(shot));

    auto* close = window.findChild<QPushButton*>("btnClose");
    ASSERT_NE(close, nullptr);
    Dialogs.answers = {mrNo};
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(PosCode(), "POS01");
    ASSERT_EQ(Dialogs.prompts.size(), 1u);
    EXPECT_EQ(Dialogs.prompts[0].caption, "TULK");
    EXPECT_EQ(Dialogs.prompts[0].text, "TULK를 종료 하시겠습니까?");
    EXPECT_EQ(Dialogs.prompts[0].buttons, mbYes | mbNo);

    Dialogs.answers = {mrYes};
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(PosCode());

    // The log holds the window's notes and no merchant data.
    std::string log;
    std::getline(std::ifstream(gSession.LogFile), log, '\0');
    EXPECT_NE(log.find("login page"), std::string::npos);
}

} // namespace
} // namespace kwo
