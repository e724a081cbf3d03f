/*
 * The shell's borderless main window: a title bar with a clock and account buttons, menu buttons
 * built from the menu list, and three side panels for weather, news/business information/memos and
 * notices. Data reaches the panels through the StartupLoads callbacks and the SetWeather and
 * Set…Rows methods, and FormShow runs each load as a separate start-up step on the first showing.
 * Account pages are docked over the window in DockPanelWidget. Other screens open modally over a
 * backdrop, through factories registered by class name. Menu buttons carry a tag of 9000 or more,
 * and that tag minus 9000 is their index in the menu list.
 */
#include "uMain.h"

#include "KwoApplication.h"
#include "controls/ResourceLib.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Debug.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "uComomWeb.h"
#include "uEmptyForm.h"
#include "uMainButton.h"
#include "uSetting.Model.h"
#include "uSetting.h"
#include "uSubMenu.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QVariant>
#include <QWindow>

namespace kwo {

namespace {

// A menu button's tag is this value plus the entry's index in the menu list. MenuButtons tells
// these buttons apart from the fixed ones by a tag above 8999.
constexpr int kMenuTagBase = 9000;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, const QString& css) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    // The style rule is scoped to the frame's own object name, so child widgets do not pick it up.
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { %2 }").arg(QString::fromLatin1(name), css));
    return panel;
}

// The grid gets one column per entry of widths. Headers are hidden, rows are 28 pixels high, cells
// are read-only and one whole row can be selected at a time.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const std::vector<int>& widths) {
    auto* grid = new QTableWidget(0, static_cast<int>(widths.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->setShowGrid(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    // One look for the three grids: light grey cells, black text, the chosen row's text in olive.
    grid->setStyleSheet(QStringLiteral("QTableWidget { background: rgb(235,235,235); color: black; }"
                                       "QTableWidget::item { padding-left: 20px; }"
                                       "QTableWidget::item:selected { background: rgb(235,235,235); color: rgb(170,170,0); }"));
    for (std::size_t i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(static_cast<int>(i), widths[i]);
    return grid;
}

// Replaces the grid's rows with the given ones. Extra goes into a second column only where the
// grid has one, which among these grids is the memo grid.
void FillGrid(QTableWidget* grid, const std::vector<TfMain::TListRow>& rows) {
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[i].Text)));
        if (grid->columnCount() > 1)
            grid->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[i].Extra)));
    }
}

} // namespace

TfMain::TfMain(TShellServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), CoreValue(*this, std::move(services)) {
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(QStringLiteral("TULK"));
    setFixedSize(1024, 768);
    // No pending action is queued at start-up.
    PendingAction() = paNone;
    BuildForm();

    // At the primary monitor's corner; a monitor no larger than the window gets it maximised.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        move(area.topLeft());
        // Both sides must fit: a 1024×768 screen gets a maximised window, while a 1280×1024 screen
        // does not.
        if (area.width() <= 1024 && area.height() <= 768)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    // Layout, metadata and the menu file are read here, before showEvent runs FormShow.
    LoadLayoutSettings();
    LoadMetaData();
    CoreValue.LoadMenuFile();

    // The clock is refreshed once a second.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TfMain::UpdateClock);
    Timer1.start();
}

// The menu buttons are freed before the rest of the widget.
TfMain::~TfMain() { FreeMenuButtons(); }

