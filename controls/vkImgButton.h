#pragma once
// The picture button nearly every clickable thing on the screens is: five state pictures and a
// caption over them, radio and check groups among sibling buttons, and the form's modal result
// set by a click before the click handler runs (so the handler can still take it back).
#include "controls/vkControls.h"
#include "controls/vkProperty.h"
#include "controls/vkVCLUtils.h"

#include <functional>

namespace kwo {

enum class TImgBtnRect { ibrNone, ibrBackGround };
enum class TButtonType { btRadio, btCheck };

// A key press as the form's handlers see it: the character code (13 for Enter, 32 for Space);
// a handler that sets it to 0 swallows the key.
using TKeyPressEvent = std::function<void(TObject* Sender, int& Key)>;

inline constexpr int kKeyEnter = 13;
inline constexpr int kKeySpace = 32;

// The private message a button broadcasts to its siblings when it goes down.
inline constexpr int CM_GROUPDOWN = 9248;

class TvkCustomButton : public TvkCustomControl {
public:
    explicit TvkCustomButton(TComponent* AOwner, QWidget* AParent = nullptr);

    TCaptionProperty* Captions() { return &FCaptions; }
    void SetCaptions(const TCaptionProperty& Value) { FCaptions.Assign(Value); }
    TButtonStyle ButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(TButtonStyle Value);
    bool EnterNext() const { return FEnterNext; }
    void SetEnterNext(bool Value) { FEnterNext = Value; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }
    // Stored only.
    bool Default() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    bool MouseInControl() const { return FMouseIn; }
    // The keyboard focus is on this button within its window (also while the window is inactive).
    bool Focused() const;

    // Runs the click as a mouse click does: modal result, focus, then OnClick.
    void Click() override;

    // The form's key handler; every key press reaches it first.
    TKeyPressEvent OnKeyPress;

    // CM_GROUPDOWN: `Sender` of group `GroupIndex` went down. The base ignores it.
    virtual void GroupDown(int GroupIndex, TvkCustomButton* Sender);

protected:
    void Paint(QPainter& Canvas) override;
    virtual void DrawBackground(QPainter& Canvas);
    virtual void DrawCaption(QPainter& Canvas, int X, int Y);
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    virtual void MouseLeave();
    virtual void DoEnter();
    virtual void DoExit();
    // Moves the focus on to the next control, as a Tab key posted to the owner's window does.
    void PostTabToOwner();

    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

    bool FMouseIn = false;

private:
    TCaptionProperty FCaptions;
    TButtonStyle FButtonStyle = TButtonStyle::bsNomal;
    bool FDefault = true;
    bool FTransparent = false;
    int FModalResult = 0;
    bool FEnterNext = false;
    TColor FColor = clBtnFace;
};

class TvkImgButton : public TvkCustomButton, public ISkinControl {
public:
    // The states that pick the picture; 2 is never used.
    enum TState { stNormal = 0, stDisabled = 1, stOvered = 3, stDowned = 4 };

    explicit TvkImgButton(TComponent* AOwner, QWidget* AParent = nullptr);
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;
    // The skin application for this one button (after its codes changed in code).
    void RefreshSkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule);

    TImgBtnProperty* ButtonImg() { return &FButtonImg; }
    void SetButtonImg(const TImgBtnProperty& Value) { FButtonImg.Assign(Value); }
    bool Downed() const { return FDowned; }
    void SetDowned(bool Value);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    TImgBtnRect ImgBtnRect() const { return FImgBtnRect; }
    void SetImgBtnRect(TImgBtnRect Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool EnterClick() const { return FEnterClick; }
    void SetEnterClick(bool Value) { FEnterClick = Value; }
    TButtonType ButtonType() const { return FButtonType; }
    void SetButtonType(TButtonType Value) { FButtonType = Value; }
    int State() const { return FState; }

    // The picture the current state draws (nullptr when none), as the paint picks it.
    TPicture* StatePicture();

    void Click() override;
    void GroupDown(int GroupIndex, TvkCustomButton* Sender) override;
    // An image button of this window got the focus (CM_FOCUSCHANGED).
    void FocusChanged();

protected:
    void DrawBackground(QPainter& Canvas) override;
    void DrawCaption(QPainter& Canvas, int X, int Y) override;
    void Paint(QPainter& Canvas) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseLeave() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void EnabledChanged() override;
    void DoEnter() override;
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    void ImgKeyPress(TObject* Sender, int& Key);
    void ButtonImgChanged();
    void BroadcastGroupDown();
    bool DownInGroup() const { return FGroupIndex >= 0 && FDowned; }
    // The button's size as its picture and ImgBtnRect ask for.
    void FitToPicture();
    void SetState(int Value);

    TImgBtnProperty FButtonImg;
    bool FDowned = false;
    int FGroupIndex = -1;
    int FState = stNormal;
    TImgBtnRect FImgBtnRect = TImgBtnRect::ibrBackGround;
    bool FAutoSize = true;
    bool FHoverArmed = true;
    bool FEnterClick = false;
    TButtonType FButtonType = TButtonType::btRadio;
};

} // namespace kwo
