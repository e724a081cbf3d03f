/*
 * Builds and runs the shell's frameless 1024×768 main window. It has a title bar, a weather panel,
 * a news / business / memo panel and a notice panel, plus a dock area where account pages replace
 * the side panels' view. showEvent calls FormShow once; FormShow runs the local start-up steps
 * (skin, menu buttons, memos, layout) and then waits. The first expose, or a one-second timer,
 * triggers RunStartupLoads, which runs the StartupLoads callbacks supplied from outside: weather,
 * news, notices, today's notices, automatic login and update check. Each step runs inside
 * RunStartupStep, so one step's exception only records its name. Menu tiles come from
 * State().MenuList(); they are tagged from 9000 and found again by that tag.
 */
#include "shell/mainwindow/uMain.h"

#include "shell/core/ScreenIds.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTableLine.h"
#include "controls/vkTabs.PageControl.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.Clock.h"
#include "library/Lib.Debug.h"
#include "library/Lib.JSON.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/KwoApplication.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uLogin.h"
#include "shell/mainwindow/uSetting.Model.h"
#include "shell/mainwindow/uSetting.h"
#include "shell/mainwindow/uSubMenu.h"
#include "shell/web/uComomWeb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariant>
#include <QWindow>

#include <optional>

namespace kwo {

namespace {

// A start-up load as a step of its own; a load nobody supplied does nothing.
std::function<void()> LoadStep(TfMain& main, const std::function<void(TfMain&)>& load) {
    // The load is captured by value, so the step keeps the callback it was given. The window is
    // captured by reference; the steps run right away inside RunStartupStep.
    return [&main, load] {
        if (load)
            load(main);
    };
}

// Menu tiles get tags 9000 + position. MenuButtons treats any button tagged above 8999 as a tile,
// while the account buttons use 3001–3004 and the news tabs use 0–2.
constexpr int kMenuTagBase = 9000;
// The word a picture button shows while the skin has no picture for it.
constexpr char kStandInCaption[] = "StandInCaption";
// The grids' colours as the form gives them: 15461355 (235, 235, 235) and 43690 (170, 170, 0).
constexpr TColor kGridBackground = 15461355;
constexpr TColor kGridFocusedText = 43690;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

// A panel of the window: its fill and a one-pixel border, when it has them, painted by itself.
// Style sheets would draw the same, but every widget under one is then polished and painted through
// the style-sheet style, which the window's first paint would wait for.
class TPanelFrame : public QFrame {
public:
    // An absent fill or border is simply not painted.
    TPanelFrame(QWidget* parent, std::optional<QColor> fill, std::optional<QColor> border)
        : QFrame(parent), FFill(fill), FBorder(border) {}

protected:
    // A panel with neither fill nor border paints nothing, and its parent's background shows
    // through. The border rectangle is shrunk by one pixel so its right and bottom edges stay
    // inside: a 316-wide panel has its border lines at x=0 and x=315.
    void paintEvent(QPaintEvent*) override {
        if (!FFill && !FBorder)
            return;
        QPainter canvas(this);
        if (FFill)
            canvas.fillRect(rect(), *FFill);
        if (FBorder) {
            canvas.setPen(*FBorder);
            canvas.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    std::optional<QColor> FFill;
    std::optional<QColor> FBorder;
};

QFrame* MakePanel(QWidget* parent, const char* name, const QRect& geometry, std::optional<QColor> fill = {},
                  std::optional<QColor> border = {}) {
    auto* panel = new TPanelFrame(parent, fill, border);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    return panel;
}

// The column count comes from the widths: the news and notice grids get one column of 314, the
// memo grid two. The Base colour equals the painted cell fill, so the space below the last row
// looks like the rows.
QTableWidget* MakeGrid(QWidget* parent, const char* name, const std::vector<int>& widths,
                       TMainGridPainter* painter) {
    auto* grid = new QTableWidget(0, static_cast<int>(widths.size()), parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(28);
    grid->setShowGrid(false);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFrameShape(QFrame::NoFrame);
    grid->setItemDelegate(painter);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Base, ToQColor(kGridBackground));
    grid->setPalette(pal);
    for (std::size_t i = 0; i < widths.size(); ++i)
        grid->setColumnWidth(static_cast<int>(i), widths[i]);
    return grid;
}

// setRowCount drops the old rows. The Extra text is written only into a grid that has a second
// column, so one-column grids ignore it.
void FillGrid(QTableWidget* grid, const std::vector<TfMain::TListRow>& rows) {
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[i].Text)));
        if (grid->columnCount() > 1)
            grid->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(rows[i].Extra)));
    }
}

// A page of a panel whose one child fills it.
TvkTabSheet* MakeSheet(TfMain* owner, TvkPageControl* pages, const char* name) {
    // The zero-margin vertical layout lets the single widget a caller later adds through
    // layout()->addWidget fill the whole page.
    auto* sheet = new TvkTabSheet(owner, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->setSpacing(0);
    return sheet;
}

TvkPageControl* MakePages(TfMain* owner, const char* name, const QRect& place) {
    auto* pages = new TvkPageControl(owner);
    pages->SetName(name);
    pages->SetBounds(place.x(), place.y(), place.width(), place.height());
    // A flat card in the panel header's line colour, not the raised frame of a tabbed page.
    pages->SetShowShadow(false);
    // The tab lines use the same colour as the header panels' border in MakeHeaderPanel, so each
    // header and its card share one line colour.
    pages->TabColors()->SetTabHighlight(RGB(0xDD, 0xE1, 0xE6));
    pages->TabColors()->SetTabShadow(RGB(0xDD, 0xE1, 0xE6));
    return pages;
}

} // namespace