void TfMain::BuildForm() {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF3, 0xF4, 0xF6));
    setPalette(pal);

    Panel1 = MakePanel(this, "Panel1", QRect(0, 0, 1024, 64), QStringLiteral("background: #1f2d3d;"));
    auto* logo = new TMainButton(Panel1, QStringLiteral("Image11"), "BT_LOGO", 0, QStringLiteral("TULK"));
    logo->setGeometry(20, 9, 180, 46);
    // The logo lets clicks pass through, so a press on it reaches the title bar, which drags the
    // window.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblDebug = MakeLabel(Panel1, "lblDebug", QStringLiteral("Debug 모드 입니다."), QRect(220, 20, 160, 24));
    auto* panTime = MakePanel(Panel1, "panTime", QRect(220, 8, 150, 48), QStringLiteral("background: transparent;"));
    lblExtDate = MakeLabel(panTime, "lblExtDate", {}, QRect(0, 14, 40, 24));
    lblTime = MakeLabel(panTime, "lblTime", {}, QRect(40, 6, 110, 36));
    QFont clock = lblTime->font();
    clock.setPointSize(20);
    clock.setBold(true);
    lblTime->setFont(clock);
    for (QLabel* l : {lblExtDate, lblTime})
        l->setStyleSheet(QStringLiteral("color: white;"));
    auto* lblVer = MakeLabel(Panel1, "lblVer", QStringLiteral("2018.01.29_01"), QRect(380, 36, 100, 20));
    lblVer->setStyleSheet(QStringLiteral("color: #8899aa;"));
    // The title bar and its clock and version labels are filtered, so a left press on them moves
    // the window.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, panTime, lblTime, lblExtDate, lblVer})
        w->installEventFilter(this);

    panMenus = MakePanel(Panel1, "panMenus", QRect(536, 16, 380, 32), QStringLiteral("background: transparent;"));
    btnLogin = new TMainButton(panMenus, QStringLiteral("btnLogin"), "BT_LOGIN", 3001, QStringLiteral("로그인"));
    btnLogin->setGeometry(0, 0, 90, 32);
    auto* btnMyInfo = new TMainButton(panMenus, QStringLiteral("btnMyInfo"), "BT_MYINFO", 3002, QStringLiteral("내정보"));
    btnMyInfo->setGeometry(95, 0, 90, 32);
    auto* btnSetting = new TMainButton(panMenus, QStringLiteral("btnSetting"), "BT_SETTING", 3003, QStringLiteral("환경설정"));
    btnSetting->setGeometry(190, 0, 90, 32);
    auto* btnPayment = new TMainButton(panMenus, QStringLiteral("btnPayment"), "BT_PAYMENT", 3004, QStringLiteral("유료서비스"));
    btnPayment->setGeometry(285, 0, 90, 32);
    // The login button passes its tag 3001, and ShowAccountForm decides between logging out and
    // showing the login page.
    connect(btnLogin, &QAbstractButton::clicked, this, [this] { ShowAccountForm(btnLogin->Tag()); });
    connect(btnMyInfo, &QAbstractButton::clicked, this, [this] { State().ShowMyInfo(false); });
    connect(btnSetting, &QAbstractButton::clicked, this, &TfMain::ShowSettings);
    connect(btnPayment, &QAbstractButton::clicked, this, [this] { State().ShowPaymentMenu(); });

    panHome = MakePanel(Panel1, "panHome", QRect(826, 16, 90, 32), QStringLiteral("background: transparent;"));
    auto* btnHome = new TMainButton(panHome, QStringLiteral("btnHome"), "BT_HOME", 0, QStringLiteral("홈"));
    btnHome->setGeometry(0, 0, 90, 32);
    // Home clears any pending action first, so closing the docked forms runs nothing that was
    // queued.
    connect(btnHome, &QAbstractButton::clicked, this, [this] {
        PendingAction() = paNone;
        CloseDockedForms();
    });

    auto* penClose = MakePanel(Panel1, "penClose", QRect(930, 17, 80, 30), QStringLiteral("background: transparent;"));
    auto* btnMin = new TMainButton(penClose, QStringLiteral("btnMin"), "BT_MIN", 0, QStringLiteral("_"));
    btnMin->setGeometry(8, 0, 30, 30);
    auto* btnClose = new TMainButton(penClose, QStringLiteral("btnClose"), "BT_CLOSE", 0, QStringLiteral("X"));
    btnClose->setGeometry(44, 0, 30, 30);
    connect(btnMin, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(btnClose, &QAbstractButton::clicked, this, &TfMain::btnCloseClick);

    // Weather panel.
    const QString card = QStringLiteral("background: white; border: 1px solid #dde1e6;");
    auto* weather = MakePanel(this, "vkPageControl1", QRect(688, 80, 316, 220), card);
    auto* Panel2 = MakePanel(weather, "Panel2", QRect(1, 1, 314, 36), QStringLiteral("background: #eef1f5;"));
    auto* btnWeather = new TMainButton(Panel2, QStringLiteral("btnWeather"), "BT_WEATHER", 0, QStringLiteral("날씨"));
    btnWeather->setGeometry(8, 4, 80, 28);
    btnFram = new TMainButton(Panel2, QStringLiteral("btnFram"), "BT_FRAM", 0, QStringLiteral("농산물시세"));
    btnFram->setGeometry(92, 4, 90, 28);
    auto* btnStep1More = new TMainButton(Panel2, QStringLiteral("btnStep1More"), "BT_MORE", 0, QStringLiteral("+"));
    btnStep1More->setGeometry(278, 4, 28, 28);
    connect(btnWeather, &QAbstractButton::clicked, this, &TfMain::ReloadWeather);
    // The detail view exists only after a weather load has set it. Until then a message is shown
    // instead.
    connect(btnStep1More, &QAbstractButton::clicked, this, [this] {
        if (!WeatherDetailWidget) {
            ShowMessageBox("날씨 데이터를 가져오지 못했습니다. 잠시후 다시 실행 하여 주십시오.");
            return;
        }
        WeatherPanelWidget->show();
        WeatherPanelWidget->raise();
    });
    // This order fixes each value's index in WeatherLabels, and SetWeather fills the labels in the
    // same order. Index 3, the temperature, gets the large font.
    const char* weatherNames[8] = {"lblWeatherArea",        "lblWeatherDate",     "lblWeatherWeek",
                                   "lblWeatherTemperature", "lblWeatherHumidity", "lblWeatherWind",
                                   "lblWeatherPressure",    "lblWeatherBlow"};
    const QRect weatherPlaces[8] = {QRect(16, 46, 180, 22),  QRect(16, 70, 120, 20),  QRect(140, 70, 60, 20),
                                    QRect(16, 96, 160, 54),  QRect(16, 156, 140, 20), QRect(160, 156, 140, 20),
                                    QRect(16, 180, 140, 20), QRect(160, 180, 140, 20)};
    for (int i = 0; i < 8; ++i)
        WeatherLabels[i] = MakeLabel(weather, weatherNames[i], {}, weatherPlaces[i]);
    QFont temperature = WeatherLabels[3]->font();
    temperature.setPointSize(26);
    temperature.setBold(true);
    WeatherLabels[3]->setFont(temperature);
    MakeLabel(weather, "imgWearher", {}, QRect(200, 60, 100, 90));

    // News / business information / memo panel.
    auto* second = MakePanel(this, "panSecond", QRect(688, 314, 316, 210), card);
    auto* Panel3 = MakePanel(second, "Panel3", QRect(1, 1, 314, 36), QStringLiteral("background: #eef1f5;"));
    const char* tabNames[3] = {"btn21", "btn22", "btn23"};
    const char* tabCodes[3] = {"BT_NEWS", "BT_BIZINFO", "BT_MEMO"};
    const QString tabTexts[3] = {QStringLiteral("뉴스"), QStringLiteral("경영정보"), QStringLiteral("메모장")};
    // The three tabs carry tags 0..2, which are also the page indexes of vkPageControl2: the news
    // grid, the placeholder page and the memo grid.
    for (int i = 0; i < 3; ++i) {
        TabButtons[i] = new TMainButton(Panel3, QString::fromLatin1(tabNames[i]), tabCodes[i], i, tabTexts[i]);
        TabButtons[i]->setGeometry(16 + i * 80, 4, 78, 28);
        TMainButton* tab = TabButtons[i];
        connect(tab, &QAbstractButton::clicked, this, [this, tab] {
            pnlNoNewsData->hide();
            ShowSecondPanelPage(tab->Tag());
            imgRedLine->move(tab->x(), imgRedLine->y());
            imgRedLine->resize(tab->width(), imgRedLine->height());
            // Choosing the news tab reloads the news every time.
            if (tab->Tag() == 0 && StartupLoads.News)
                StartupLoads.News(*this);
        });
    }
    imgRedLine = MakePanel(Panel3, "imgRedLine", QRect(16, 32, 78, 3), QStringLiteral("background: #e53935;"));
    auto* btnStep2More = new TMainButton(Panel3, QStringLiteral("btnStep2More"), "BT_MORE", 0, QStringLiteral("+"));
    btnStep2More->setGeometry(278, 4, 28, 28);
    connect(btnStep2More, &QAbstractButton::clicked, this, [this] {
        // Page 0 opens the news list, and page 2 opens the memo screen and reloads the memos when
        // it returns 1. The placeholder page does nothing.
        int page = vkPageControl2->currentIndex();
        if (page == 0)
            OpenNamedScreen("TfNewsList", {});
        else if (page == 2 && OpenNamedScreen("TfMemo", {}) == 1 && StartupLoads.Memos)
            StartupLoads.Memos(*this);
    });
    vkPageControl2 = new QStackedWidget(second);
    vkPageControl2->setObjectName(QStringLiteral("vkPageControl2"));
    vkPageControl2->setGeometry(1, 38, 314, 171);
    gridNews = MakeGrid(vkPageControl2, "gridNews", {314});
    auto* Panel5 = new QLabel(QStringLiteral("서비스 준비중입니다."), vkPageControl2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    gridMemo = MakeGrid(vkPageControl2, "gridMemo", {250, 64});
    vkPageControl2->addWidget(gridNews);
    vkPageControl2->addWidget(Panel5);
    vkPageControl2->addWidget(gridMemo);
    // This label covers the news pages when shown, and any tab click hides it again.
    pnlNoNewsData = MakeLabel(second, "pnlNoNewsData", QStringLiteral("뉴스를 가져오지 못하였습니다."), QRect(1, 38, 314, 171));
    pnlNoNewsData->setAlignment(Qt::AlignCenter);
    pnlNoNewsData->hide();

    // Notice panel.
    auto* notice = MakePanel(this, "vkPageControl3", QRect(688, 536, 316, 210), card);
    auto* Panel4 = MakePanel(notice, "Panel4", QRect(1, 1, 314, 36), QStringLiteral("background: #eef1f5;"));
    MakeLabel(Panel4, "lblNotice", QStringLiteral("공지사항"), QRect(16, 4, 120, 28));
    auto* btnNoticeReLoad = new TMainButton(Panel4, QStringLiteral("btnNoticeReLoad"), "BT_RELOAD", 0, QStringLiteral("↻"));
    btnNoticeReLoad->setGeometry(244, 4, 28, 28);
    auto* btnNotice = new TMainButton(Panel4, QStringLiteral("btnNotice"), "BT_MORE", 0, QStringLiteral("+"));
    btnNotice->setGeometry(278, 4, 28, 28);
    connect(btnNoticeReLoad, &QAbstractButton::clicked, this, [this] {
        if (StartupLoads.Notices)
            StartupLoads.Notices(*this);
    });
    connect(btnNotice, &QAbstractButton::clicked, this, &TfMain::ShowNoticeList);
    gridNotice = MakeGrid(notice, "gridNotice", {314});
    gridNotice->setGeometry(1, 38, 314, 171);
    pnlNoNoticData = MakeLabel(notice, "pnlNoNoticData",
                               QStringLiteral("공지사항 가져오지 못하였습니다. 잠시후 다시 시도하여 주십시오."),
                               QRect(1, 38, 314, 171));
    pnlNoNoticData->setWordWrap(true);
    pnlNoNoticData->setAlignment(Qt::AlignCenter);

    // The row index is checked against the stored row vector before it is used.
    connect(gridNews, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(NewsRows.size()))
            OpenNewsItem(NewsRows[row].Id);
    });
    connect(gridNotice, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(NoticeRows.size()) && OnNoticeRow)
            OnNoticeRow(*this, NoticeRows[row]);
    });
    connect(gridMemo, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(MemoRows.size()) && OnMemoRow)
            OnMemoRow(*this, MemoRows[row]);
    });
}

