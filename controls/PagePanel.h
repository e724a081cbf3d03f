#pragma once
// The page bar under the paged lists: "first", "previous", up to ten page numbers, "next" and
// "last". It shows the block of numbers that holds the current page with that page's number down
// and reports every move the user makes through PageMoveClick; its setters never report. Its
// pictures come from its owner's skin: the form that applies its skin skins the bar with it.
#include "controls/PagePanel.Model.h"
#include "controls/vkImgButton.h"
#include "controls/vkVCLUtils.h"

#include <array>
#include <functional>

namespace kwo {

using TPageMoveEvent = std::function<void(TObject* Sender, int currentPage)>;

class TPagePanel : public TvkCustomControl, public ISkinControl {
public:
    static constexpr int kPageGroup = 8585;

    explicit TPagePanel(TComponent* AOwner, QWidget* AParent = nullptr);
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    // Skins the bar's buttons.
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;

    int TotalPage() const { return FModel.TotalPage(); }
    int CurrentPage() const { return FModel.CurrentPage(); }
    int PageCount() const { return FModel.PageCount(); }
    void SetCurrentPage(int Value);
    void SetPageCount(int Value);
    void SetTotalPage(int Value);

    TPageMoveEvent PageMoveClick;

    TvkImgButton* PageButton(int Index) const { return FPageButtons.at(size_t(Index)); }
    TvkImgButton* FirstButton() const { return FFirst; }
    TvkImgButton* PrevButton() const { return FPrev; }
    TvkImgButton* NextButton() const { return FNext; }
    TvkImgButton* LastButton() const { return FLast; }

    void RefreshPage();
    void UpdateNavButtons();

private:
    void NavButtonClick(TObject* Sender);
    void PageButtonClick(TObject* Sender);
    void GoToPage(int Page);
    void CenterInOwner();
    TvkImgButton* MakeNavButton(int Tag, int Left, int Width, const char* Code, const char* DisabledCode);

    TPageModel FModel;
    std::array<TvkImgButton*, 10> FPageButtons{};
    TvkImgButton* FFirst = nullptr;
    TvkImgButton* FPrev = nullptr;
    TvkImgButton* FNext = nullptr;
    TvkImgButton* FLast = nullptr;
};

} // namespace kwo
