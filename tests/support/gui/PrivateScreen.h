#pragma once
// The test program's windows on an X server of its own (PrivateXServer), for what the offscreen
// platform cannot show: native windows as the server keeps them, and (with a window manager) where
// the keyboard goes and how windows stack; with Openbox, frames and moves as a desktop's window
// manager makes them). Installed at static initialisation, so the server (and its window manager)
// is up before the application looks for one; the application ends before the server does.
//
//     test::PrivateScreen* const gScreen = test::InstallPrivateScreen();
//     ... ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
#include "tests/support/FocusingWindowManager.h"
#include "tests/support/OpenboxWindowManager.h"
#include "tests/support/PrivateXServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kwo::test {

// The window manager on the screen: none, one that only gives windows the keyboard, or Openbox.
enum class TWindowManager { None, Focusing, Openbox };

class PrivateScreen : public ::testing::Environment {
public:
    explicit PrivateScreen(TWindowManager manager) : Kind(manager) {}

    void SetUp() override {
        Server = std::make_unique<PrivateXServer>();
        if (!Server->Ok())
            return;
        if (Kind == TWindowManager::Focusing)
            Manager = std::make_unique<FocusingWindowManager>(Server->DisplayName());
        if (Kind == TWindowManager::Openbox)
            Openbox = std::make_unique<OpenboxWindowManager>(Server->DisplayName());
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        // The application lets go of the server before the server ends.
        delete qApp;
        Manager.reset();
        Openbox.reset();
        Server.reset();
    }

    std::unique_ptr<PrivateXServer> Server;
    std::unique_ptr<FocusingWindowManager> Manager;
    std::unique_ptr<OpenboxWindowManager> Openbox;

private:
    TWindowManager Kind;
};

// The screen the test program installed (nullptr without one).
inline PrivateScreen*& InstalledScreen() {
    static PrivateScreen* screen = nullptr;
    return screen;
}

inline PrivateScreen* InstallPrivateScreen(TWindowManager manager) {
    InstalledScreen() =
        static_cast<PrivateScreen*>(::testing::AddGlobalTestEnvironment(new PrivateScreen(manager)));
    return InstalledScreen();
}

inline PrivateScreen* InstallPrivateScreen(bool withWindowManager = false) {
    return InstallPrivateScreen(withWindowManager ? TWindowManager::Focusing : TWindowManager::None);
}

} // namespace kwo::test