// On every watched widget, a left press is consumed and starts a system move of the window. Other
// events pass on as usual.
bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    // The title bar moves the borderless window.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (QWindow* handle = windowHandle())
            handle->startSystemMove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // FormShow runs only on the first showing; later shows skip it.
    if (Shown)
        return;
    Shown = true;
    FormShow();
}

void TfMain::RunStartupStep(const char* name, const std::function<void()>& step) {
    // Each step stands alone: a bad reply or a damaged file in one must not cost the others.
    try {
        step();
    } catch (const std::exception& e) {
        FailedStartupSteps.emplace_back(name);
        TShellCore::Log(std::string("start-up step ") + name + " failed: " + e.what());
    }
}

void TfMain::FormShow() {
    FailedStartupSteps.clear();
    // The day's log file is fixed at the first showing: a run that passes midnight keeps one file.
    gSession.LogFolder = ResolveInFolder(gSession.AppDir, "Logs") + "/";
    gSession.LogFile = LogFileName(ResolveInFolder(gSession.AppDir, "Logs"), "KWO_Client");
    ShowSecondPanelPage(0);
    panHome->hide();
    UpdateClock();

    // The dock and the weather detail panel are created only here. HideWeatherDetail and
    // CloseDockedForms therefore check for null, since these can be called before the first
    // showing.
    DockPanelWidget = new QWidget(this);
    DockPanelWidget->setObjectName(QStringLiteral("DockPanel"));
    DockPanelWidget->setGeometry(0, 64, 1024, 704);
    DockPanelWidget->setAutoFillBackground(true);
    DockPanelWidget->hide();
    DockPanelWidget->lower();
    WeatherPanelWidget = new QWidget(this);
    WeatherPanelWidget->setObjectName(QStringLiteral("WeatherPanel"));
    // The weather detail panel covers the news and notice panels, from y 314 down to 746.
    WeatherPanelWidget->setGeometry(688, 314, 316, 432);
    WeatherPanelWidget->hide();
    WeatherPanelWidget->lower();

    // Wraps a load callback so that an unset callback is simply skipped.
    auto load = [this](const std::function<void(TfMain&)>& f) {
        return [this, f] {
            if (f)
                f(*this);
        };
    };
    // The order of steps matters. The skin module is loaded before the menu buttons are built and
    // skinned, and the back-office buttons are updated only after the menu buttons exist.
    RunStartupStep("weather", load(StartupLoads.Weather));
    RunStartupStep("news", load(StartupLoads.News));
    RunStartupStep("notices", load(StartupLoads.Notices));
    RunStartupStep("skin", [] {
        if (!gSession.SkinModule)
            gSession.SkinModule = LoadSkinModule(gSession.SkinsDir + "MainRes.skn");
    });
    RunStartupStep("menus", [this] { BuildMenuButtons(); });
    RunStartupStep("apply skin", [this] { ApplySkinToWindow(); });
    RunStartupStep("memos", load(StartupLoads.Memos));
    RunStartupStep("layout", [this] { ApplyPanelLayout(); });
    RunStartupStep("handles", [this] {
        std::string error;
        if (!CoreValue.OpenWindowHandles(&error))
            TShellCore::Log("window handles unavailable: " + error);
    });
    // These are hidden after the earlier steps, whatever those steps' outcome.
    btnFram->hide();
    lblDebug->hide();
    RunStartupStep("today's notices", load(StartupLoads.TodayNotices));
    RunStartupStep("back-office buttons", [this] { UpdateBosButtons(); });
    RunStartupStep("automatic login", load(StartupLoads.AutoLogin));
}

