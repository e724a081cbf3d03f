#pragma once
// The test program's windows on an X server of its own (PrivateXServer), for what the offscreen
// platform cannot show: native windows as the server keeps them, and (with a window manager) where
// the keyboard goes and how windows stack. Installed at static initialisation, so the server is up
// before the application looks for one; the application ends before the server does.
//
//     test::PrivateScreen* const gScreen = test::InstallPrivateScreen();
//     ... ASSERT_TRUE(gScreen->Server->Ok()) << "Xvfb did not start";
#include "tests/support/FocusingWindowManager.h"
#include "tests/support/PrivateXServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace kwo::test {

class PrivateScreen : public ::testing::Environment {
public:
    explicit PrivateScreen(bool withWindowManager) : WithWindowManager(withWindowManager) {}

    void SetUp() override {
        Server = std::make_unique<PrivateXServer>();
        if (!Server->Ok())
            return;
        if (WithWindowManager)
            Manager = std::make_unique<FocusingWindowManager>(Server->DisplayName());
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    void TearDown() override {
        // The application lets go of the server before the server ends.
        delete qApp;
        Manager.reset();
        Server.reset();
    }

    std::unique_ptr<PrivateXServer> Server;
    std::unique_ptr<FocusingWindowManager> Manager;

private:
    bool WithWindowManager;
};

// The screen the test program installed (nullptr without one).
inline PrivateScreen*& InstalledScreen() {
    static PrivateScreen* screen = nullptr;
    return screen;
}

inline PrivateScreen* InstallPrivateScreen(bool withWindowManager = false) {
    InstalledScreen() = static_cast<PrivateScreen*>(
        ::testing::AddGlobalTestEnvironment(new PrivateScreen(withWindowManager)));
    return InstalledScreen();
}

} // namespace kwo::test
