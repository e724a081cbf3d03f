/*
 * Builds the pieces partner screens are laid out with: a header with a section word and the
 * partner's name, image-button menu tabs, white page controls, and the merchant data and
 * mobile-number parts. Tabs made by MakeMenuTab share a group index, and ShowChosenTab recolours
 * their captions after a choice. MainPosData's text goes through ParseMerchantData, and
 * SplitMerchantMobile takes SessionMetaData's prefix table.
 */
#include "services/PartnerParts.h"

#include "controls/vkFormBuilders.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "controls/vkTabs.PageControl.h"
#include "library/Lib.StringUtils.h"
#include "library/Session.h"
#include "library/TEncJSONObject.h"
#include "shell/uIDSearch.Model.h"
#include "shell/uMain.h"

#include <QLabel>

namespace kwo {

void MakePartnerHeader(TvkScreen* screen, const QString& section, const QString& caption,
                       const QString& partner) {
    screen->MakeHeader(caption);
    MakeColorLabel(screen, QStringLiteral("lblSection"), QRect(24, 6, 200, 14), 10, true,
                   QColor(0x8a, 0x8f, 0x98), section);
    // The partner name starts 16 pixels past the caption's drawn end, measured in the caption
    // label's font from x 24: a caption 100 pixels wide puts it at x 140.
    const int right = 24 + screen->labCaption->fontMetrics().horizontalAdvance(caption) + 16;
    MakeColorLabel(screen, QStringLiteral("lblPartner"), QRect(right, 22, 300, 24), 14, false,
                   QColor(0x8a, 0x8f, 0x98), partner);
}

TvkImgButton* MakeMenuTab(TvkScreen* screen, const std::string& name, int tag, const std::string& caption,
                          int left, int width, int group) {
    TvkImgButton* button =
        MakePictureButton(screen, screen, name, QRect(left, 62, width, 40), "tab_off", caption, -14, clBlack);
    button->SetAutoSize(false);
    button->ButtonImg()->SetImgDownedCode("tab_on");
    button->SetGroupIndex(group);
    button->SetTag(tag);
    return button;
}

void ShowChosenTab(std::initializer_list<TvkImgButton*> tabs, TvkImgButton* chosen) {
    // All colours are set before any repaint is requested; a chosen pointer that is in none of the
    // tabs leaves every caption black.
    for (TvkImgButton* tab : tabs)
        tab->Captions()->GetEnableFont()->SetColor(tab == chosen ? clWhite : clBlack);
    for (TvkImgButton* tab : tabs)
        tab->update();
}

TvkPageControl* MakePages(TvkScreen* screen, const char* name, const QRect& place) {
    auto* pages = new TvkPageControl(screen, screen);
    pages->SetName(name);
    pages->SetBounds(place.x(), place.y(), place.width(), place.height());
    pages->SetShowShadow(false);
    return pages;
}

TvkTabSheet* AddPage(TvkScreen* screen, TvkPageControl* pages, const char* name) {
    auto* sheet = new TvkTabSheet(screen, pages);
    sheet->SetName(name);
    sheet->BGColor()->SetColor(clWhite);
    return sheet;
}

// The result is empty when parent is null or is not the main window, since dynamic_cast gives null
// for both.
std::string MainPosData(QWidget* parent) {
    std::string pos;
    if (auto* main = dynamic_cast<TfMain*>(parent))
        main->GetPosData(pos);
    return pos;
}

TJSONObject ParseMerchantData(const std::string& posData) {
    // Only a std::exception thrown while parsing turns into an empty object; other exception types
    // still propagate.
    try {
        return TJSONObject(posData);
    } catch (const std::exception&) {
        return TJSONObject();
    }
}

const TJSONObject& SessionMetaData() {
    // A function-local static keeps the returned reference valid when no metadata is loaded.
    static const TJSONObject empty;
    return gSession.MetaData ? static_cast<const TJSONObject&>(*gSession.MetaData) : empty;
}

std::array<std::string, 3> SplitMerchantMobile(const std::string& digits, const TJSONObject& meta) {
    std::array<std::string, 3> parts;
    SplitPhoneNumber(meta, digits, parts[0], parts[1], parts[2]);
    // Only an empty first part triggers the fixed-length split; when SplitFixedPhone also gives
    // nothing, the parts stay as the table split left them.
    if (parts[0].empty())
        if (const auto fixed = SplitFixedPhone(digits))
            parts = {fixed->Prefix, fixed->Middle, fixed->Last};
    return parts;
}

} // namespace kwo