void TfMain::UpdateClock() {
    QTime now = QTime::currentTime();
    QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // The Korean morning or afternoon word sits beside an "h:mm" time. With no AM/PM marker in the
    // format, the hour runs 0-23, so 14:05 shows as "14:05".
    lblExtDate->setText(now.hour() < 12 ? korean.amText() : korean.pmText());
    lblTime->setText(korean.toString(now, QStringLiteral("h:mm")));
}

void TfMain::BuildMenuButtons() {
    // The old menu buttons are removed first, so a rebuild does not stack new buttons on top of
    // them.
    FreeMenuButtons();
    const auto& list = State().MenuList();
    if (!list)
        return;
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    for (int i = 0; i < list->Length(); ++i) {
        // Entries that are not objects are skipped but still use up an index, so each button's tag
        // minus 9000 stays equal to its list index.
        const JsonValue& item = list->Json().at(static_cast<std::size_t>(i));
        if (!item.is_object())
            continue;
        TJSONObject entry = TJSONObject::FromJson(item);
        std::string id = entry.OptString("menuID");
        auto* button = new TMainButton(this, QString::fromStdString("bt_" + id), entry.OptString("img"), kMenuTagBase + i,
                                       QString::fromStdString(id));
        // Each button sits at its entry's x and y and is always 150×150.
        button->setGeometry(entry.OptInt("x"), entry.OptInt("y"), 150, 150);
        button->ApplySkin(skin);
        // Menus 1022 and 1015 start hidden; UpdateBosButtons later decides whether 1022 shows.
        if (id == "1022" || id == "1015")
            button->hide();
        else
            button->show();
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            const auto& menus = State().MenuList();
            // The entry is looked up again by tag at click time. Tag 9003 means index 3, and if
            // the list has since shrunk below that index the click is ignored.
            int index = button->Tag() - kMenuTagBase;
            if (!menus || index < 0 || index >= menus->Length())
                return;
            State().MenuClick(TJSONObject::FromJson(menus->Json().at(static_cast<std::size_t>(index))));
        });
    }
}