// The text is inset 20 px on the left, 8 px on top and 4 px on the right: a 314-wide cell gives
// 290 px for the text before the ellipsis. The clip keeps the drawing inside the cell.
void PaintMainGridCell(QPainter& canvas, const QRect& cell, const QString& text, bool focused) {
    canvas.save();
    canvas.fillRect(cell, ToQColor(kGridBackground));
    canvas.setPen(focused ? ToQColor(kGridFocusedText) : QColor(Qt::black));
    const QRect textArea = cell.adjusted(20, 8, -4, 0);
    canvas.setClipRect(cell);
    // One line each: a longer title or memo ends in an ellipsis rather than in a cut syllable.
    const QString line = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    canvas.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    canvas.fontMetrics().elidedText(line, Qt::ElideRight, textArea.width()));
    canvas.restore();
}

void TMainGridPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Only the focus state changes the look: the focused cell's text is drawn in kGridFocusedText.
    PaintMainGridCell(*painter, option.rect, index.data(Qt::DisplayRole).toString(),
                      option.state.testFlag(QStyle::State_HasFocus));
}

TfMain::TfMain(TShellServices services, QWidget* parent)
    : TvkForm(nullptr, parent), CoreValue(*this, std::move(services)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    SetName("fMain");
    setWindowTitle(QStringLiteral("TULK"));
    // Every panel below is placed by absolute coordinates within this fixed 1024×768 size.
    setFixedSize(1024, 768);
    PendingAction() = paNone;
    BuildForm();

    // At the primary monitor's corner; a monitor no larger than the window gets it maximised.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->geometry();
        move(area.topLeft());
        // A 1024×768 monitor gets the window maximised; a 1280×1024 one does not.
        if (area.width() <= 1024 && area.height() <= 768)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    // These three loads run in the constructor, before FormShow's steps build the menu buttons and
    // apply the layout on first show.
    LoadLayoutSettings();
    LoadMetaData();
    CoreValue.LoadMenuFile();

    // The clock shows h:mm, so a ticking interval of one second shows a new minute within a second
    // of its start.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TfMain::UpdateClock);
    Timer1.start();
}

TfMain::~TfMain() {
    FreeMenuButtons();
}

