/*
 * Tab sheets are pages whose caption, hint, colour, image indices and enabled and visible flags
 * feed the page control's tab list. Each sheet setter calls TabsChanged on the owning control,
 * which rebuilds Tabs() from the pages with a visible tab, in FPages order. The control keeps the
 * pages in FPages and shows only FActivePage, sized to ChildArea. A tab selection reaches
 * DoChanging, which finds the page with that tab index and calls ChangeActivePage; that method
 * also moves the focus when it was inside the old page. While Loaded runs, FLoading stops
 * DoChanging and Change from calling the base handlers.
 */
#include "controls/vkTabs.PageControl.h"

#include "controls/vkGraphics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace kwo {

namespace {

std::string ListIndexError(int index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

// Used when a new page position is past the last page; with three pages, 5 gives "... between 0
// and 2".
std::string InvalidPageIndex(int value, int last) {
    // "%d is an invalid PageIndex value. PageIndex must be between 0 and %d"
    return std::to_string(value) + " is an invalid PageIndex value. PageIndex must be between 0 and " +
           std::to_string(last);
}

// The first control inside `page` that takes the focus by Tab, in focus order.
QWidget* FirstFocusable(QWidget* page) {
    // The focus chain runs beyond the page, so only descendants count, and the walk ends if it
    // wraps back to the page. Visibility is judged relative to the page, so a page that is still
    // hidden does not exclude its children.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(page) &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    // With no such control, ChangeActivePage focuses the page control instead and focusInEvent
    // leaves the focus where it is.
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tab sheet

TvkTabSheet::TvkTabSheet(TComponent* AOwner, QWidget* AParent)
    : TvkCustomControl(AOwner, AParent), FBGColor(std::make_unique<TColorProperty>()) {
    // Paint fills the whole rectangle, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // The colour is set before OnChange is hooked up, so no BGColorChanged runs during
    // construction.
    FBGColor->SetColor(clBtnFace);
    FBGColor->OnChange = [this](TObject*) { BGColorChanged(); };
    SetColorValue(clBtnFace);
    // A sheet created directly inside a page control joins it at once.
    if (auto* pc = dynamic_cast<TvkPageControl*>(AParent))
        SetPageControl(pc);
}

TvkTabSheet::~TvkTabSheet() {
    // A page being freed leaves its control first.
    FDestroying = true;
    // FDestroying keeps SetPageControl from calling setParent(nullptr) on a widget being
    // destroyed; leaving removes this page from FPages so the control keeps no pointer to it.
    SetPageControl(nullptr);
}

bool TvkTabSheet::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISkinControl::IID || iid == IID_IInterface) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkCustomControl::GetInterface(iid, obj);
}

void TvkTabSheet::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                            HMODULE ColorModule) {
    ApplySkinToObject(this, FontModule, TextModule, ImageModule, ColorModule);
}

void TvkTabSheet::DefinePublishedObjects(std::vector<TPublishedObject>& List) {
    TvkCustomControl::DefinePublishedObjects(List);
    List.push_back({"BGColor", "TColorProperty", FBGColor.get()});
}

// FColor is what Paint fills with and what TabsChanged copies into the tab data.
void TvkTabSheet::SetColorValue(TColor value) {
    FColor = value;
    // Kit controls on the page that follow their parent's colour read it from the palette.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(ColorToRGB(value)));
    setPalette(pal);
    update();
}

void TvkTabSheet::BGColorChanged() {
    const TColor value = FBGColor->GetColor();
    // An unchanged colour returns early, so no tab list rebuild follows.
    if (value == FColor)
        return;
    // While the control does not use coloured tabs, a page colour that differs from the control's
    // switches coloured tabs on, so the tab can show it.
    if (FPageControl && !FPageControl->UseColoredTabs() && !(value == FPageControl->Color()))
        FPageControl->SetUseColoredTabs(true);
    SetColorValue(value);
    NotifyTabsChanged();
}

void TvkTabSheet::NotifyTabsChanged() {
    if (FPageControl)
        FPageControl->TabsChanged();
}