void TfMain::FreeMenuButtons() {
    for (TMainButton* button : MenuButtons())
        delete button;
}

// Collects the direct children with a tag of 9000 or more, which are the menu buttons. The fixed
// buttons use tags 0..3004.
std::vector<TMainButton*> TfMain::MenuButtons() const {
    std::vector<TMainButton*> buttons;
    for (TMainButton* b : findChildren<TMainButton*>(QString(), Qt::FindDirectChildrenOnly))
        if (b->Tag() > 8999)
            buttons.push_back(b);
    return buttons;
}

// The button is found by the object name "bt_" + id, and the result is null when no such menu was
// built.
TMainButton* TfMain::MenuButton(const std::string& menuId) const {
    for (TMainButton* b : MenuButtons())
        if (b->objectName().toStdString() == "bt_" + menuId)
            return b;
    return nullptr;
}

void TfMain::UpdateBosButtons() {
    // Either the session flag or the stored registry flag turns on the back-office view. Then menu
    // 1022 shows and comes to the front while menu 1021 hides; otherwise the reverse applies.
    bool backOffice = gSession.HxpYN || gSession.HxpYNStored;
    if (TMainButton* bos = MenuButton("1022")) {
        bos->setVisible(backOffice);
        if (backOffice)
            bos->raise();
    }
    if (TMainButton* partner = MenuButton("1021"))
        partner->setVisible(!backOffice);
}