// The pressed picture is the code plus "_ON": for example "BT_LOGIN" gives "BT_LOGIN_ON". The
// caption font is set only when a caption is passed.
TvkImgButton* TfMain::MakeButton(QWidget* parent, const char* name, const char* code, int tag,
                                 const QRect& place, const QString& caption) {
    auto* button = new TvkImgButton(this, parent);
    button->SetName(name);
    button->SetTag(tag);
    button->SetBounds(place.x(), place.y(), place.width(), place.height());
    button->ButtonImg()->SetImgEnabledCode(code);
    button->ButtonImg()->SetImgDownedCode(std::string(code) + "_ON");
    // Buttons the skin has no picture for show their caption on the panel they sit on.
    button->SetTransparent(true);
    if (!caption.isEmpty()) {
        button->Captions()->SetCaption(caption.toStdString());
        button->Captions()->SetHorizon(THorizon::thCenter);
        // In the window's Korean face and size, as the headers' labels beside them: the caption
        // default's Latin face would draw their Hangul through a fallback and be a second face to
        // load, and each further size is one more font set up before the first paint.
        button->Captions()->GetEnableFont()->SetName("맑은 고딕");
        button->Captions()->GetEnableFont()->SetSize(QApplication::font().pointSize());
    }
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

namespace {

// The side panels' headers.
QFrame* MakeHeaderPanel(QWidget* parent, const char* name, const QRect& geometry) {
    return MakePanel(parent, name, geometry, QColor(0xEE, 0xF1, 0xF5), QColor(0xDD, 0xE1, 0xE6));
}

} // namespace

// The grid painter is made before the panels because each grid takes it as its item delegate.
void TfMain::BuildForm() {
    FillBackground(this, QColor(0xF3, 0xF4, 0xF6));
    GridPainter = new TMainGridPainter(this);

    BuildTitleBar();
    BuildWeatherPanel();
    BuildNewsPanel();
    BuildNoticePanel();
}

// The title bar: logo, clock, version, the account buttons, home, minimise and close.
void TfMain::BuildTitleBar() {
    // The title bar is 64 px high. The dock area made in FormShow starts at y=64 with a height of
    // 704, and 64 + 704 = 768.
    Panel1 = MakePanel(this, "Panel1", QRect(0, 0, 1024, 64), QColor(0x1F, 0x2D, 0x3D));
    auto* Image11 = new TvkImage(this, Panel1);
    Image11->SetName("Image11");
    Image11->SetBounds(20, 9, 180, 46);
    Image11->Picture()->SetImageCode("BT_LOGO");
    // This label sits over the clock's place; FormShow hides it.
    lblDebug = MakeLabel(Panel1, "lblDebug", QStringLiteral("Debug 모드 입니다."), QRect(220, 20, 160, 24));
    auto* panTime = MakePanel(Panel1, "panTime", QRect(220, 8, 150, 48));
    auto* Image1 = new TvkImage(this, panTime);
    Image1->SetName("Image1");
    Image1->SetBounds(0, 0, 150, 48);
    lblExtDate = MakeLabel(panTime, "lblExtDate", {}, QRect(0, 14, 40, 24));
    lblTime = MakeLabel(panTime, "lblTime", {}, QRect(40, 6, 110, 36));
    QFont clock = lblTime->font();
    clock.setPointSize(20);
    clock.setBold(true);
    lblTime->setFont(clock);
    for (QLabel* l : {lblExtDate, lblTime})
        SetTextColour(l, Qt::white);
    auto* lblVer = MakeLabel(Panel1, "lblVer", QStringLiteral("2018.01.29_01"), QRect(380, 36, 100, 20));
    SetTextColour(lblVer, QColor(0x88, 0x99, 0xAA));
    // These widgets are watched so eventFilter can pass their events to TitleDrag and drag the
    // window. The buttons are not watched, so presses on them stay clicks.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel1, Image11, panTime, Image1, lblTime, lblExtDate})
        w->installEventFilter(this);

    // panHome overlaps the right part of panMenus. DockPage shows panHome and hides panMenus, and
    // CloseDockedForms does the reverse, so at most one of them is visible.
    panMenus = MakePanel(Panel1, "panMenus", QRect(536, 16, 380, 32));
    btnLogin = MakeButton(panMenus, "btnLogin", "BT_LOGIN", 3001, QRect(0, 0, 90, 32));
    auto* btnMyInfo = MakeButton(panMenus, "btnMyInfo", "BT_MYINFO", 3002, QRect(95, 0, 90, 32));
    auto* btnSetting = MakeButton(panMenus, "btnSetting", "BT_SETTING", 3003, QRect(190, 0, 90, 32));
    auto* btnPayment = MakeButton(panMenus, "btnPayment", "BT_PAYMENT", 3004, QRect(285, 0, 90, 32));
    SetStandInCaption(btnLogin, "로그인");
    SetStandInCaption(btnMyInfo, "내정보");
    SetStandInCaption(btnSetting, "환경설정");
    SetStandInCaption(btnPayment, "유료서비스");
    // The button passes its tag, 3001. ShowAccountForm reads 3001 as "log in" or "log out"
    // depending on IsLogin.
    btnLogin->OnClick = [this](TObject*) { ShowAccountForm(btnLogin->Tag()); };
    btnMyInfo->OnClick = [this](TObject*) { State().ShowMyInfo(false); };
    btnSetting->OnClick = [this](TObject*) { ShowSettings(); };
    btnPayment->OnClick = [this](TObject*) { State().ShowPaymentMenu(); };

    panHome = MakePanel(Panel1, "panHome", QRect(826, 16, 90, 32));
    auto* btnHome = MakeButton(panHome, "btnHome", "BT_HOME", 0, QRect(0, 0, 90, 32));
    SetStandInCaption(btnHome, "홈");
    // The pending action is cleared before CloseDockedForms, because that method ends with
    // State().RunPendingAction(); going home therefore finds paNone there.
    btnHome->OnClick = [this](TObject*) {
        PendingAction() = paNone;
        CloseDockedForms();
    };

    auto* penClose = MakePanel(Panel1, "penClose", QRect(930, 17, 80, 30));
    auto* btnMin = MakeButton(penClose, "btnMin", "BT_MIN", 0, QRect(8, 0, 30, 30));
    auto* btnClose = MakeButton(penClose, "btnClose", "BT_CLOSE", 0, QRect(44, 0, 30, 30));
    SetStandInCaption(btnMin, "_");
    SetStandInCaption(btnClose, "X");
    btnMin->OnClick = [this](TObject*) { showMinimized(); };
    btnClose->OnClick = [this](TObject*) { btnCloseClick(); };
}

// The weather panel: the header, then the weather page and the never-opened price table page.
void TfMain::BuildWeatherPanel() {
    auto* Panel2 = MakeHeaderPanel(this, "Panel2", QRect(688, 80, 316, 36));
    auto* btnWeather =
        MakeButton(Panel2, "btnWeather", "BT_WEATHER", 0, QRect(8, 4, 80, 28), QStringLiteral("날씨"));
    btnFram = MakeButton(Panel2, "btnFram", "BT_FRAM", 0, QRect(92, 4, 90, 28), QStringLiteral("농산물시세"));
    auto* btnStep1More =
        MakeButton(Panel2, "btnStep1More", "BT_MORE", 0, QRect(278, 4, 28, 28), QStringLiteral("+"));
    // Choosing the weather tab also reruns the weather load, if one was supplied.
    btnWeather->OnClick = [this](TObject*) {
        vkPageControl1->SetActivePageIndex(0);
        ReloadWeather();
    };
    btnFram->OnClick = [this](TObject*) { vkPageControl1->SetActivePageIndex(1); };
    // The detail view opens only after SetWeatherDetail has given it a widget; until then a
    // message is shown.
    btnStep1More->OnClick = [this](TObject*) {
        if (!WeatherDetailWidget) {
            ShowMessageBox("날씨 데이터를 가져오지 못했습니다. 잠시후 다시 실행 하여 주십시오.");
            return;
        }
        WeatherPanelWidget->show();
        WeatherPanelWidget->raise();
    };
    vkPageControl1 = MakePages(this, "vkPageControl1", QRect(688, 116, 316, 184));
    TvkTabSheet* TvkTabSheet1 = MakeSheet(this, vkPageControl1, "TvkTabSheet1");
    TvkTabSheet* TvkTabSheet2 = MakeSheet(this, vkPageControl1, "TvkTabSheet2");
    // This index order (0 area … 7 blow) is the order SetWeather writes and Weather reads back;
    // index 3 is the temperature, which gets the large font below.
    const char* weatherNames[8] = {"lblWeatherArea",        "lblWeatherDate",     "lblWeatherWeek",
                                   "lblWeatherTemperature", "lblWeatherHumidity", "lblWeatherWind",
                                   "lblWeatherPressure",    "lblWeatherBlow"};
    const QRect weatherPlaces[8] = {
        QRect(16, 10, 180, 22),  QRect(16, 34, 120, 20),   QRect(140, 34, 60, 20),  QRect(16, 60, 160, 54),
        QRect(16, 120, 140, 20), QRect(160, 120, 140, 20), QRect(16, 144, 140, 20), QRect(160, 144, 140, 20)};
    for (int i = 0; i < 8; ++i)
        WeatherLabels[i] = MakeLabel(TvkTabSheet1, weatherNames[i], {}, weatherPlaces[i]);
    QFont temperature = WeatherLabels[3]->font();
    temperature.setPointSize(26);
    temperature.setBold(true);
    WeatherLabels[3]->setFont(temperature);
    imgWearher = new TvkImage(this, TvkTabSheet1);
    imgWearher->SetName("imgWearher");
    imgWearher->SetBounds(200, 24, 100, 90);
    imgWearher->SetCenter(true);
    vkTableLine1 = new TvkTableLine(this, TvkTabSheet2);
    vkTableLine1->SetName("vkTableLine1");
    vkTableLine1->SetBounds(8, 8, 298, 160);
    // With the tabs hidden, pages change only through the header buttons.
    vkPageControl1->HideAllTabs();
    vkPageControl1->SetActivePageIndex(0);
}

// The news / business information / memo panel: the tab buttons with their marker, then the pages.
void TfMain::BuildNewsPanel() {
    auto* Panel3 = MakeHeaderPanel(this, "Panel3", QRect(688, 314, 316, 36));
    const char* tabNames[3] = {"btn21", "btn22", "btn23"};
    const char* tabCodes[3] = {"BT_NEWS", "BT_BIZINFO", "BT_MEMO"};
    const QString tabTexts[3] = {QStringLiteral("뉴스"), QStringLiteral("경영정보"),
                                 QStringLiteral("메모장")};
    // Each tab's tag equals its page's index in vkPageControl2 (0 news, 1 business, 2 memo).
    // ShowSecondPanelPage and ApplyPanelLayout rely on this.
    for (int i = 0; i < 3; ++i) {
        TvkImgButton* tab =
            MakeButton(Panel3, tabNames[i], tabCodes[i], i, QRect(16 + i * 80, 4, 78, 28), tabTexts[i]);
        TabButtons[i] = tab;
        // A click hides the no-news overlay, switches the page and moves the red line under the
        // clicked tab. Tab 0 also reruns the news load.
        tab->OnClick = [this, tab](TObject*) {
            pnlNoNewsData->hide();
            ShowSecondPanelPage(tab->Tag());
            imgRedLine->SetBounds(tab->x(), imgRedLine->y(), tab->width(), imgRedLine->height());
            if (tab->Tag() == 0 && StartupLoads.News)
                StartupLoads.News(*this);
        };
    }
    // A 1×1 red image stretched into a 3 px line at y=32, just inside the 36 px header. Its width
    // follows whichever tab was chosen last.
    imgRedLine = new TvkImage(this, Panel3);
    imgRedLine->SetName("imgRedLine");
    imgRedLine->SetBounds(16, 32, 78, 3);
    imgRedLine->SetStretch(true);
    QImage red(1, 1, QImage::Format_RGB32);
    red.fill(QColor(0xE5, 0x39, 0x35));
    imgRedLine->Picture()->GetImage()->SetImage(red);
    auto* btnStep2More =
        MakeButton(Panel3, "btnStep2More", "BT_MORE", 0, QRect(278, 4, 28, 28), QStringLiteral("+"));
    // The action depends on the page shown. News opens the news list. Memo opens the memo screen
    // and reloads the memos when that screen returns 1. The business page does nothing.
    btnStep2More->OnClick = [this](TObject*) {
        int page = SecondPanelPage();
        if (page == 0)
            ShowScreen(kNewsListScreen);
        else if (page == 2 && ShowScreen(kMemoScreen) == 1 && StartupLoads.Memos)
            StartupLoads.Memos(*this);
    };
    vkPageControl2 = MakePages(this, "vkPageControl2", QRect(688, 350, 316, 174));
    TvkTabSheet* newsPage = MakeSheet(this, vkPageControl2, "TvkTabSheet3");
    TvkTabSheet* bizPage = MakeSheet(this, vkPageControl2, "TvkTabSheet4");
    // MemoPage is kept so that ShowSecondPanelPage can recognise it and make its grid only when it
    // is first shown.
    MemoPage = MakeSheet(this, vkPageControl2, "TvkTabSheet5");
    gridNews = MakeGrid(newsPage, "gridNews", {314}, GridPainter);
    newsPage->layout()->addWidget(gridNews);
    auto* Panel5 = new QLabel(QStringLiteral("서비스 준비중입니다."), bizPage);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setAlignment(Qt::AlignCenter);
    bizPage->layout()->addWidget(Panel5);
    vkPageControl2->HideAllTabs();
    vkPageControl2->SetActivePageIndex(0);
    // The overlay belongs to the window, not to a page, and has exactly vkPageControl2's
    // rectangle, so showing it covers all three pages.
    pnlNoNewsData = MakeLabel(this, "pnlNoNewsData", {}, QRect(688, 350, 316, 174));
    pnlNoNewsData->setAutoFillBackground(true);
    auto* lblNoData = MakeLabel(pnlNoNewsData, "lblNoData", QStringLiteral("뉴스를 가져오지 못하였습니다."),
                                QRect(0, 0, 316, 174));
    lblNoData->setAlignment(Qt::AlignCenter);
    pnlNoNewsData->hide();
    // Clicked rows are checked against NewsRows, the vector SetNewsRows also fills the grid from.
    connect(gridNews, &QTableWidget::cellClicked, this, [this](int row, int) {
        // The "no news" row carries no id: there is no item to open.
        if (row >= 0 && row < static_cast<int>(NewsRows.size()) && !NewsRows[row].Id.empty())
            OpenNewsItem(NewsRows[row].Id);
    });
}

// The notice panel.
void TfMain::BuildNoticePanel() {
    const QColor headerText(0x33, 0x3d, 0x4a);
    auto* Panel4 = MakeHeaderPanel(this, "Panel4", QRect(688, 536, 316, 36));
    auto* lblNotice = MakeLabel(Panel4, "lblNotice", QStringLiteral("공지사항"), QRect(16, 4, 120, 28));
    SetTextColour(lblNotice, headerText);
    QFont bold = lblNotice->font();
    bold.setBold(true);
    lblNotice->setFont(bold);
    // Pictured by the skin: the arrow character is in no Korean face, and drawing it would load a
    // fallback font in the middle of the first paint.
    auto* btnNoticeReLoad = MakeButton(Panel4, "btnNoticeReLoad", "BT_RELOAD", 0, QRect(244, 4, 28, 28));
    // The arrow is stored only as the caption shown while the button has no picture;
    // ShowStandInCaptions decides whether it appears.
    SetStandInCaption(btnNoticeReLoad, "↻");
    auto* btnNotice =
        MakeButton(Panel4, "btnNotice", "BT_MORE", 0, QRect(278, 4, 28, 28), QStringLiteral("+"));
    // After the start's today's notices have run, TodayNoticesPending is false, so a reload from
    // here only refreshes the list.
    btnNoticeReLoad->OnClick = [this](TObject*) {
        if (StartupLoads.Notices)
            StartupLoads.Notices(*this);
    };
    btnNotice->OnClick = [this](TObject*) { ShowNoticeList(); };
    vkPageControl3 = MakePages(this, "vkPageControl3", QRect(688, 572, 316, 174));
    TvkTabSheet* noticePage = MakeSheet(this, vkPageControl3, "TvkTabSheet6");
    gridNotice = MakeGrid(noticePage, "gridNotice", {314}, GridPainter);
    noticePage->layout()->addWidget(gridNotice);
    // The label shares the page's layout with the grid, and SetNoticeRows shows exactly one of the
    // two.
    pnlNoNoticData =
        MakeLabel(noticePage, "pnlNoNoticData",
                  QStringLiteral("공지사항 가져오지 못하였습니다. 잠시후 다시 시도하여 주십시오."),
                  QRect(0, 0, 316, 174));
    pnlNoNoticData->setWordWrap(true);
    pnlNoNoticData->setAlignment(Qt::AlignCenter);
    noticePage->layout()->addWidget(pnlNoNoticData);
    pnlNoNoticData->hide(); // the notices are loaded after the first paint: no failure to show yet
    vkPageControl3->HideAllTabs();
    vkPageControl3->SetActivePageIndex(0);
    connect(gridNotice, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(NoticeRows.size()) && OnNoticeRow)
            OnNoticeRow(*this, NoticeRows[row]);
    });
}

