#pragma once
// The picture control the screens build backgrounds, frames, lines, titles and icons from: one
// picture by code from the skin, at its own size, scaled (plain, proportional, centred), or
// stretched in three slices so a frame can grow in one direction without distorting its ends.
#include "controls/vkControls.h"
#include "controls/vkProperty.h"
#include "controls/vkVCLUtils.h"

#include <QRect>
#include <functional>

namespace kwo {

enum class TProgressStage { psStarting, psRunning, psEnding };
using TProgressEvent = std::function<void(TObject* Sender, TProgressStage Stage, int PercentDone,
                                          bool RedrawNow, const QRect& R, const std::string& Msg)>;

class TvkImage : public TvkGraphicControl, public ISkinControl {
public:
    explicit TvkImage(TComponent* AOwner, QWidget* AParent = nullptr);
    KWO_NO_REFCOUNT_IINTERFACE
    bool GetInterface(const TGUID& iid, void** obj) override;
    void ApplySkin(HMODULE FontModule, HMODULE TextModule, HMODULE ImageModule, HMODULE ColorModule) override;

    TImageProperty* Picture() { return &FPicture; }
    void SetPicture(const TImageProperty& Value) { FPicture.Assign(Value); }
    TImageMargin* StretchMargin() { return &FStretchMargin; }
    void SetStretchMargin(const TImageMargin& Value) { FStretchMargin.Assign(Value); }

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // Stored only: decoding progress is not routed to the control.
    bool IncrementalDisplay() const { return FIncrementalDisplay; }
    void SetIncrementalDisplay(bool Value) { FIncrementalDisplay = Value; }
    TProgressEvent OnProgress;

    // Where the picture goes when it is scaled rather than sliced.
    QRect DestRect() const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Paint(QPainter& Canvas) override;
    void Resize() override;
    void DefinePublishedObjects(std::vector<TPublishedObject>& List) override;
    // The size auto-sizing proposes: the picture's (the design-time exception does not arise).
    bool CanAutoSize(int& NewWidth, int& NewHeight) const;

private:
    void PictureChanged();
    TPicture& Graphic() { return *FPicture.GetImage(); }
    const TPicture& Graphic() const { return *const_cast<TImageProperty&>(FPicture).GetImage(); }

    TImageProperty FPicture;
    bool FStretch = false;
    bool FCenter = false;
    bool FIncrementalDisplay = false;
    bool FTransparent = false;
    bool FDrawing = false;
    bool FProportional = false;
    bool FAutoSize = false;
    bool FInPictureChanged = false;
    TImageMargin FStretchMargin;
};

} // namespace kwo
