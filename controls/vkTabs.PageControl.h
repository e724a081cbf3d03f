/*
 * Declares a page-stack control built on the owner-drawn tab control, and the pages it holds. A
 * TvkTabSheet keeps a back pointer to its TvkPageControl along with its tab's state: caption,
 * hint, image indices, enabled and visible flags, and colour. The page control keeps its pages in
 * a vector and points to an active page and a default page. The two classes are friends, so a
 * sheet can call the control's private InsertPage, RemovePage and ChangeActivePage, and the
 * control can reach the sheet's private fields. The page control also overrides the tab control's
 * hooks for changing and moving tabs, closing the active tab, card painting and child alignment.
 */
#pragma once
// A stack of pages of which one is shown, on the owner-drawn tab row. The screens hide every tab and
// switch pages from their own buttons by index; the tab row serves the designer-made forms.
#include "controls/vkTabs.h"
#include "controls/vkVCLUtils.h"

#include <vector>

namespace kwo {

class TvkPageControl;

class TvkTabSheet : public TvkCustomControl, public ISkinControl {
    friend class TvkPageControl;

public:
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    // Sets BGColor from its colour code.
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;

    // A page created with a page control as its parent joins it, as a page read from a form does.
    explicit TvkTabSheet(TComponent* AOwner, QWidget* AParent = nullptr);
    ~TvkTabSheet() override;

    // Hands out the colour property the sheet owns through FBGColor; ownership stays with the
    // sheet.
    TColorProperty* BGColor() const { return FBGColor.get(); }
    TColor Color() const { return FColor; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& value);
    QString Hint() const { return FHint; }
    void SetHint(const QString& value);
    int DisabledIndex() const { return FDisabledIndex; }
    virtual void SetDisabledIndex(int value);
    int ImageIndex() const { return FImageIndex; }
    virtual void SetImageIndex(int value);
    TvkPageControl* PageControl() const { return FPageControl; }
    virtual void SetPageControl(TvkPageControl* value);
    virtual int GetPageIndex() const;
    virtual void SetPageIndex(int value);
    bool TabEnabled() const { return FTabEnabled; }
    virtual void SetTabEnabled(bool value);
    virtual int GetTabIndex() const;
    bool TabVisible() const { return FTabVisible; }
    virtual void SetTabVisible(bool value);
    // Only the page control shows and hides pages: writing this always fails.
    virtual bool GetVisible() const { return isVisible(); }
    virtual void SetVisible(bool value);

    TPaintBGEvent OnPaintBackground;

protected:
    void Paint(QPainter& canvas) override;
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;

private:
    void BGColorChanged();
    void SetColorValue(TColor value);
    void NotifyTabsChanged();

    // Both image indices start at -1. The tab painter treats -1 in a tab's image index as no
    // image, and -1 in its disabled index as no separate disabled image.
    int FDisabledIndex = -1;
    int FImageIndex = -1;
    TvkPageControl* FPageControl = nullptr;
    bool FTabEnabled = true;
    bool FTabVisible = true;
    std::unique_ptr<TColorProperty> FBGColor;
    // Starts as clBtnFace and is read through Color(). There is no public setter, only the private
    // SetColorValue.
    TColor FColor = clBtnFace;
    QString FCaption;
    QString FHint;
    bool FDestroying = false;
};

class TvkPageControl : public TvkCustomTabControl, public ISkinControl {
    friend class TvkTabSheet;

public:
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    // Sets TabColors from their colour codes.
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;

    explicit TvkPageControl(TComponent* AOwner, QWidget* AParent = nullptr);
    ~TvkPageControl() override;

    TvkTabSheet* ActivePage() const { return FActivePage; }
    virtual void SetActivePage(TvkTabSheet* page);
    TvkTabSheet* ActivePageDefault() const { return FActivePageDefault; }
    // Stores the pointer only. The active page does not change, and the page is not checked
    // against FPages.
    void SetActivePageDefault(TvkTabSheet* page) { FActivePageDefault = page; }
    virtual TvkTabSheet* GetPage(int index) const;
    // Counts FPages, narrowing its size to int.
    virtual int PageCount() const { return static_cast<int>(FPages.size()); }
    virtual int ActivePageIndex() const;
    virtual void SetActivePageIndex(int index);
    bool SaveResources() const { return FSaveResources; }
    virtual void SetSaveResources(bool value);
    bool DblClickUndocks() const { return FDblClickUndocks; }
    // Only stores the flag; nothing else is updated.
    void SetDblClickUndocks(bool value) { FDblClickUndocks = value; }
    bool Loading() const { return FLoading; }

    TvkTabSheet* FindNextPage(TvkTabSheet* current, bool forward, bool checkTabVisible) const;
    void SelectNextPage(bool forward);
    void HideAllTabs() override;
    void ShowAllTabs() override;
    void TabsChanged() override;
    void SetUseColoredTabs(bool value) override;

protected:
    void Loaded() override;
    void DoChanging(int newIndex, bool& allow) override;
    void Change() override;
    void DoPaintCardBackground(QPainter& canvas, int row, const QRect& rect, bool& handled) override;
    void CloseActiveTab() override;
    void MoveActiveTab(int index) override;
    void ColorChanged() override;
    void AlignControls(const QRect& area) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ChangeActivePage(TvkTabSheet* page);
    void InsertPage(TvkTabSheet* page);
    void RemovePage(TvkTabSheet* page);

    TvkTabSheet* FActivePage = nullptr;
    TvkTabSheet* FActivePageDefault = nullptr;
    bool FDblClickUndocks = true;
    // Holds the pages as raw pointers in their order; PageCount is its size.
    std::vector<TvkTabSheet*> FPages;
    bool FSaveResources = false;
    bool FLoading = false;
};

} // namespace kwo