// Two kinds of event are handled here: the native window's expose, which starts the loads, and the
// watched title-bar widgets' events, which go to TitleDrag.
bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    // The first expose paints the window; the loads start once that painting is done.
    // Every other event of the window itself (each press, wherever it lands) goes on to the
    // widgets: the window is watched for its exposure only, not as part of the title bar.
    if (watched == windowHandle()) {
        // The zero-delay timer lets the expose painting finish first. LoadsPending makes only the
        // first of these exposes, or of the fallback timer, start the loads.
        if (event->type() == QEvent::Expose && LoadsPending && windowHandle()->isExposed())
            QTimer::singleShot(0, this, &TfMain::RunStartupLoads);
        return false;
    }
    // The title bar moves the borderless window.
    if (TitleDrag.Handle(this, event))
        return true;
    // Events TitleDrag does not take get the default filtering.
    return QWidget::eventFilter(watched, event);
}

// FormShow runs on the first showing only. Later shows, such as after a restore from minimised,
// build nothing again.
void TfMain::showEvent(QShowEvent* event) {
    TvkForm::showEvent(event);
    if (Shown)
        return;
    Shown = true;
    FormShow();
}

// Only std::exception and its kinds are caught. The failed step's name goes into
// FailedStartupSteps, which RunStartupLoads counts to tell whether the notices step failed.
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

    // The dock area covers everything below the title bar. It starts hidden and lowered so the
    // side panels stay on top until DockPage raises it.
    DockPanelWidget = new QWidget(this);
    DockPanelWidget->setObjectName(QStringLiteral("DockPanel"));
    DockPanelWidget->setGeometry(0, 64, 1024, 704);
    DockPanelWidget->setAutoFillBackground(true);
    DockPanelWidget->hide();
    DockPanelWidget->lower();
    // The weather detail area runs from the news header's top (y 314) to the notice pages' bottom
    // (572 + 174 = 746), which gives the height of 432.
    WeatherPanelWidget = new QWidget(this);
    WeatherPanelWidget->setObjectName(QStringLiteral("WeatherPanel"));
    WeatherPanelWidget->setGeometry(688, 314, 316, 432);
    WeatherPanelWidget->hide();
    WeatherPanelWidget->lower();

    auto load = [this](const std::function<void(TfMain&)>& f) { return LoadStep(*this, f); };
    // The skin is loaded only when no earlier code has set SkinModule.
    RunStartupStep("skin", [] {
        if (!gSession.SkinModule)
            gSession.SkinModule = LoadSkinModule(gSession.SkinsDir + "MainRes.skn");
    });
    // The menu tiles are built before the skin pass, so ApplySkinToWindow reaches their pictures
    // and sets their captions.
    RunStartupStep("menus", [this] { BuildMenuButtons(); });
    RunStartupStep("apply skin", [this] { ApplySkinToWindow(); });
    RunStartupStep("memos", load(StartupLoads.Memos));
    RunStartupStep("layout", [this] { ApplyPanelLayout(); });
    // A failure to open the window handles is only logged; it is not counted in
    // FailedStartupSteps.
    RunStartupStep("handles", [this] {
        std::string error;
        if (!CoreValue.OpenWindowHandles(&error))
            TShellCore::Log("window handles unavailable: " + error);
    });
    btnFram->hide();
    lblDebug->hide();
    // This step runs after the menu step, because it looks up tiles 1022 and 1021 by name.
    RunStartupStep("back-office buttons", [this] { UpdateBosButtons(); });

    // The loads that may wait on a server start once the window has been painted, so the user
    // sees it at once. Should the platform never report it exposed, they start a moment later.
    LoadsPending = true;
    if (QWindow* handle = windowHandle())
        handle->installEventFilter(this);
    QTimer::singleShot(1000, this, &TfMain::RunStartupLoads);
}

