/*
 * Shows a two-page city picker over the shared city table. Page 0 lists the rows whose parent
 * column is "NA" as province buttons, built once while the list is empty. A province click filters
 * the table by its caption and rebuilds the district buttons on page 1. A district click takes its
 * region key from Keys by the button's Tag. Apply stores that key in the settings, saves the file
 * and posts a weather reload to the main window. Hiding, destroying or going back removes the
 * table filter again.
 */
#include "shell/mainwindow/uWeatherCity.h"

#include "controls/ResourceLib.h"
#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"
#include "controls/vkImgButton.h"
#include "controls/vkTabs.PageControl.h"
#include "controls/vkVCLUtils.h"
#include "library/IMessageDialogs.h"
#include "library/Lib.MemTable.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/core/ShellMessages.h"
#include "shell/core/uEmptyForm.h"
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uWeatherConfig.h"
#include "shell/mainwindow/uWeatherRules.h"

#include <QLabel>
#include <QPointer>

namespace kwo {

namespace {

// The two button levels use different group indices, so provinces and districts form separate
// groups.
constexpr int kProvinceGroup = 8484;
constexpr int kDistrictGroup = 7474;

void MakeBackground(TComponent* owner, QWidget* page) {
    auto* image = new TvkImage(owner, page);
    image->SetBounds(0, 0, 541, 374);
    image->SetStretch(true);
    image->Picture()->SetImageCode("weather_city_bg");
}

} // namespace

TfWeatherCity::TfWeatherCity(TfMain* AMain, QWidget* AParent)
    : TvkScreen(nullptr, AParent, "fWeatherCity", {541, 374}), Main(AMain) {
    TLoadingScope loading(this);
    // Each page carries its own close button over the page control, in place of the one header.

    pclCity = new TvkPageControl(this, this);
    pclCity->SetName("pclCity");
    pclCity->SetBounds(0, 0, 541, 374);
    TvkTabSheet* pages[2];
    for (int p = 0; p < 2; ++p) {
        pages[p] = new TvkTabSheet(this, pclCity);
        pages[p]->SetName(p == 0 ? "TabSheet1" : "TabSheet2");
        pages[p]->BGColor()->SetColor(clWhite);
        MakeBackground(this, pages[p]);
    }
    pclCity->HideAllTabs();

    MakeFormLabel(pages[0], QStringLiteral("lblHint"), QRect(20, 52, 480, 24), 13, false,
                  QStringLiteral("날씨를 볼 지역을 선택하여 주십시오."));
    lblWeatherCity =
        MakeFormLabel(pages[1], QStringLiteral("lblWeatherCity"), QRect(20, 52, 480, 24), 14, true);

    btnClose = MakePictureButton(this, pages[0], "btnClose", QRect(501, 7, 30, 30), "header_close");
    btnClose2 = MakePictureButton(this, pages[1], "btnClose2", QRect(501, 7, 30, 30), "header_close");
    btnPrev = MakePictureButton(this, pages[1], "btnPrev", QRect(178, 328, 85, 27), "bt_s_n_85", "이전", -12,
                                TColor(0x333333));
    btnConfirm = MakePictureButton(this, pages[1], "btnConfirm", QRect(278, 328, 85, 27), "bt_s_p_85", "적용",
                                   -12, clWhite);

    btnClose->OnClick = [this](TObject*) { Close(); };
    btnClose2->OnClick = [this](TObject*) { Close(); };
    btnPrev->OnClick = [this](TObject*) { btnPrevClick(); };
    btnConfirm->OnClick = [this](TObject*) { btnConfirmClick(); };
}

TfWeatherCity::~TfWeatherCity() {
    ReleaseTable();
}

void TfWeatherCity::ReleaseTable() {
    // The city table is shared: no other screen may find the picker's filter on it.
    if (gSession.CityTable)
        gSession.CityTable->RemoveFilter();
}

void TfWeatherCity::DoShow() {
    // Each show starts at the province page, even if the picker was last left on a district page.
    pclCity->SetActivePageIndex(0);
    Level = 1;
    if (Provinces.empty())
        BuildButtons(1);
    TvkScreen::DoShow();
}

HMODULE TfWeatherCity::SkinModule() const {
    return WeatherSkin();
}

void TfWeatherCity::hideEvent(QHideEvent* event) {
    ReleaseTable();
    TvkScreen::hideEvent(event);
}

void TfWeatherCity::BuildButtons(int level) {
    TMemTable* table = gSession.CityTable.get();
    if (!table)
        return;
    // CityLevelFilter keeps rows whose second column equals the parent: "NA" for provinces, the
    // chosen province's caption for districts.
    table->SetFilter(CityLevelFilter(level == 1 ? "NA" : City));
    // Level 1 builds on page 0 and level 2 on page 1.
    QWidget* page = pclCity->GetPage(level - 1);
    int n = 0;
    for (table->First(); !table->Eof(); table->Next(), ++n) {
        auto* button = new TvkImgButton(this, page);
        button->Captions()->SetCaption(table->Value("city"));
        button->Captions()->SetHorizon(THorizon::thCenter);
        button->Captions()->SetVertical(TVertical::tvCenter);
        button->Captions()->GetMargin()->SetLeft(10);
        button->Captions()->GetEnableFont()->SetName("맑은 고딕");
        button->Captions()->GetEnableFont()->SetHeight(-12);
        button->Captions()->GetEnableFont()->SetColor(TColor(0x333333));
        if (level == 1) {
            // Provinces step 124 and wrap once left passes 490: lefts 20, 144, 268, 392, then 516
            // wraps to 20 on the next row, 32 lower, so four fit a row.
            const TButtonPlace place = CityButtonPlace(n, 124, 490);
            button->SetName("btnProvince" + std::to_string(n));
            button->SetBounds(place.Left, place.Top, 122, 27);
            button->ButtonImg()->SetImgEnabledCode("local_off1");
            button->ButtonImg()->SetImgDownedCode("local_on1");
            button->SetGroupIndex(kProvinceGroup);
            button->OnClick = [this, button](TObject*) { ProvinceClick(button); };
            Provinces.push_back(button);
        } else {
            // Districts step 102 and wrap past 500: 20, 122, 224, 326, 428, then 530 wraps, so
            // five fit a row.
            const TButtonPlace place = CityButtonPlace(n, 102, 500);
            button->SetName("btnCity" + std::to_string(n));
            // The Tag is the button's position in the filtered table, and Keys is pushed in the
            // same order, so Keys[Tag] is this button's region key.
            button->setProperty("Tag", n);
            button->SetBounds(place.Left, place.Top, 90, 27);
            button->ButtonImg()->SetImgEnabledCode("local_off2");
            button->ButtonImg()->SetImgDownedCode("local_on2");
            button->SetGroupIndex(kDistrictGroup);
            button->OnClick = [this, button](TObject*) { DistrictClick(button); };
            Keys.push_back(table->Value("region_key"));
            Districts.push_back(button);
        }
        button->show();
    }
    if (level == 2)
        DistrictCount = n;
}

void TfWeatherCity::ApplySkinPictures() {
    HMODULE skin = SkinModule();
    ApplySkin(this, nullptr, skin, skin, nullptr);
    update();
}

// Keys is cleared together with the buttons, so no Tag can reach a key of another province.
void TfWeatherCity::FreeDistricts() {
    for (TvkImgButton* b : Districts)
        delete b;
    Districts.clear();
    Keys.clear();
    DistrictCount = 0;
}

void TfWeatherCity::ProvinceClick(TvkImgButton* button) {
    City = button->Captions()->GetCaption();
    // A new province drops the old district choice, so Apply asks for a district of this province.
    RegionKey.clear();
    lblWeatherCity->setText(QString::fromStdString(City));
    pclCity->SetActivePageIndex(1);
    Level = 2;
    FreeDistricts();
    BuildButtons(2);
    // The new district buttons take their pictures from the skin only after they exist.
    ApplySkinPictures();
}

void TfWeatherCity::DistrictClick(TvkImgButton* button) {
    const int tag = button->property("Tag").toInt();
    // Tags outside Keys are ignored, leaving the previous choice and label in place.
    if (tag < 0 || tag >= static_cast<int>(Keys.size()))
        return;
    RegionKey = Keys[static_cast<std::size_t>(tag)];
    lblWeatherCity->setText(QString::fromStdString(City + " " + button->Captions()->GetCaption()));
}

void TfWeatherCity::btnConfirmClick() {
    if (RegionKey.empty()) {
        ShowMessageBox("시/군/구 를 선택하여 주십시요.");
        return;
    }
    if (gSession.Settings) {
        StoreWeatherCityCode(*gSession.Settings, RegionKey);
        // A file that cannot be written keeps the city for this run.
        gSession.Settings->Save();
    }
    if (Main) {
        // Posted, as the window's messages are: the reload runs once the picker has closed.
        QPointer<TfMain> main(Main);
        QMetaObject::invokeMethod(
            Main,
            [main] {
                if (main)
                    main->State().HandleWindowMessage({WM_WEATHER_RELOAD, 0, 0});
            },
            Qt::QueuedConnection);
    }
    Close();
}

void TfWeatherCity::btnPrevClick() {
    City.clear();
    RegionKey.clear();
    Level = 1;
    FreeDistricts();
    // The province buttons stay built; the next province click filters the table again.
    ReleaseTable();
    pclCity->SetActivePageIndex(0);
}

void ShowWeatherCity(TfMain& main) {
    ShowOverBackdrop(&main, [&main](QWidget* owner) -> QWidget* { return new TfWeatherCity(&main, owner); });
}

} // namespace kwo
