#pragma once
// The news list: four news cards a page under a page bar; a card's button opens the item in the
// shared viewer.
#include "controls/PagePanel.h"
#include "controls/vkImgButton.h"
#include "controls/vkScreen.h"
#include "shell/web/IWebView.h"

#include <array>
#include <memory>
#include <string>

class QFrame;
class QLabel;

namespace kwo {

class TfNewsList : public TvkScreen {
public:
    static constexpr int kCards = 4;

    explicit TfNewsList(TComponent* AOwner = nullptr, QWidget* AParent = nullptr);
    ~TfNewsList() override;

    QLabel* lblProvider = nullptr;
    std::array<QFrame*, kCards> pnlList{};
    std::array<QLabel*, kCards> lblMainTitle{};
    std::array<QLabel*, kCards> lblSubTitle{};
    std::array<QLabel*, kCards> lblNewsDate{};
    std::array<TvkImgButton*, kCards> btnNews{};
    TPagePanel* test = nullptr; // the page bar keeps its designed name
    IWebView* emwContents(int card) const { return Contents.at(size_t(card)).get(); }

    // Loads page `page` (0-based) into the cards.
    void LoadPage(int page);
    // The news id a card's button opens (its Tag); 0 when the card holds no item.
    int NewsTag(int card) const { return Tags.at(size_t(card)); }
    // What a card's button does: the item in the viewer, modal, without backdrop.
    void btnNewsClick(int card);

protected:
    void DoShow() override;

private:
    std::array<std::unique_ptr<IWebView>, kCards> Contents;
    std::array<int, kCards> Tags{};
};

} // namespace kwo
