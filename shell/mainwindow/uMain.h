#pragma once
// The main window: a borderless 1024x768 window with the menu buttons of the menu file, the
// weather, news/memo and notice panels, the clock, the account buttons and a dock for the account
// pages. It owns the shell core (state, window handles, automation) and draws for it.
//
// What other screens add to it comes in through seams, so this window needs none of them to run:
// - the start-up loads (weather, news, notices, memos, today's notices, automatic login) are
//   isolated steps in StartupLoads: one that raises is logged and the others still run;
// - the panels take their rows through setters (SetNewsRows, SetNoticeRows, SetMemoRows, ...);
// - the account pages and the screens the window opens by name come from SetScreenFactory and
//   SetAccountPageFactory; a screen nobody supplied says "서비스 준비중 입니다.".
#include "controls/vkForm.h"
#include "platform/ResourceModule.h"
#include "shell/core/ScreenRegistry.h"
#include "shell/core/ShellCore.h"
#include "shell/mainwindow/TitleBarDrag.h"

#include <QFrame>
#include <QLabel>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kwo {

class TvkImgButton;
class TvkImage;
class TvkPageControl;
class TvkTableLine;
class TvkTabSheet;

// The one cell painter of the window's three grids: a light grey cell, black text, the focused
// cell's text in olive, the text 20 pixels in from the left and 8 down from the top.
void PaintMainGridCell(QPainter& canvas, const QRect& cell, const QString& text, bool focused);

class TMainGridPainter : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TfMain : public TvkForm, public IShellHost {
    Q_OBJECT
public:
    explicit TfMain(TShellServices services, QWidget* parent = nullptr);
    ~TfMain() override;

    TShellCore& Core() { return CoreValue; }
    TShellState& State() { return CoreValue.State(); }

    // Published state (kept in the shell state, which the automation object shares).
    std::string& PosData() { return State().PosData; }
    bool IsLogin() const { return const_cast<TfMain*>(this)->State().IsLogin; }
    int CheckInit() const { return const_cast<TfMain*>(this)->State().CheckInit(); }
    int GetPosData(std::string& data) const { return const_cast<TfMain*>(this)->State().GetPosData(data); }
    int SetPosData(const std::string& data) { return State().SetPosData(data); }
    int& PendingAction() { return State().PendingAction; }

    // --- start-up seams -------------------------------------------------------------------------
    // Memos (a local file) fill before the window shows. Weather, news, notices, the automatic
    // login and the update check run once the window has been painted (the panels show their
    // waiting state until then); today's notices follow the notices' first rows.
    struct TStartupLoads {
        std::function<void(TfMain&)> Weather, News, Notices, Memos, TodayNotices, AutoLogin, UpdateCheck;
    };
    TStartupLoads StartupLoads;
    // Names of the start-up steps that raised in the last first showing (tests and the log).
    std::vector<std::string> FailedStartupSteps;
    // True once the loads that wait for the first paint have been started.
    bool StartupLoadsStarted() const { return LoadsStarted; }
    // True from then until today's notices have had their turn.
    bool TodayNoticesToCome() const { return TodayNoticesPending; }

    // --- screens and account pages ----------------------------------------------------------------
    // Opens a screen of the one screen registry (shell/core/ScreenIds.h names the window's own) over the
    // backdrop; a screen nobody registered says "서비스 준비중 입니다." and gives kScreenMissing.
    template <class TArgs, class TResult>
    int ShowScreen(const TScreenId<TArgs, TResult>& id, const std::type_identity_t<TArgs>& args = {},
                   TResult* result = nullptr) {
        const int answer = kwo::OpenScreen(this, id, args, result);
        if (answer == kScreenMissing)
            NotReady();
        return answer;
    }
    // Registers a screen without arguments in the registry for as long as the window lives (what the
    // names held before comes back with the window's end).
    void SetScreenFactory(const std::string& className, TScreenFactory factory);
    // Opens a registered screen by name, filled by `fill` after it is made; kScreenMissing (after
    // "서비스 준비중 입니다.") when nobody registered it. Prefer ShowScreen with a typed id.
    int OpenNamedScreen(const std::string& className, const std::function<void(QWidget&)>& fill,
                        const std::function<void(QWidget&)>& readOnOk = {});
    // The docked account pages by tag: 3001 login, 3005 sign-up, 3006 find ID, 3007 password reset.
    using TAccountPageFactory = std::function<QWidget*(int tag, bool openPasswordChange, QWidget* dock)>;
    void SetAccountPageFactory(TAccountPageFactory factory) { AccountPages = std::move(factory); }
    // Logout and the window's own login (automatic and after sign-up), supplied by the login page unit.
    std::function<void(TfMain&)> Logout;
    std::function<void(TfMain&, const std::string& id, const std::string& password)> Login;