void TfMain::RunStartupLoads() {
    if (!LoadsPending)
        return;
    LoadsPending = false;
    LoadsStarted = true;
    // What was painted reaches the screen before anything here can take time.
    QGuiApplication::sync();
    auto load = [this](const std::function<void(TfMain&)>& f) { return LoadStep(*this, f); };
    RunStartupStep("weather", load(StartupLoads.Weather));
    RunStartupStep("news", load(StartupLoads.News));
    // Today's notices pop up from the notices' first rows, whenever they come.
    const std::size_t failedBefore = FailedStartupSteps.size();
    TodayNoticesPending = true;
    RunStartupStep("notices", load(StartupLoads.Notices));
    if (TodayNoticesPending && (!StartupLoads.Notices || FailedStartupSteps.size() != failedBefore))
        RunTodayNotices();
    // The automatic login runs after the panels' loads, and the update check runs last.
    RunStartupStep("automatic login", load(StartupLoads.AutoLogin));
    RunStartupStep("update check", load(StartupLoads.UpdateCheck));
}

void TfMain::RunTodayNotices() {
    if (!TodayNoticesPending)
        return;
    // Both flags are cleared before the call, so today's notices run at most once for each time
    // they are made pending.
    TodayNoticesPending = TodayNoticesQueued = false;
    if (StartupLoads.TodayNotices)
        RunStartupStep("today's notices", [this] { StartupLoads.TodayNotices(*this); });
}

