#include "services/cctv/uCCTVSetting.h"

#include "services/cctv/uCCTVConfig.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImage.h"

#include <QFrame>

namespace kwo {

namespace {

constexpr int kGroup = 1;

// The preview of a split: `columns` x `rows` dark tiles, each with the skin's "icon_cctv_bg" in
// its middle at the picture's own size (stretched to a tile it would be drawn out of shape).
void Tiles(TComponent* owner, QWidget* page, int columns, int rows) {
    const int width = 560, height = 380, gap = 8;
    const int w = (width - gap * (columns - 1)) / columns;
    const int h = (height - gap * (rows - 1)) / rows;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto* tile = new QFrame(page);
            tile->setObjectName(QStringLiteral("palTile%1").arg(r * columns + c + 1));
            tile->setGeometry(c * (w + gap), r * (h + gap), w, h);
            tile->setStyleSheet(QStringLiteral("#%1 { background: #1b2738; }").arg(tile->objectName()));
            auto* picture = new TvkImage(owner, tile);
            picture->SetBounds(0, 0, w, h);
            picture->SetCenter(true);
            picture->SetTransparent(true);
            picture->Picture()->SetImageCode("icon_cctv_bg");
        }
}

} // namespace

TfCCTVSetting::TfCCTVSetting(TComponent* AOwner, QWidget* AParent)
    : TvkScreen(AOwner, AParent, "fCCTVSetting", {646, 541}) {
    TLoadingScope loading(this);
    MakeHeader(QStringLiteral("CCTV 화면분활 설정하기"));
    const char* labels[] = {"1 X 1", "2 X 1", "1 X 2", "2 X 2"};
    for (int i = 0; i < 4; ++i) {
        btnCCTVGbn[size_t(i)] = MakeRadioButton(this, this, "btnCCTVGbn" + std::to_string(i + 1),
                                                QRect(60 + i * 140, 68, 110, 24), labels[i], kGroup);
        // The split names are the dialog's only words: they read in the size of its button.
        SetCaptionFont(btnCCTVGbn[size_t(i)], -15, TColor(0x333333));
        btnCCTVGbn[size_t(i)]->SetTag(1001 + i);
        btnCCTVGbn[size_t(i)]->OnClick = [this, i](TObject*) { btnCCTVGbn1Click(1001 + i); };
    }
    pgcMain = new TvkPageControl(this, this);
    pgcMain->SetName("pgcMain");
    pgcMain->SetBounds(43, 104, 560, 380);
    pgcMain->SetShowShadow(false);
    // One above the other (2 X 1), side by side (1 X 2).
    const std::pair<int, int> splits[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}};
    for (int i = 0; i < 4; ++i) {
        auto* sheet = new TvkTabSheet(this, pgcMain);
        sheet->SetName("tsSplit" + std::to_string(i + 1));
        sheet->BGColor()->SetColor(clWhite);
        Tiles(this, sheet, splits[i].first, splits[i].second);
    }
    pgcMain->HideAllTabs();
    btnSettingSave = MakePictureButton(this, this, "btnSettingSave", QRect(263, 494, 120, 35), "BT_M_P_120",
                                       "설정하기", -14, clWhite);
    btnSettingSave->OnClick = [this](TObject*) { btnSettingSaveClick(); };

    const int type = TCCTVConfig::Instance().GetScreenType();
    const int button = type >= 0 && type <= 2 ? type : 3;
    btnCCTVGbn1Click(1001 + button);
}

void TfCCTVSetting::btnCCTVGbn1Click(int tag) {
    if (tag < 1001 || tag > 1004)
        return;
    btnCCTVGbn[size_t(tag - 1001)]->SetDowned(true);
    pgcMain->SetActivePageIndex(tag - 1001);
}

void TfCCTVSetting::btnSettingSaveClick() {
    TCCTVConfig::Instance().SetScreenType(pgcMain->ActivePageIndex());
    SetModalResult(1);
}

} // namespace kwo
