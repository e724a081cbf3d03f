/*
 * Builds the weather detail panel and fills it from the main window's last reply. The constructor
 * lays out the comment memo with its two scroll arrows, two pages of four forecast slots and two
 * day cards, keeping each label in the indexed arrays. FillForecast reads the Ampm slots into both
 * pages, picks the page and the two Daily entries from the hour, and then applies the skin
 * pictures. WeatherSkin opens the skin module on first use and stores it in the session.
 * SetWeatherIcon and ShowWeatherForecast link the main window to this panel.
 */
#include "shell/mainwindow/uWeatherConfig.h"

#include "controls/vkFormBuilders.h"

#include "controls/ResourceLib.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "controls/vkVCLUtils.h"
#include "library/Lib.Clock.h"
#include "library/Lib.MemTable.h"
#include "library/Session.h"
#include "shell/core/ScreenIds.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMemoDetail.h"
#include "shell/mainwindow/uWeatherCity.h"
#include "shell/mainwindow/uWeatherRules.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <ctime>
#include <optional>

namespace kwo {

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QRect& place, int pixels, bool bold,
                  Qt::Alignment align = Qt::AlignCenter, const QColor& colour = QColor(0x33, 0x33, 0x33)) {
    // The shared label maker sets font size and weight; alignment and colour are added here, so
    // every slot label has the same defaults unless a caller overrides them.
    QLabel* label = MakeFormLabel(parent, name, place, pixels, bold);
    label->setAlignment(align);
    SetTextColour(label, colour);
    return label;
}

TvkImage* MakeIcon(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place) {
    auto* image = new TvkImage(owner, parent);
    image->SetName(name);
    image->SetBounds(place.x(), place.y(), place.width(), place.height());
    // The icon pictures are drawn larger than the slots: scaled down, never distorted.
    image->SetStretch(true);
    image->SetProportional(true);
    image->SetCenter(true);
    return image;
}

TvkImage* MakeBackground(TComponent* owner, QWidget* parent, const std::string& name, const QRect& place,
                         const std::string& code) {
    auto* image = new TvkImage(owner, parent);
    image->SetName(name);
    image->SetBounds(place.x(), place.y(), place.width(), place.height());
    image->SetStretch(true);
    image->Picture()->SetImageCode(code);
    return image;
}