// The morning or afternoon word goes in the small label and the 12-hour time in the large one:
// 13:05 shows the afternoon text and "1:05".
void TfMain::UpdateClock() {
    const TLocalTime local = LocalNow();
    const QTime now(local.Hour, local.Minute, local.Second);
    QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    lblExtDate->setText(now.hour() < 12 ? korean.amText() : korean.pmText());
    lblTime->setText(korean.toString(now, QStringLiteral("h:mm")));
}

// The old tiles are freed first, so calling this again rebuilds the tiles rather than adding to
// them.
void TfMain::BuildMenuButtons() {
    FreeMenuButtons();
    const auto& list = State().MenuList();
    if (!list)
        return;
    for (int i = 0; i < list->Length(); ++i) {
        const JsonValue& item = list->Json().at(static_cast<std::size_t>(i));
        if (!item.is_object())
            continue;
        TJSONObject entry = TJSONObject::FromJson(item);
        std::string id = entry.OptString("menuID");
        std::string img = entry.OptString("img");
        auto* button = new TvkImgButton(this, this);
        button->SetName("bt_" + id);
        // The tag uses the entry's position in the list, counting skipped non-object entries too.
        // The click handler subtracts 9000 to reach the same entry: the third entry gets 9002,
        // which maps back to index 2.
        button->SetTag(kMenuTagBase + i);
        // The tile's size until its picture gives it its own.
        button->SetBounds(entry.OptInt("x"), entry.OptInt("y"), 150, 150);
        SetStandInCaption(button, id);
        button->ButtonImg()->SetImgEnabledCode(img);
        // An entry whose img is "M01" gets "M01_on" as its pressed picture.
        button->ButtonImg()->SetImgDownedCode(img + "_on");
        button->SetTransparent(true);
        button->setFocusPolicy(Qt::NoFocus);
        // Tiles 1022 and 1015 start hidden; UpdateBosButtons may show 1022 later.
        if (id == "1022" || id == "1015")
            button->hide();
        else
            button->show();
        // The list is read again at click time. An index beyond a list that has since shrunk does
        // nothing.
        button->OnClick = [this, button](TObject*) {
            const auto& menus = State().MenuList();
            int index = button->Tag() - kMenuTagBase;
            if (!menus || index < 0 || index >= menus->Length())
                return;
            State().MenuClick(TJSONObject::FromJson(menus->Json().at(static_cast<std::size_t>(index))));
        };
    }
}

void TfMain::FreeMenuButtons() {
    for (TvkImgButton* button : MenuButtons())
        delete button;
}

// The window's components are scanned, and every image button tagged above 8999 counts, whatever
// made it.
std::vector<TvkImgButton*> TfMain::MenuButtons() const {
    std::vector<TvkImgButton*> buttons;
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TvkImgButton*>(Components(i)); b && b->Tag() > 8999)
            buttons.push_back(b);
    return buttons;
}

// Names are compared with SameText. The first match wins, and nullptr comes back when no tile has
// that id.
TvkImgButton* TfMain::MenuButton(const std::string& menuId) const {
    for (TvkImgButton* b : MenuButtons())
        if (SameText(b->Name(), "bt_" + menuId))
            return b;
    return nullptr;
}

// Back office is on when either session flag is set. Then tile 1022 shows and is raised above the
// others, and tile 1021 shows only when back office is off. A tile that does not exist is skipped.
void TfMain::UpdateBosButtons() {
    bool backOffice = gSession.HxpYN || gSession.HxpYNStored;
    if (TvkImgButton* bos = MenuButton("1022")) {
        bos->setVisible(backOffice);
        if (backOffice)
            bos->raise();
    }
    if (TvkImgButton* partner = MenuButton("1021"))
        partner->setVisible(!backOffice);
}

// Only this button's pictures are refreshed. ShowStandInCaptions then decides between picture and
// caption for the new code.
void TfMain::UpdateLoginButton() {
    const char* code = IsLogin() ? "BT_LOGOUT" : "BT_LOGIN";
    btnLogin->ButtonImg()->SetImgEnabledCode(code);
    btnLogin->ButtonImg()->SetImgDownedCode(std::string(code) + "_ON");
    SetStandInCaption(btnLogin, IsLogin() ? "로그아웃" : "로그인");
    UpdateBosButtons();
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    btnLogin->RefreshSkin(nullptr, skin, skin, nullptr);
    ShowStandInCaptions();
}

void TfMain::ApplySkinToWindow() {
    // Texts and pictures only: the window's fonts and colours stay as the form sets them.
    HMODULE skin = SkinModuleHandle(gSession.SkinModule);
    ApplySkin(this, nullptr, skin, skin, nullptr);
    ShowStandInCaptions();
}

// The caption is kept as a dynamic property on the button and read back by ShowStandInCaptions.
void TfMain::SetStandInCaption(TvkImgButton* button, const std::string& caption) {
    button->setProperty(kStandInCaption, QString::fromStdString(caption));
}