void TfMain::UpdateLoginButton() {
    // The picture, the text and the back-office buttons follow the login state. The skin is
    // applied again so that the new picture codes show.
    if (IsLogin())
        btnLogin->SetPictureCode("BT_LOGOUT", "BT_LOGOUT_ON");
    else
        btnLogin->SetPictureCode("BT_LOGIN", "BT_LOGIN_ON");
    btnLogin->setText(IsLogin() ? QStringLiteral("로그아웃") : QStringLiteral("로그인"));
    UpdateBosButtons();
    btnLogin->ApplySkin(SkinModuleHandle(gSession.SkinModule));
}

void TfMain::ApplySkinToWindow() {
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    for (TMainButton* button : findChildren<TMainButton*>())
        button->ApplySkin(skin);
}

void TfMain::ShowSecondPanelPage(int page) {
    // Page indexes outside the stack are ignored.
    if (page >= 0 && page < vkPageControl2->count())
        vkPageControl2->setCurrentIndex(page);
}

void TfMain::ApplyPanelLayout() {
    // Without a saved tab layout, the tabs keep their built positions. The registry flag and the
    // skin are still applied below.
    if (gSession.Settings && gSession.Settings->Has(kLayoutGroup2)) {
        std::vector<TPanelRow> rows = ReadPanelRows(*gSession.Settings, kLayoutGroup2);
        auto button = [this](const std::string& number) -> TMainButton* {
            for (TMainButton* b : TabButtons)
                if (b->objectName().toStdString() == "btn" + number)
                    return b;
            return nullptr;
        };
        bool first = true;
        // Each visible tab moves to its computed left edge. The first visible tab also gets the
        // red line, and its page is shown.
        for (const TTabPlacement& tab : LayoutTabButtons(rows, [&](const std::string& n) {
                 TMainButton* b = button(n);
                 return b ? b->width() : -1;
             })) {
            TMainButton* b = button(tab.Number);
            b->setVisible(tab.Visible);
            if (!tab.Visible)
                continue;
            b->move(tab.Left, b->y());
            if (first) {
                first = false;
                imgRedLine->setGeometry(b->x(), imgRedLine->y(), b->width(), imgRedLine->height());
                ShowSecondPanelPage(b->Tag());
            }
        }
    }
    // HXP_YN counts as on only when it is exactly "Y" after trimming: " Y " is on, while "y" or ""
    // is off.
    std::string hxp = RegReadString("SOFTWARE", "KWO", "HXP_YN", "");
    auto trimmed = QString::fromStdString(hxp).trimmed();
    gSession.HxpYNStored = trimmed == QLatin1String("Y");
    ApplySkinToWindow();
}

