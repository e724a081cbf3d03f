#pragma once
// The stand-in main window until TfMain takes over: a plain 1024x768 window titled "TULK" that owns
// the shell core (state, window handles, automation object, close logic) exactly as TfMain will,
// and answers the host calls with the least that keeps the behaviour visible.
#include "ShellCore.h"

#include <QLabel>
#include <QWidget>

namespace kwo {

class TPlaceholderMain : public QWidget, public IShellHost {
    Q_OBJECT
public:
    explicit TPlaceholderMain(TShellServices services, QWidget* parent = nullptr);

    TShellCore& Core() { return CoreValue; }

    // IShellHost
    void ShowLoginPage() override;
    void OpenScreen(const std::string& className, const TScreenFactory& factory) override;
    void OpenMyInfo(bool askPasswordChange) override;
    void OpenPaymentMenu() override;
    void OfferPartnerJoin() override;
    int ChooseSubMenu(const std::string& menuId) override;
    void HideWeatherDetail() override {}
    void ShowHome() override;
    void ReloadWeather() override;
    void Relogin() override;
    void ShowNoticeList() override;
    void RestoreApp() override;
    void RaisePluginWindow(const std::string& title) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Note(const std::string& text);

    TShellCore CoreValue;
    QLabel* Status = nullptr;
    bool Shown = false;
};

} // namespace kwo