// Only buttons carrying the caption property are touched. A button with a picture loses its
// caption and is flat and transparent; one without a picture shows the caption on a raised, opaque
// face.
void TfMain::ShowStandInCaptions() {
    // The skin draws these buttons' words into their pictures. Without a skin (a missing or
    // damaged MainRes.skn) they would be blank, so a plain raised face with the word stands in
    // until a picture comes.
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* button = dynamic_cast<TvkImgButton*>(Components(i));
        if (!button)
            continue;
        const QString caption = button->property(kStandInCaption).toString();
        if (caption.isEmpty())
            continue;
        const bool pictured = !button->ButtonImg()->GetImgEnabled()->Empty();
        button->Captions()->SetCaption(pictured ? std::string() : caption.toStdString());
        button->Captions()->SetHorizon(THorizon::thCenter);
        button->SetButtonStyle(pictured ? TButtonStyle::bsFlat : TButtonStyle::bsNomal);
        button->SetTransparent(pictured);
    }
}

// A page index out of range is ignored. The memo grid is made before its page becomes the active
// one.
void TfMain::ShowSecondPanelPage(int page) {
    if (page < 0 || page >= vkPageControl2->PageCount())
        return;
    if (vkPageControl2->GetPage(page) == MemoPage)
        MakeMemoGrid();
    vkPageControl2->SetActivePageIndex(page);
}

// The memo page is hidden behind the news at the start: its grid is made when the page is first
// shown, not on the way to the first paint.
void TfMain::MakeMemoGrid() {
    if (gridMemo)
        return;
    // The second column holds the no-memo row's mark, outside the panel's width.
    gridMemo = MakeGrid(MemoPage, "gridMemo", {314, 64}, GridPainter);
    MemoPage->layout()->addWidget(gridMemo);
    connect(gridMemo, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(MemoRows.size()) && OnMemoRow)
            OnMemoRow(*this, MemoRows[row]);
    });
    // The grid is filled from rows SetMemoRows may have stored before the grid existed.
    FillGrid(gridMemo, MemoRows);
}

int TfMain::SecondPanelPage() const {
    return vkPageControl2->ActivePageIndex();
}

// The settings' layout rows set each tab's visibility and left edge. The first visible tab gets
// the red line and becomes the shown page.
void TfMain::ApplyPanelLayout() {
    if (gSession.Settings && gSession.Settings->Has(kLayoutGroup2)) {
        std::vector<TPanelRow> rows = ReadPanelRows(*gSession.Settings, kLayoutGroup2);
        auto button = [this](const std::string& number) -> TvkImgButton* {
            for (TvkImgButton* b : TabButtons)
                if (b->Name() == "btn" + number)
                    return b;
            return nullptr;
        };
        bool first = true;
        for (const TTabPlacement& tab : LayoutTabButtons(rows, [&](const std::string& n) {
                 TvkImgButton* b = button(n);
                 return b ? b->width() : -1;
             })) {
            TvkImgButton* b = button(tab.Number);
            b->setVisible(tab.Visible);
            if (!tab.Visible)
                continue;
            b->SetLeft(tab.Left);
            if (first) {
                first = false;
                imgRedLine->SetBounds(b->x(), imgRedLine->y(), b->width(), imgRedLine->height());
                ShowSecondPanelPage(b->Tag());
            }
        }
    }
    // The registry value is trimmed before comparing, so " Y " counts as yes and "y" does not.
    std::string hxp = RegReadString("SOFTWARE", "KWO", "HXP_YN", "");
    auto trimmed = QString::fromStdString(hxp).trimmed();
    gSession.HxpYNStored = trimmed == QLatin1String("Y");
    // The skin is applied again after the layout, so the pictures and captions match the buttons
    // as placed.
    ApplySkinToWindow();
}

void TfMain::ShowSettings() {
    if (!gSession.Settings)
        return;
    int result = ShowOverBackdrop(
        this, [](QWidget* owner) -> QWidget* { return new TfSetting(*gSession.Settings, owner); });
    // Only a dialog result of 1 re-reads the layout.
    if (result == 1)
        ApplyPanelLayout();
}

void TfMain::NotReady() {
    ShowMessageBox("서비스 준비중 입니다.");
}

// The side panels' menu row gives way to the home button. The page is reparented into the raised
// dock area and sized to fill it.
void TfMain::DockPage(QWidget* page) {
    panHome->show();
    panMenus->hide();
    DockPanelWidget->show();
    DockPanelWidget->raise();
    page->setParent(DockPanelWidget);
    page->setGeometry(DockPanelWidget->rect());
    page->show();
}

// The weather detail is hidden first. When 3001 is clicked while logged in, Logout runs only after
// a yes and only if a handler is set. Tags 3001, 3005, 3006 and 3007 ask AccountPages for a page.
// Any other tag, or no page, shows the not-ready message.
void TfMain::ShowAccountForm(int tag) {
    HideWeatherDetail();
    if (tag == 3001 && IsLogin()) {
        if (AskMessageBox("안내", "로그아웃 하시겠습니까?", mbYes | mbNo) == mrYes && Logout)
            Logout(*this);
        return;
    }
    QWidget* page = nullptr;
    if ((tag == 3001 || tag == 3005 || tag == 3006 || tag == 3007) && AccountPages)
        page = AccountPages(tag, false, DockPanelWidget);
    if (!page) {
        NotReady();
        return;
    }
    DockPage(page);
}

// This does nothing while logged in. Unlike a login-button click, it can ask for the password
// change to open.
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

// The dock area's direct children are deleted, last first. The login button is refreshed because a
// docked page may have changed the login, and the pending action runs last.
void TfMain::CloseDockedForms() {
    if (DockPanelWidget) {
        const auto pages = DockPanelWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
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
    State().RunPendingAction();
}

// CloseConfirmed stops closeEvent from asking the same question a second time.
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
    TvkForm::closeEvent(event);
}

void TfMain::SetScreenFactory(const std::string& className, TScreenFactory factory) {
    RegisterScreenClass(className, std::move(factory));
}

