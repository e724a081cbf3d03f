#pragma once
// The weather city picker: a province first, then one of its districts; the district's region key
// becomes the weather city of the settings file and the main window loads the weather again.
// The buttons are made from the city table each time the picker is shown.
#include "controls/vkScreen.h"

#include <string>
#include <vector>

class QLabel;

namespace kwo {

class TfMain;
class TvkImgButton;
class TvkPageControl;

class TfWeatherCity : public TvkScreen {
public:
    // `AMain` receives the reload after a city was saved; without one the picker only saves.
    explicit TfWeatherCity(TfMain* AMain = nullptr, QWidget* AParent = nullptr);
    ~TfWeatherCity() override;

    std::string City;              // the chosen province (or metropolitan city)
    std::string RegionKey;         // the chosen district's code, "" until one is chosen
    int Level = 1;                 // 1 provinces shown, 2 districts shown
    std::vector<std::string> Keys; // region keys of the shown districts, by button Tag
    int DistrictCount = 0;

    TvkPageControl* pclCity = nullptr;
    QLabel* lblWeatherCity = nullptr;
    TvkImgButton* btnClose = nullptr;
    TvkImgButton* btnClose2 = nullptr;
    TvkImgButton* btnConfirm = nullptr;
    TvkImgButton* btnPrev = nullptr;

    // The buttons as the user presses them.
    void ProvinceClick(TvkImgButton* button);
    void DistrictClick(TvkImgButton* button);
    void btnConfirmClick();
    void btnPrevClick();
    // The province and district buttons now shown, in table order.
    std::vector<TvkImgButton*> ProvinceButtons() const { return Provinces; }
    std::vector<TvkImgButton*> DistrictButtons() const { return Districts; }

protected:
    void DoShow() override;
    // The weather's skin (opened by the weather step when the window has not yet).
    HMODULE SkinModule() const override;
    void hideEvent(QHideEvent* event) override;

private:
    // One button per visible record of the city table, laid out as the level asks.
    void BuildButtons(int level);
    void FreeDistricts();
    void ApplySkinPictures();
    void ReleaseTable();

    TfMain* Main;
    std::vector<TvkImgButton*> Provinces, Districts;
};

// The picker modal over the backdrop, centred on the main window.
void ShowWeatherCity(TfMain& main);

} // namespace kwo
