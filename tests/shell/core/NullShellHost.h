#pragma once
// A shell host that does nothing, for tests of the shell state that need no window.
#include "shell/core/ShellState.h"

namespace kwo::test {

struct NullHost : IShellHost {
    void ShowLoginPage() override {}
    void OpenScreen(const std::string&, const TScreenFactory&) override {}
    void OpenMyInfo(bool) override {}
    void OpenPaymentMenu() override {}
    void OfferPartnerJoin() override {}
    int ChooseSubMenu(const std::string&) override { return 0; }
    void HideWeatherDetail() override {}
    void ShowHome() override {}
    void ReloadWeather() override {}
    void Relogin() override {}
    void ShowNoticeList() override {}
    void RestoreApp() override {}
    void RaisePluginWindow(const std::string&) override {}
};

} // namespace kwo::test
