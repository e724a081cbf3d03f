#pragma once
// The drop-down picker: a picture button that, when clicked, drops a one-column list of its items
// under itself in a borderless window that never takes the activation from the form. The picker
// waits for the choice in a nested event loop (timers, window messages and automation calls keep
// running), and keys typed meanwhile go to the list. A press anywhere outside the list closes it,
// whichever window gets the press (one the form keeps from input too), and so does the keyboard
// going to another window, or the list being hidden: a list never stays open out of sight.
#include "controls/vkImgButton.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;

namespace kwo {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// Where a pop-up of `Size` goes for an anchor at `Anchor` (screen coordinates): under it, lined up
// by `Alignment`, pulled back into `WorkArea` (opening above the anchor at the bottom).
QRect PlacePopup(const QRect& Anchor, const QSize& Size, TAlignment Alignment, const QRect& WorkArea);

// The items of a picker: texts, each possibly with an object the screen owns.
class TStrings {
public:
    int Count() const { return int(FItems.size()); }
    const std::string& Strings(int Index) const { return FItems.at(size_t(Index)).first; }
    TObject* Objects(int Index) const { return FItems.at(size_t(Index)).second; }
    // The first item of text `S`; -1 when there is none.
    int IndexOf(const std::string& S) const {
        for (int i = 0; i < Count(); ++i)
            if (Strings(i) == S)
                return i;
        return -1;
    }
    int Add(const std::string& S) { return AddObject(S, nullptr); }
    int AddObject(const std::string& S, TObject* Object) {
        FItems.emplace_back(S, Object);
        return Count() - 1;
    }
    void Clear() { FItems.clear(); }
    void Assign(const TStrings& Source) { FItems = Source.FItems; }

private:
    std::vector<std::pair<std::string, TObject*>> FItems;
};

class TPopup;

// The holder of a pop-up's contents; its child controls move into the pop-up while it runs.
class TPopupPanel : public QWidget, public TComponent {
public:
    TPopupPanel(TComponent* AOwner, QWidget* AParent);
    ~TPopupPanel() override;

    // Runs the pop-up under `Anchor` until it is closed; false at once when one is open already.
    bool Popup(QWidget* Anchor);
    void ClosePopup();
    bool IsPopped() const { return FPopup != nullptr; }
    TPopup* PopupWindow() const { return FPopup; }
    TAlignment Alignment = TAlignment::taRightJustify;
    TNotifyEvent OnClose;
    TNotifyEvent OnPopup;

private:
    QWidget* FAnchor = nullptr;
    TPopup* FPopup = nullptr;
};

// The pop-up window itself.
class TPopup : public QWidget {
public:
    explicit TPopup(TPopupPanel* Holder);
    ~TPopup() override;
    // Shows the holder's contents under `Anchor` and waits until Close; true when it ran to its end.
    bool Run(QWidget* Anchor, TAlignment Alignment);
    void Close();
    // The control that keys typed while open go to.
    QWidget* KeyTarget() const { return FKeyTarget; }

private:
    void Place(QWidget* Anchor, TAlignment Alignment);
    struct RunState {
        bool Running = false;
        QEventLoop* Loop = nullptr;
    };
    std::shared_ptr<RunState> FState;
    TPopupPanel* FHolder;
    QWidget* FKeyTarget = nullptr;
};

using TOnSelectValue = std::function<void(TObject* Sender, int selectIndex, const std::string& SelectValue)>;

class TvkPopupGrid : public TvkImgButton {
public:
    explicit TvkPopupGrid(TComponent* AOwner, QWidget* AParent = nullptr);
    ~TvkPopupGrid() override;

    TStrings& Items() { return FItems; }
    void SetItems(const TStrings& Value) { FItems.Assign(Value); }
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    bool IsOpen() const { return FOpen; }
    // The list while it is open (for tests and the row drawing), else nullptr.
    QWidget* List() const;

    TNotifyEvent OnPopup; // published and never fired, as in the original
    TOnSelectValue OnSelectValue;

    void Click() override;
    void DropDown();
    // Chooses a row of the open list (a press on it or an arrow key moving to it).
    void ChooseRow(int Row);

protected:
    void DrawBackground(QPainter& Canvas) override;

private:
    TStrings FItems;
    bool FOpen = false;
    bool FChosen = false;
    int FChosenRow = -1;
    int FItemIndex = -1;
    TPopupPanel* FHolder = nullptr;
    QWidget* FList = nullptr;
};

// Pickers whose lists are open now (nested ones included).
int OpenPopupCount();

} // namespace kwo