void TfMain::ShowSettings() {
    if (!gSession.Settings)
        return;
    // The layout is applied again only when the settings screen returns 1.
    int result = ShowOverBackdrop(this, [](QWidget* owner) -> QWidget* { return new TfSetting(*gSession.Settings, owner); });
    if (result == 1)
        ApplyPanelLayout();
}

void TfMain::NotReady() { ShowMessageBox("서비스 준비중 입니다."); }

// Shows the page over the window area below the title bar and swaps the account buttons for Home;
// CloseDockedForms reverses this.
void TfMain::DockPage(QWidget* page) {
    panHome->show();
    panMenus->hide();
    DockPanelWidget->show();
    DockPanelWidget->raise();
    page->setParent(DockPanelWidget);
    page->setGeometry(DockPanelWidget->rect());
    page->show();
}

void TfMain::ShowAccountForm(int tag) {
    HideWeatherDetail();
    // While the user is logged in, the login button logs out after a yes answer.
    if (tag == 3001 && IsLogin()) {
        if (AskMessageBox("안내", "로그아웃 하시겠습니까?", mbYes | mbNo) == mrYes && Logout)
            Logout(*this);
        return;
    }
    QWidget* page = nullptr;
    // Only tags 3001, 3005, 3006 and 3007 have account pages. Any other tag, or a factory that
    // returns no page, shows the not-ready message.
    if ((tag == 3001 || tag == 3005 || tag == 3006 || tag == 3007) && AccountPages)
        page = AccountPages(tag, false, DockPanelWidget);
    if (!page) {
        NotReady();
        return;
    }
    DockPage(page);
}

// Does nothing when already logged in. Otherwise the flag is passed to the page factory together
// with tag 3001.
void TfMain::ShowLogin(bool openPasswordChange) {
    if (IsLogin())
        return;
    QWidget* page = AccountPages ? AccountPages(3001, openPasswordChange, DockPanelWidget) : nullptr;
    if (!page) {
        NotReady();
        return;
    }
    DockPage(page);
}

void TfMain::CloseDockedForms() {
    if (DockPanelWidget) {
        const auto pages = DockPanelWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Every docked page is hidden and deleted, newest first.
        for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
            (*it)->hide();
            delete *it;
        }
        DockPanelWidget->lower();
        DockPanelWidget->hide();
    }
    panMenus->show();
    panHome->hide();
    UpdateLoginButton();
    // The pending action runs last, after the account buttons are back and the login state is
    // shown.
    State().RunPendingAction();
}

// CloseConfirmed is set here so that closeEvent does not ask the question again.
void TfMain::btnCloseClick() {
    if (!CoreValue.ConfirmClose())
        return;
    CloseConfirmed = true;
    close();
}

void TfMain::closeEvent(QCloseEvent* event) {
    // Closing from outside the close button (the desktop's close) asks the same question.
    if (!CloseConfirmed && !CoreValue.ConfirmClose()) {
        event->ignore();
        return;
    }
    CloseConfirmed = true;
    event->accept();
}

void TfMain::SetScreenFactory(const std::string& className, TScreenFactory factory) {
    // A later registration under the same name replaces the earlier one.
    Screens[className] = std::move(factory);
}

// Returns -1 when no factory is registered, 0 when the factory makes no screen, and the screen's
// result otherwise. fill runs on the new screen before it is shown.
int TfMain::OpenNamedScreen(const std::string& className, const std::function<void(QWidget&)>& fill,
                            const std::function<void(QWidget&)>& readOnOk) {
    auto it = Screens.find(className);
    if (it == Screens.end() || !it->second) {
        NotReady();
        return -1;
    }
    // The factory is copied, so it stays valid even if Screens changes while the screen runs.
    TScreenFactory factory = it->second;
    return ShowOverBackdrop(
        this,
        [&](QWidget* owner) {
            QWidget* screen = factory(owner);
            if (screen && fill)
                fill(*screen);
            return screen;
        },
        readOnOk);
}

// The name is not used, and the screen's result is dropped.
void TfMain::OpenScreen(const std::string&, const TScreenFactory& factory) { ShowOverBackdrop(this, factory); }

