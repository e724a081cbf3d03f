/*
 * Creates the bar's four navigation buttons and ten page buttons once, and afterwards only
 * renumbers, moves, shows and hides them as the page model lays them out. The public setters pass
 * through the model and redraw only when it reports a change. A click asks the model where it
 * leads, then reports the page through PageMoveClick; because that handler may delete the bar, a
 * QPointer is checked before the buttons are touched again.
 */
#include "controls/PagePanel.h"

#include "controls/ResourceLib.h"

#include <QPointer>

namespace kwo {

TPagePanel::TPagePanel(TComponent* AOwner, QWidget* AParent) : TvkCustomControl(AOwner, AParent) {
    SetHeight(TPageModel::kBarHeight);
    FFirst = MakeNavButton(TPageModel::navFirst, 0, 48, "BT_PAGE_FIRST", "BT_PAGE_FIRST_DIS");
    FPrev = MakeNavButton(TPageModel::navPrev, 48, 47, "BT_PAGE_PREV", "BT_PAGE_PREV_DIS");
    FNext = MakeNavButton(TPageModel::navNext, 142, 47, "BT_PAGE_NEXT", "BT_PAGE_NEXT_DIS");
    FLast = MakeNavButton(TPageModel::navLast, 189, 48, "BT_PAGE_LAST", "BT_PAGE_LAST_DIS");
    // Page buttons start after first and previous (widths 48 and 47, so at 95) and carry their
    // page number in the Tag property, which PageButtonClick reads.
    for (int i = 0; i < 10; ++i) {
        auto* b = new TvkImgButton(this, this);
        b->setProperty("Tag", i + 1);
        b->Captions()->SetCaption(std::to_string(i + 1));
        b->ButtonImg()->SetImgEnabledCode("BT_PAGE_NUM");
        b->ButtonImg()->SetImgDownedCode("BT_PAGE_NUM_ON");
        b->SetGroupIndex(kPageGroup);
        b->SetAutoSize(true);
        b->Captions()->SetVertical(TVertical::tvCenter);
        b->Captions()->SetHorizon(THorizon::thCenter);
        b->hide();
        b->SetBounds(95 + TPageModel::kButtonWidth * i, 0, TPageModel::kButtonWidth, TPageModel::kBarHeight);
        b->OnClick = [this](TObject* Sender) { PageButtonClick(Sender); };
        FPageButtons[size_t(i)] = b;
    }
    FPageButtons[0]->SetDowned(true);
    FPageButtons[0]->show();
    // 237 is the model's width for one shown page button: 190 plus 47.
    SetWidth(237);
    CenterInOwner();
}

bool TPagePanel::GetInterface(const TGUID& iid, void** obj) {
    // Both IDs are answered with the ISkinControl part of this object.
    if (iid == ISkinControl::IID || iid == IID_IInterface) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkCustomControl::GetInterface(iid, obj);
}

void TPagePanel::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) {
    kwo::ApplySkin(this, FontModule, TextModule, ImageModule, ColorModule);
    RefreshPage();
}

TvkImgButton* TPagePanel::MakeNavButton(int Tag, int Left, int Width, const char* Code,
                                        const char* DisabledCode) {
    auto* b = new TvkImgButton(this, this);
    b->setProperty("Tag", Tag);
    b->ButtonImg()->SetImgEnabledCode(Code);
    b->ButtonImg()->SetImgDisabledCode(DisabledCode);
    b->SetBounds(Left, 0, Width, TPageModel::kBarHeight);
    b->OnClick = [this](TObject* Sender) { NavButtonClick(Sender); };
    return b;
}

void TPagePanel::CenterInOwner() {
    if (auto* owner = dynamic_cast<QWidget*>(Owner()))
        SetLeft(owner->width() / 2 - Width() / 2);
}

void TPagePanel::SetCurrentPage(int Value) {
    if (FModel.SetCurrentPage(Value))
        RefreshPage();
}

void TPagePanel::SetPageCount(int Value) {
    if (FModel.SetPageCount(Value))
        RefreshPage();
}

void TPagePanel::SetTotalPage(int Value) {
    if (FModel.SetTotalPage(Value))
        RefreshPage();
}

void TPagePanel::RefreshPage() {
    const TPageBarLayout l = FModel.Layout();
    for (int i = 0; i < 10; ++i) {
        TvkImgButton* b = FPageButtons[size_t(i)];
        // All ten are renumbered from the block's first number; only the first Shown of them stay
        // visible.
        b->setProperty("Tag", l.FirstNumber + i);
        b->Captions()->SetCaption(std::to_string(l.FirstNumber + i));
        b->setVisible(i < l.Shown);
    }
    FNext->SetLeft(l.NextLeft);
    FLast->SetLeft(l.LastLeft);
    SetWidth(l.Width);
    // Centring follows the width change, since the left edge is computed from the width.
    CenterInOwner();
    if (l.DownIndex >= 0)
        FPageButtons[size_t(l.DownIndex)]->SetDowned(true);
    else
        for (TvkImgButton* b : FPageButtons)
            b->SetDowned(false);
    UpdateNavButtons();
}

void TPagePanel::UpdateNavButtons() {
    FFirst->SetEnabled(FModel.NavEnabled(TPageModel::navFirst));
    FPrev->SetEnabled(FModel.NavEnabled(TPageModel::navPrev));
    FNext->SetEnabled(FModel.NavEnabled(TPageModel::navNext));
    FLast->SetEnabled(FModel.NavEnabled(TPageModel::navLast));
}

void TPagePanel::GoToPage(int Page) {
    SetCurrentPage(Page);
    QPointer<TPagePanel> self(this);
    if (PageMoveClick)
        PageMoveClick(this, CurrentPage());
    // The handler may reload the list, changing the total or page, or delete the bar; the buttons
    // are updated afterwards only if the bar still exists.
    if (self)
        UpdateNavButtons();
}

void TPagePanel::NavButtonClick(TObject* Sender) {
    // Only a QObject can carry the Tag; any other sender is ignored.
    auto* b = dynamic_cast<QObject*>(Sender);
    if (b == nullptr)
        return;
    const int target = FModel.NavTarget(b->property("Tag").toInt());
    if (target > 0)
        GoToPage(target);
}

void TPagePanel::PageButtonClick(TObject* Sender) {
    auto* b = dynamic_cast<QObject*>(Sender);
    if (b == nullptr)
        return;
    const int page = b->property("Tag").toInt();
    // A refused page goes on only when it is already current, so clicking the current number
    // reports it again. No RefreshPage is needed, since page buttons show only the current block's
    // numbers and the layout stays the same.
    if (!FModel.SetCurrentPage(page) && page != CurrentPage())
        return;
    QPointer<TPagePanel> self(this);
    if (PageMoveClick)
        PageMoveClick(this, page);
    // "first" and "previous" follow the new page at once, not only at the next total.
    if (self)
        UpdateNavButtons();
}

} // namespace kwo