int LocalHour() {
    return LocalNow().Hour;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

HMODULE WeatherSkin() {
    // The skin module opens at most once a session: a module already stored is reused, and an
    // empty skins folder skips the open.
    if (!gSession.SkinModule && !gSession.SkinsDir.empty())
        gSession.SkinModule = LoadSkinModule(gSession.SkinsDir + "MainRes.skn");
    return SkinModuleHandle(gSession.SkinModule);
}

TfWeatherConfig::TfWeatherConfig(TfMain* AMain, QWidget* AParent) : TvkForm(nullptr, AParent), Main(AMain) {
    TLoadingScope loading(this);
    setObjectName(QStringLiteral("fWeatherConfig"));
    // Without a parent the panel is its own frameless top-level window; with one it is drawn
    // inside that parent.
    if (!AParent)
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    resize(320, 432);
    FillBackground(this, Qt::white);
    // FillForecast calls this unless a test has replaced it.
    CurrentHour = LocalHour;

    MakeBackground(this, this, "imgBack", QRect(0, 0, 320, 432), "weather_detail_bg");
    btnClose = MakePictureButton(this, this, "btnClose", QRect(282, 7, 30, 30), "header_close");

    memDetail = MakeMemo(this, QStringLiteral("memDetail"), QRect(12, 52, 268, 62), 12);
    memDetail->setReadOnly(true);
    memDetail->setFrameShape(QFrame::NoFrame);
    // The two arrow buttons scroll the comment; a scroll bar would not fit beside them.
    memDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memDetail->setFocusPolicy(Qt::NoFocus);
    btnUpScroll = MakePictureButton(this, this, "btnUpScroll", QRect(290, 56, 16, 16), "btn_up");
    btnDownScroll = MakePictureButton(this, this, "btnDownScroll", QRect(290, 94, 16, 16), "btn_down");

    pgcWeather = new TvkPageControl(this, this);
    pgcWeather->SetName("pgcWeather");
    pgcWeather->SetBounds(8, 124, 304, 146);
    TvkTabSheet* pages[2];
    for (int p = 0; p < 2; ++p) {
        pages[p] = new TvkTabSheet(this, pgcWeather);
        pages[p]->SetName(p == 0 ? "TabSheet1" : "TabSheet2");
        pages[p]->BGColor()->SetColor(clWhite);
    }
    pgcWeather->HideAllTabs();
    // The two heading sets differ only in where the half-days start; both pages show the same four
    // slots.
    static const char* const morningFirst[4] = {"오늘 오전", "오늘 오후", "내일 오전", "내일 오후"};
    static const char* const afternoonFirst[4] = {"오늘 오후", "내일 오전", "내일 오후", "모레 오전"};
    // Page 0 takes array indices 0-3 with names "1" to "4", and page 1 indices 4-7 with names "11"
    // to "14".
    BuildSlots(pages[0], 0, morningFirst);
    BuildSlots(pages[1], 4, afternoonFirst);

    BuildDayCard(0, 8);
    // The cards span 8 to 156 and 164 to 312 of the 320-pixel width.
    BuildDayCard(1, 164);

    btnCity = MakePictureButton(this, this, "btnCity", QRect(68, 392, 85, 27), "bt_s_n_85", "지역설정", -12,
                                TColor(0x333333));
    btnWeatherDetail = MakePictureButton(this, this, "btnWeatherDetail", QRect(167, 392, 85, 27), "bt_s_p_85",
                                         "자세히보기", -12, clWhite);

    btnClose->OnClick = [this](TObject*) {
        if (Main)
            Main->HideWeatherDetail();
    };
    btnCity->OnClick = [this](TObject*) {
        if (Main)
            ShowWeatherCity(*Main);
    };
    btnWeatherDetail->OnClick = [this](TObject*) {
        // Without a main window, the comment viewer is placed over this panel's own top-level
        // window.
        QWidget* owner = Main ? static_cast<QWidget*>(Main) : window();
        ShowOverBackdrop(owner, [this](QWidget* o) -> QWidget* {
            return new TfMemoDetail(nullptr, o, {Comment, "1"});
        });
    };
    btnUpScroll->OnClick = [this](TObject*) { ScrollComment(-1); };
    btnDownScroll->OnClick = [this](TObject*) { ScrollComment(1); };
}

void TfWeatherConfig::BuildSlots(QWidget* page, int first, const char* const headings[4]) {
    for (int i = 0; i < 4; ++i) {
        // Slot lefts are 2, 77, 152 and 227; at 74 wide the last ends at 301, inside the 304-pixel
        // page.
        const int left = 2 + i * 75;
        const std::string n = (first ? "1" : "") + std::to_string(i + 1);
        MakeBackground(this, page, "imgSlot" + n, QRect(left, 0, 74, 144), "weather_slot");
        MakeLabel(page, Q("lblHeading" + n), QRect(left, 6, 74, 18), 12, true, Qt::AlignCenter,
                  QColor(0x1F, 0x3A, 0x5F))
            ->setText(QString::fromUtf8(headings[i]));
        // first + i addresses the slot's copy: index i on page 0, 4 + i on page 1.
        imgIcon[first + i] = MakeIcon(this, page, "imgIcon" + n, QRect(left + 15, 26, 44, 44));
        lblWeaterDes[first + i] =
            MakeLabel(page, Q("lblWeaterDes" + n), QRect(left + 2, 72, 70, 18), 11, false);
        lblWeatherTemp[first + i] =
            MakeLabel(page, Q("lblWeatherTemp" + n), QRect(left + 2, 92, 70, 24), 16, true);
        lblWeatherPer[first + i] = MakeLabel(page, Q("lblWeatherPer" + n), QRect(left + 2, 118, 70, 18), 11,
                                             false, Qt::AlignCenter, QColor(0x2E, 0x6F, 0xD8));
    }
}

void TfWeatherConfig::BuildDayCard(int card, int left) {
    const std::string n = std::to_string(card + 1);
    const int top = 280;
    MakeBackground(this, this, "imgDaily" + n, QRect(left, top, 148, 102), "weather_slot");
    lblDailyDate[card] = MakeLabel(this, Q("lblDailyDate" + n), QRect(left + 10, top + 8, 50, 20), 14, true,
                                   Qt::AlignLeft | Qt::AlignVCenter, QColor(0x1F, 0x3A, 0x5F));
    lblDailyDay[card] = MakeLabel(this, Q("lblDailyDay" + n), QRect(left + 60, top + 8, 24, 20), 14, true,
                                  Qt::AlignLeft | Qt::AlignVCenter, QColor(0x1F, 0x3A, 0x5F));
    imgDailyIcon[card] = MakeIcon(this, this, "imgDailyIcon" + n, QRect(left + 98, top + 6, 42, 42));
    lblDailyDes[card] = MakeLabel(this, Q("lblDailyDes" + n), QRect(left + 10, top + 30, 86, 18), 12, false,
                                  Qt::AlignLeft | Qt::AlignVCenter);
    lblMaxTemp[card] = MakeLabel(this, Q("lblMaxTemp" + n), QRect(left + 10, top + 54, 132, 18), 12, false,
                                 Qt::AlignLeft | Qt::AlignVCenter, QColor(0xD8, 0x3A, 0x2E));
    lblMinTemp[card] = MakeLabel(this, Q("lblMinTemp" + n), QRect(left + 10, top + 76, 132, 18), 12, false,
                                 Qt::AlignLeft | Qt::AlignVCenter, QColor(0x2E, 0x6F, 0xD8));
}

void TfWeatherConfig::ApplySkinPictures() {
    HMODULE skin = WeatherSkin();
    // Made at the first weather load but shown only on request: its pictures decode when it shows.
    std::optional<TDeferSkinDecoding> defer;
    // The guard lives until this method returns, so it covers both ApplySkin and the repaint.
    if (!isVisible())
        defer.emplace();
    ApplySkin(this, nullptr, skin, skin, nullptr);
    update();
}

void TfWeatherConfig::FillForecast() {
    memDetail->setPlainText(Q(Comment));
    // Reading the hour once keeps the page and the day cards consistent even if the clock crosses
    // an hour during the fill.
    const int hour = CurrentHour ? CurrentHour() : LocalHour();
    TMemTable* icons = gSession.WeatherIconTable.get();
    // Without an icon table every lookup misses, and pictures and icon texts keep what they showed
    // before.
    auto iconOf = [icons](const std::string& wx) -> std::optional<TWeatherIcon> {
        return icons ? FindWeatherIcon(*icons, wx) : std::nullopt;
    };

    for (int i = 0; i < 4; ++i) {
        const TWeatherSlot slot = ReadWeatherSlot(Ampm, i);
        // Both copies of the slot get the same values, so either page is current whichever the
        // hour selects.
        for (int copy : {i, 4 + i}) {
            if (auto icon = iconOf(slot.Wx))
                imgIcon[copy]->Picture()->SetImageCode(icon->ImgCode);
            lblWeaterDes[copy]->setText(Q(slot.Description));
            lblWeatherTemp[copy]->setText(Q(slot.Temperature));
            lblWeatherPer[copy]->setText(Q(slot.Rain));
        }
    }

    // For example, hour 14 gives page 2 and cards from daily entries 2 and 3; hour 9 gives page 1
    // and entries 1 and 2.
    const TDetailPage page = DetailPageForHour(hour);
    for (int card = 0; card < 2; ++card) {
        const TWeatherDay day = ReadWeatherDay(Daily, page.FirstDaily + card);
        lblDailyDate[card]->setText(Q(day.Date));
        // A weekday outside 0-6 leaves the label's previous letter.
        if (day.DayLetter)
            lblDailyDay[card]->setText(Q(*day.DayLetter));
        if (auto icon = iconOf(day.Wx)) {
            imgDailyIcon[card]->Picture()->SetImageCode(icon->ImgCode);
            lblDailyDes[card]->setText(Q(icon->Text));
        }
        lblMaxTemp[card]->setText(Q(day.MaxText));
        lblMinTemp[card]->setText(Q(day.MinText));
    }
    // Page numbers are 1-based and the page control's index is 0-based.
    pgcWeather->SetActivePageIndex(page.Page - 1);
    // The pictures are applied last, after every image code has been set.
    ApplySkinPictures();
}

void TfWeatherConfig::ScrollComment(int lines) {
    // One line a press in the direction of the arrow; the text never scrolls past either end.
    QScrollBar* bar = memDetail->verticalScrollBar();
    // With the text at the top, a press on the up arrow clamps to the minimum and nothing moves.
    bar->setValue(std::clamp(bar->value() + lines, bar->minimum(), bar->maximum()));
}

void TfWeatherConfig::DoShow() {
    // An exception ends the fill part-way, but the base show still runs below.
    try {
        FillForecast();
    } catch (const std::exception&) {
        // The load that handed over these arrays logged the reply already; the view keeps what it has.
    }
    TvkForm::DoShow();
}

void SetWeatherIcon(TfMain& main, const std::string& wx) {
    if (!gSession.WeatherIconTable)
        return;
    // An empty or unknown code finds no icon and leaves the main window's picture as it is.
    if (auto icon = FindWeatherIcon(*gSession.WeatherIconTable, wx))
        main.SetWeatherPicture(icon->ImgCode, WeatherSkin());
}

void ShowWeatherForecast(TfMain& main, const std::string& comment, const TJSONArray& ampm,
                         const TJSONArray& daily) {
    // An existing detail is reused only if it is this panel type; otherwise a new one is made and
    // registered with the main window before it is filled.
    auto* detail = dynamic_cast<TfWeatherConfig*>(main.WeatherDetail());
    if (!detail) {
        detail = new TfWeatherConfig(&main, main.WeatherPanel());
        main.SetWeatherDetail(detail);
    }
    // These fields must be set before FillForecast, which reads only them.
    detail->Comment = comment;
    detail->Ampm = ampm;
    detail->Daily = daily;
    detail->FillForecast();
}

} // namespace kwo