    // --- panels -----------------------------------------------------------------------------------
    struct TWeatherView {
        std::string Area, Date, Week, Temperature, Humidity, Wind, Pressure, Blow;
    };
    void SetWeather(const TWeatherView& view);
    // What the weather labels show now.
    TWeatherView Weather() const;
    // The weather picture beside the labels: skin picture `code` of `skin`.
    void SetWeatherPicture(const std::string& code, HMODULE skin);
    // The docked weather detail (made by the first successful weather load); the window owns it.
    void SetWeatherDetail(QWidget* detail);
    QWidget* WeatherDetail() const { return WeatherDetailWidget; }
    QWidget* WeatherPanel() const { return WeatherPanelWidget; }
    struct TListRow {
        std::string Id;
        std::string Text;
        std::string Extra; // memo grid's second column
    };
    void SetNewsRows(const std::vector<TListRow>& rows);
    void SetNoticeRows(const std::vector<TListRow>& rows); // empty: "공지사항 가져오지 못하였습니다..."
    void SetMemoRows(const std::vector<TListRow>& rows);
    // A click on a news row opens the viewer; notice and memo rows go to these when set.
    std::function<void(TfMain&, const TListRow&)> OnNoticeRow, OnMemoRow;
    // The notice panel's rows as last loaded (Extra: the notice's NOTIC_FLAG).
    const std::vector<TListRow>& NoticeListRows() const { return NoticeRows; }

    // --- operations -------------------------------------------------------------------------------
    void FormShow();
    void BuildMenuButtons();
    void FreeMenuButtons();
    void UpdateBosButtons();
    void UpdateLoginButton();
    void ApplyPanelLayout();
    void ApplySkinToWindow();
    void ShowAccountForm(int tag);
    void ShowLogin(bool openPasswordChange);
    void CloseDockedForms();
    void UpdateClock();
    void ShowSettings();
    void ShowSecondPanelPage(int page);
    TvkImgButton* MenuButton(const std::string& menuId) const;
    std::vector<TvkImgButton*> MenuButtons() const;
    // The second panel's page now shown (0 news, 1 business information, 2 memo).
    int SecondPanelPage() const;
    QWidget* DockPanel() const { return DockPanelWidget; }
    // The normal close: the question, then PRO_CODE removed and the window closed.
    void btnCloseClick();
    // Posts a window message to this window from one of its screens: it runs once the current
    // event (a screen closing) is done, and not at all when the window is gone by then.
    void PostWindowMessage(std::uint32_t msg);

    // IShellHost
    void ShowLoginPage() override { ShowAccountForm(3001); }
    void OpenScreen(const std::string& className, const TScreenFactory& factory) override;
    void OpenMyInfo(bool askPasswordChange) override;
    void OpenPaymentMenu() override;
    void OfferPartnerJoin() override;
    int ChooseSubMenu(const std::string& menuId) override;
    void HideWeatherDetail() override;
    void ShowHome() override { CloseDockedForms(); }
    void ReloadWeather() override;
    void Relogin() override;
    void ShowNoticeList() override;
    void RestoreApp() override;
    void RaisePluginWindow(const std::string& title) override;

    // The title bar's drag; tests replace what it hands the window to.
    TTitleBarDrag TitleDrag;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildTitleBar();
    void BuildWeatherPanel();
    void BuildNewsPanel();
    void BuildNoticePanel();
    void RunStartupStep(const char* name, const std::function<void()>& step);
    void RunStartupLoads();
    void RunTodayNotices();
    void NotReady();
    void DockPage(QWidget* page);
    void OpenNewsItem(const std::string& id);

    // Screens registered while the window lives are dropped with it; declared first, so it goes last.
    TScreenRegistration ScreensWhileAlive;
    TShellCore CoreValue;
    TAccountPageFactory AccountPages;
    bool Shown = false;
    bool LoadsPending = false, LoadsStarted = false, TodayNoticesPending = false, TodayNoticesQueued = false;
    bool CloseConfirmed = false;

    void SetStandInCaption(TvkImgButton* button, const std::string& caption);
    void ShowStandInCaptions();
    void MakeMemoGrid();
    TvkImgButton* MakeButton(QWidget* parent, const char* name, const char* code, int tag, const QRect& place,
                             const QString& caption = {});

    QFrame* Panel1 = nullptr;
    QLabel* lblTime = nullptr;
    QLabel* lblExtDate = nullptr;
    QLabel* lblDebug = nullptr;
    QWidget* panMenus = nullptr;
    QWidget* panHome = nullptr;
    TvkImgButton* btnLogin = nullptr;
    TvkImgButton* btnFram = nullptr;
    QLabel* WeatherLabels[8] = {};
    TvkImage* imgWearher = nullptr;
    TvkPageControl* vkPageControl1 = nullptr;
    TvkPageControl* vkPageControl2 = nullptr;
    TvkPageControl* vkPageControl3 = nullptr;
    TvkTableLine* vkTableLine1 = nullptr;
    QTableWidget* gridNews = nullptr;
    TvkTabSheet* MemoPage = nullptr;
    QTableWidget* gridMemo = nullptr; // made with the memo page's first showing
    QTableWidget* gridNotice = nullptr;
    QLabel* pnlNoNoticData = nullptr;
    QLabel* pnlNoNewsData = nullptr;
    TvkImage* imgRedLine = nullptr;
    TvkImgButton* TabButtons[3] = {};
    TMainGridPainter* GridPainter = nullptr;
    QWidget* DockPanelWidget = nullptr;
    QWidget* WeatherPanelWidget = nullptr;
    QWidget* WeatherDetailWidget = nullptr;
    QTimer Timer1;
    std::vector<TListRow> NewsRows, NoticeRows, MemoRows;
};

} // namespace kwo