// This and the setters below rebuild the tab list only when SetField returns true.
void TvkTabSheet::SetCaption(const QString& value) {
    if (SetField(FCaption, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetHint(const QString& value) {
    if (SetField(FHint, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetDisabledIndex(int value) {
    if (SetField(FDisabledIndex, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetImageIndex(int value) {
    if (SetField(FImageIndex, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetTabEnabled(bool value) {
    if (SetField(FTabEnabled, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetTabVisible(bool value) {
    if (SetField(FTabVisible, value))
        NotifyTabsChanged();
}

void TvkTabSheet::SetVisible(bool) {
    // Pages are shown and hidden only by the control, which calls QWidget::setVisible directly to
    // get past this override.
    throw std::runtime_error(vkTabsMessages::SPageVisible);
}

void TvkTabSheet::SetPageControl(TvkPageControl* value) {
    if (FPageControl == value)
        return;
    // The old control first drops this page as its active page, so it stops showing it;
    // FPageControl is cleared before TabsChanged so the rebuilt list no longer counts this page.
    if (TvkPageControl* old = FPageControl) {
        if (old->FActivePage == this)
            old->SetActivePage(nullptr);
        old->RemovePage(this);
        FPageControl = nullptr;
        old->TabsChanged();
    }
    if (value) {
        // The widget parent is set before InsertPage, which hides the page unless it is already
        // the active one.
        setParent(value);
        value->InsertPage(this);
        FPageControl = value;
        value->TabsChanged();
        setGeometry(value->ChildArea());
    } else if (!FDestroying) {
        setParent(nullptr);
    }
}

int TvkTabSheet::GetPageIndex() const {
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    const auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void TvkTabSheet::SetPageIndex(int value) {
    if (!FPageControl)
        return;
    auto& pages = FPageControl->FPages;
    const int count = static_cast<int>(pages.size());
    // The upper bound is checked first, with the PageIndex message; a negative value gets the list
    // index message.
    if (value > count - 1)
        throw std::runtime_error(InvalidPageIndex(value, count - 1));
    if (value < 0)
        throw std::out_of_range(ListIndexError(value));
    const int from = GetPageIndex();
    // With three pages, moving page 0 to 2 erases it, leaving two, and inserts it at position 2,
    // the end; value is at most count-1, so the insert position is always valid.
    pages.erase(pages.begin() + from);
    pages.insert(pages.begin() + value, this);
    FPageControl->TabsChanged();
}

// The tab index counts the visible tabs of earlier pages, matching the order TabsChanged builds:
// for pages A (tab hidden), B, C, page C has tab index 1. A page outside a control reports 0.
int TvkTabSheet::GetTabIndex() const {
    if (!FTabVisible)
        return -1;
    if (!FPageControl)
        return 0;
    int n = 0;
    for (const TvkTabSheet* p : FPageControl->FPages) {
        if (p == this)
            return n;
        if (p->FTabVisible)
            ++n;
    }
    return -1;
}

void TvkTabSheet::Paint(QPainter& canvas) {
    bool handled = false;
    // A handler that sets handled replaces the plain fill with FColor.
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect(), handled);
    if (!handled)
        canvas.fillRect(rect(), ToQColor(ColorToRGB(FColor)));
}

// ---------------------------------------------------------------------------------------------
// Page control

TvkPageControl::TvkPageControl(TComponent* AOwner, QWidget* AParent) : TvkCustomTabControl(AOwner, AParent) {
    SetBounds(Left(), Top(), Width(), 150);
    // The base version is called directly, so the override's page recolouring does not run during
    // construction.
    TvkCustomTabControl::SetUseColoredTabs(false);
}

TvkPageControl::~TvkPageControl() {
    // The pages belong to the form: they only lose their control.
    const auto pages = FPages;
    FPages.clear();
    FActivePage = nullptr;
    for (TvkTabSheet* p : pages) {
        p->FPageControl = nullptr;
        p->hide();
        p->setParent(nullptr);
    }
}

bool TvkPageControl::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ISkinControl::IID || iid == IID_IInterface) {
        *obj = static_cast<ISkinControl*>(this);
        return true;
    }
    return TvkCustomTabControl::GetInterface(iid, obj);
}

void TvkPageControl::ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule,
                               HMODULE ColorModule) {
    ApplySkinToObject(this, FontModule, TextModule, ImageModule, ColorModule);
}

void TvkPageControl::InsertPage(TvkTabSheet* page) {
    // Appending keeps FPages order as the tab order.
    FPages.push_back(page);
    // Only the active page is shown.
    if (page != FActivePage)
        page->hide();
}

void TvkPageControl::RemovePage(TvkTabSheet* page) {
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    // Loaded prefers FActivePageDefault, so it must not keep a page that has left.
    if (FActivePageDefault == page)
        FActivePageDefault = nullptr;
}

TvkTabSheet* TvkPageControl::GetPage(int index) const {
    if (index < 0 || index >= PageCount())
        throw std::out_of_range(ListIndexError(index));
    return FPages[static_cast<std::size_t>(index)];
}

int TvkPageControl::ActivePageIndex() const {
    return FActivePage ? FActivePage->GetPageIndex() : -1;
}

void TvkPageControl::SetActivePageIndex(int index) {
    SetActivePage(GetPage(index));
}

void TvkPageControl::SetActivePage(TvkTabSheet* page) {
    // Pages of another control are ignored.
    if (page && page->FPageControl != this)
        return;
    // While loading, the choice is only recorded; Loaded shows it.
    if (IsLoading()) {
        FActivePage = page;
        return;
    }
    const int t = page ? page->GetTabIndex() : -1;
    // A page without a tab is shown without asking OnChanging.
    if (t < 0)
        ChangeActivePage(page);
    SetTabIndex(t);
    // The tab was selected already: the page still has to come to the front.
    if (t >= 0 && TabIndex() == t && FActivePage != page)
        ChangeActivePage(page);
}

void TvkPageControl::ChangeActivePage(TvkTabSheet* page) {
    if (page == FActivePage)
        return;
    // Whether the focus is in the old page is read before any visibility change, as hiding a
    // widget can move the focus.
    QWidget* form = window();
    QWidget* focused = form ? form->focusWidget() : nullptr;
    const bool focusInOld = FActivePage && focused && FActivePage->isAncestorOf(focused);
    if (page) {
        // The new page is sized, raised and shown before the old one is hidden.
        page->setGeometry(ChildArea());
        page->raise();
        page->QWidget::setVisible(true);
    }
    if (FActivePage)
        FActivePage->QWidget::setVisible(false);
    FActivePage = page;
    if (focusInOld) {
        // The focus goes with the pages: to the new page's first control, else to the control.
        QWidget* next = page ? FirstFocusable(page) : nullptr;
        if (next)
            next->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
}

void TvkPageControl::DoChanging(int newIndex, bool& allow) {
    // The base handler is skipped while FLoading is set; a refusal in allow keeps the current
    // page.
    if (!FLoading)
        TvkCustomTabControl::DoChanging(newIndex, allow);
    if (!allow)
        return;
    TvkTabSheet* target = nullptr;
    // No page has tab index -1, so deselecting leaves target null and hides the active page.
    for (TvkTabSheet* p : FPages)
        if (p->GetTabIndex() == newIndex) {
            target = p;
            break;
        }
    ChangeActivePage(target);
}

void TvkPageControl::Change() {
    if (!FLoading)
        TvkCustomTabControl::Change();
}

void TvkPageControl::TabsChanged() {
    Tabs().Clear();
    for (TvkTabSheet* p : FPages) {
        if (!p->FTabVisible)
            continue;
        // Only pages with a visible tab get an entry, so entry i belongs to the i-th such page.
        TvkTabData* d = Tabs().Add();
        d->Caption = p->FCaption;
        d->Color = p->FColor;
        d->DisabledIndex = p->FDisabledIndex;
        d->Enabled = p->FTabEnabled;
        d->Hint = p->FHint;
        d->ImageIndex = p->FImageIndex;
        d->Visible = true;
    }
    SetLayoutDirty(true);
    if (FActivePage && !IsLoading()) {
        const int t = FActivePage->GetTabIndex();
        // Only the index follows the page already shown: nothing is asked.
        if (t >= 0 && t != TabIndex())
            SetTabIndexEx(t, true);
        else if (t < 0 && TabIndex() != -1)
            SetTabIndexEx(-1, true);
    }
    TvkCustomTabControl::TabsChanged();
}

void TvkPageControl::Loaded() {
    TvkCustomTabControl::Loaded();
    // FLoading keeps DoChanging and Change from calling the base handlers while the selection is
    // rebuilt; the catch resets it on an exception.
    FLoading = true;
    try {
        EnsureLayout();
        SetTabIndex(-1);
        TvkTabSheet* show = FActivePage;
        if (FActivePageDefault && FActivePageDefault != FActivePage) {
            if (FActivePage)
                FActivePage->QWidget::setVisible(false);
            show = FActivePageDefault;
        }
        // FActivePage is cleared so SetActivePage sees a change and ChangeActivePage does the
        // showing.
        FActivePage = nullptr;
        TabsChanged();
        SetActivePage(show);
    } catch (...) {
        FLoading = false;
        throw;
    }
    FLoading = false;
}

void TvkPageControl::HideAllTabs() {
    // Each page's setter rebuilds the tab list, once per page.
    for (std::size_t i = 0; i < FPages.size(); ++i)
        FPages[i]->SetTabVisible(false);
}

void TvkPageControl::ShowAllTabs() {
    for (std::size_t i = 0; i < FPages.size(); ++i)
        FPages[i]->SetTabVisible(true);
}

TvkTabSheet* TvkPageControl::FindNextPage(TvkTabSheet* current, bool forward, bool checkTabVisible) const {
    const int count = PageCount();
    if (count == 0)
        return nullptr;
    auto it = std::find(FPages.begin(), FPages.end(), current);
    // When current is not in the list, start is set so the first step lands on page 0 going
    // forward, or on the last page going back.
    int start = it == FPages.end() ? (forward ? count - 1 : 0) : static_cast<int>(it - FPages.begin());
    int i = start;
    do {
        // The steps wrap around; with three pages, forward from index 2 goes to 0. The start page
        // is examined last, so the only page with a visible tab is returned even if it is current.
        i = forward ? (i + 1) % count : (i + count - 1) % count;
        TvkTabSheet* p = FPages[static_cast<std::size_t>(i)];
        if (!checkTabVisible || p->FTabVisible)
            return p;
    } while (i != start);
    return nullptr;
}

void TvkPageControl::SelectNextPage(bool forward) {
    TvkTabSheet* next = FindNextPage(FActivePage, forward, true);
    // Nothing happens when the only candidate is the active page itself.
    if (next && next != FActivePage)
        SetActivePage(next);
}

void TvkPageControl::SetSaveResources(bool value) {
    // Pages without window handles have no meaning here; the value is kept for the forms.
    FSaveResources = value;
}

void TvkPageControl::SetUseColoredTabs(bool value) {
    TvkCustomTabControl::SetUseColoredTabs(value);
    // When coloured tabs are switched off, the pages take the control's colour again.
    if (parentWidget() && !UseColoredTabs())
        ColorChanged();
}

void TvkPageControl::ColorChanged() {
    // With coloured tabs on, each page keeps its own colour.
    if (!UseColoredTabs())
        for (TvkTabSheet* p : FPages)
            p->SetColorValue(Color());
    TvkCustomTabControl::ColorChanged();
}

void TvkPageControl::DoPaintCardBackground(QPainter& canvas, int row, const QRect& rect, bool& handled) {
    TvkCustomTabControl::DoPaintCardBackground(canvas, row, rect, handled);
    // Row 0, the card under the selected tab, takes the active page's colour unless the base
    // handler painted it.
    if (!handled && row == 0 && TabIndex() >= 0 && FActivePage) {
        canvas.fillRect(rect, ToQColor(ColorToRGB(FActivePage->Color())));
        handled = true;
    }
}

void TvkPageControl::CloseActiveTab() {
    if (!FActivePage)
        return;
    // The tab index is read before deletion, because the destructor removes the page and rebuilds
    // the tabs. Closing tab 2 then selects tab 1; closing tab 0 selects the new tab 0.
    const int t = TabIndex();
    delete FActivePage; // leaves the control on the way
    SetTabIndex(t > 0 ? t - 1 : t);
}

void TvkPageControl::MoveActiveTab(int index) {
    if (!FActivePage || index < 0)
        return;
    // The tab index under the drop point is the position the page takes.
    FActivePage->SetPageIndex(std::min(index, PageCount() - 1));
}

void TvkPageControl::AlignControls(const QRect& area) {
    // Every page, hidden or not, gets the area, so a page shown later already has the right size.
    for (TvkTabSheet* p : FPages)
        p->setGeometry(area);
}

void TvkPageControl::focusInEvent(QFocusEvent* event) {
    TvkCustomTabControl::focusInEvent(event);
    // With its tab hidden there is nothing to do on the tab row: the focus goes into the page.
    if (FActivePage && !FActivePage->FTabVisible)
        if (QWidget* w = FirstFocusable(FActivePage))
            w->setFocus(event->reason());
}

void TvkPageControl::keyPressEvent(QKeyEvent* event) {
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        // Ctrl+Tab moves forward; Ctrl+Shift+Tab and Backtab move back. The event is accepted so
        // the base handler does not also process it.
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        SelectNextPage(!back);
        event->accept();
        return;
    }
    TvkCustomTabControl::keyPressEvent(event);
}

} // namespace kwo