void TfMain::OpenMyInfo(bool askPasswordChange) {
    int result = OpenNamedScreen("TFMyInfo", [&](QWidget& screen) {
        // The member data and a 0/1 flag are passed as properties for the screen to read.
        screen.setProperty("MemberData", QString::fromStdString(PosData()));
        screen.setProperty("AskPasswordChange", askPasswordChange ? 1 : 0);
    });
    if (result == 1)
        UpdateLoginButton();
}

void TfMain::OpenPaymentMenu() {
    OpenNamedScreen("TfPaymentMenu",
                    [&](QWidget& screen) { screen.setProperty("PosData", QString::fromStdString(PosData())); });
}

void TfMain::OfferPartnerJoin() { OpenNamedScreen("TfJoinVelboBiz", {}); }

// Returns the chosen tag, or 0 when nothing was chosen. Menu 1021 uses the TfTaskSv4 chooser when
// that screen is registered; other menus use the sub-menu form.
int TfMain::ChooseSubMenu(const std::string& menuId) {
    int selected = 0;
    if (menuId == "1021" && Screens.count("TfTaskSv4")) {
        OpenNamedScreen("TfTaskSv4", {}, [&](QWidget& chooser) { selected = chooser.property("SelectedTag").toInt(); });
        return selected;
    }
    ShowOverBackdrop<TfSubMenu>(
        this, [](QWidget* owner) { return new TfSubMenu(owner); },
        [&](TfSubMenu& chooser) { selected = chooser.SelectedTag; });
    return selected;
}

void TfMain::HideWeatherDetail() {
    if (!WeatherPanelWidget)
        return;
    WeatherPanelWidget->hide();
    WeatherPanelWidget->lower();
}

void TfMain::ReloadWeather() {
    if (StartupLoads.Weather)
        StartupLoads.Weather(*this);
}

// Logs in again with the session's stored id and password, then refreshes the login button whether
// or not a Login callback is set.
void TfMain::Relogin() {
    if (Login)
        Login(*this, gSession.LoginId, gSession.LoginPassword);
    UpdateLoginButton();
}

void TfMain::ShowNoticeList() { OpenNamedScreen("TfNoticeList", {}); }

void TfMain::RestoreApp() {
    showNormal();
    raise();
    activateWindow();
}

void TfMain::RaisePluginWindow(const std::string& title) {
    // Plug-in windows belong to other processes; the desktop brings them forward when they ask.
    TShellCore::Log("plug-in " + title + " runs already");
}

void TfMain::SetWeather(const TWeatherView& view) {
    const std::string* values[8] = {&view.Area,     &view.Date, &view.Week,     &view.Temperature,
                                    &view.Humidity, &view.Wind, &view.Pressure, &view.Blow};
    for (int i = 0; i < 8; ++i)
        WeatherLabels[i]->setText(QString::fromStdString(*values[i]));
}

void TfMain::SetWeatherDetail(QWidget* detail) {
    // The previous detail view is deleted unless it is the same one passed again. A null detail
    // clears the view.
    if (WeatherDetailWidget && WeatherDetailWidget != detail)
        delete WeatherDetailWidget;
    WeatherDetailWidget = detail;
    // The view fills the weather detail panel, which exists only after the first showing.
    if (detail && WeatherPanelWidget) {
        detail->setParent(WeatherPanelWidget);
        detail->setGeometry(WeatherPanelWidget->rect());
        detail->show();
    }
}

void TfMain::SetNewsRows(const std::vector<TListRow>& rows) {
    NewsRows = rows;
    FillGrid(gridNews, rows);
}

void TfMain::SetNoticeRows(const std::vector<TListRow>& rows) {
    NoticeRows = rows;
    FillGrid(gridNotice, rows);
    // An empty notice list swaps the grid for the message panel.
    pnlNoNoticData->setVisible(rows.empty());
    gridNotice->setVisible(!rows.empty());
}

void TfMain::SetMemoRows(const std::vector<TListRow>& rows) {
    MemoRows = rows;
    FillGrid(gridMemo, rows);
}

void TfMain::OpenNewsItem(const std::string& id) {
    // Opens the viewer in news mode with the article's id; the viewer fetches the article itself
    // on its first show.
    ShowOverBackdrop<TfComomWeb>(
        this,
        [&](QWidget* owner) {
            auto* viewer = new TfComomWeb(owner);
            viewer->Mode = "1";
            viewer->NewsId = id;
            return viewer;
        },
        {});
}

} // namespace kwo