// An unregistered class name gives the not-ready message and kScreenMissing. Otherwise `fill` runs
// on the new screen before it is shown, and `readOnOk` is passed on to the backdrop.
int TfMain::OpenNamedScreen(const std::string& className, const std::function<void(QWidget&)>& fill,
                            const std::function<void(QWidget&)>& readOnOk) {
    TScreenFactory factory;
    try {
        factory = FindScreenClass(className);
    } catch (const EClassNotFound&) {
        NotReady();
        return kScreenMissing;
    }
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

void TfMain::OpenScreen(const std::string&, const TScreenFactory& factory) {
    ShowOverBackdrop(this, factory);
}

void TfMain::OpenMyInfo(bool askPasswordChange) {
    const int result = ShowScreen(kMyInfoScreen, {PosData(), askPasswordChange, &State()});
    // A result of 1 refreshes the login button, the back-office tiles and the captions.
    if (result == 1)
        UpdateLoginButton();
}

void TfMain::OpenPaymentMenu() {
    ShowScreen(kPaymentMenuScreen, {PosData()});
}

void TfMain::OfferPartnerJoin() {
    RunPartnerJoinOffer(*this);
}

// Menu 1021, when its screen class is registered, uses that screen and its SelectedTag after a
// result of 1. Every other menu uses TfSubMenu with the pictures of entries after the second. The
// result stays 0 unless a chooser's tag is read.
int TfMain::ChooseSubMenu(const std::string& menuId) {
    int selected = 0;
    if (menuId == "1021" && IsScreenClassRegistered(kTaskSv4Screen.ClassName)) {
        TSubMenuResult chosen;
        if (ShowScreen(kTaskSv4Screen, {}, &chosen) == 1)
            selected = chosen.SelectedTag;
        return selected;
    }
    // Sub-entries after the second are offered beside the first choice, by their pictures.
    const std::vector<std::string> morePictures = State().SubMenuPictures(menuId, 2);
    ShowOverBackdrop<TfSubMenu>(
        this, [&morePictures](QWidget* owner) { return new TfSubMenu(owner, morePictures); },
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

// The login reuses the session's stored id and password. The button is refreshed whether or not a
// login handler is set.
void TfMain::Relogin() {
    if (Login)
        Login(*this, gSession.LoginId, gSession.LoginPassword);
    UpdateLoginButton();
}

// The message is handled later on the event loop. The QPointer skips it if the window has been
// destroyed by then, and exceptions from the handler go to a message box.
void TfMain::PostWindowMessage(std::uint32_t msg) {
    QPointer<TfMain> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, msg] {
            if (self)
                CatchToMessageBox([&] { self->State().HandleWindowMessage({msg, 0, 0}); });
        },
        Qt::QueuedConnection);
}

void TfMain::ShowNoticeList() {
    // The advice list is the merchant's: USER_ID of the merchant data, none without it.
    TNoticeListArgs args;
    // Without merchant data, as after a logout, UserId keeps its default.
    if (!PosData().empty())
        args.UserId = TJSONObject(PosData()).GetString("USER_ID");
    ShowScreen(kNoticeListScreen, args);
}

void TfMain::RestoreApp() {
    showNormal();
    raise();
    activateWindow();
}

void TfMain::RaisePluginWindow(const std::string& title) {
    // Plug-in windows belong to other processes; the desktop brings them forward when they ask.
    TShellCore::Log("plug-in " + title + " runs already");
}

// The values are written in the same order as the labels were built in BuildWeatherPanel.
void TfMain::SetWeather(const TWeatherView& view) {
    const std::string* values[8] = {&view.Area,     &view.Date, &view.Week,     &view.Temperature,
                                    &view.Humidity, &view.Wind, &view.Pressure, &view.Blow};
    for (int i = 0; i < 8; ++i)
        WeatherLabels[i]->setText(QString::fromStdString(*values[i]));
}

TfMain::TWeatherView TfMain::Weather() const {
    auto text = [this](int i) { return WeatherLabels[i]->text().toStdString(); };
    return {text(0), text(1), text(2), text(3), text(4), text(5), text(6), text(7)};
}

// The skin is applied to this one image, and update() repaints it with the new code's picture.
void TfMain::SetWeatherPicture(const std::string& code, HMODULE skin) {
    imgWearher->Picture()->SetImageCode(code);
    imgWearher->ApplySkin(nullptr, skin, skin, nullptr);
    imgWearher->update();
}

// A different previous detail is deleted; passing the same widget keeps it. Passing null deletes
// the old one and makes the + button show its message again. Before FormShow has made the detail
// area, the widget is stored but not placed.
void TfMain::SetWeatherDetail(QWidget* detail) {
    if (WeatherDetailWidget && WeatherDetailWidget != detail)
        delete WeatherDetailWidget;
    WeatherDetailWidget = detail;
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

// An empty list shows the no-notice label instead of the grid. TodayNoticesQueued stops rows that
// arrive twice before the timer fires from queueing today's notices a second time.
void TfMain::SetNoticeRows(const std::vector<TListRow>& rows) {
    NoticeRows = rows;
    FillGrid(gridNotice, rows);
    pnlNoNoticData->setVisible(rows.empty());
    gridNotice->setVisible(!rows.empty());
    // The first rows after the start bring today's notices; they open after this call returns.
    if (TodayNoticesPending && !TodayNoticesQueued) {
        TodayNoticesQueued = true;
        QTimer::singleShot(0, this, &TfMain::RunTodayNotices);
    }
}

// The rows are kept even while the memo grid does not exist yet; MakeMemoGrid fills from them
// later.
void TfMain::SetMemoRows(const std::vector<TListRow>& rows) {
    MemoRows = rows;
    if (gridMemo)
        FillGrid(gridMemo, rows);
}

// The viewer is set to mode "1" with the news id, and nothing is read back when it closes.
void TfMain::OpenNewsItem(const std::string& id) {
    ShowOverBackdrop<TfComomWeb>(this,
                                 [&](QWidget* owner) {
                                     auto* viewer = new TfComomWeb(owner);
                                     viewer->Mode = "1";
                                     viewer->NewsId = id;
                                     return viewer;
                                 },
                                 {});
}

} // namespace kwo
