#pragma once
// The kit's enumerations (their names and order are those the form definitions use) and the
// margin objects of captions, button pictures and stretched images.
#include "controls/vkClasses.h"

#include <cstdint>

namespace kwo {

enum class THorizon { thLeftJustify, thRightJustify, thCenter };
enum class TVertical { tvTopJustify, tvBottomJustify, tvCenter };
enum class TCaptionStyle { csNone, csShadow };
enum class TRotation { raNone, raHolizon, raVertical };
enum class TButtonStyle { bsNomal, bsFlat };
enum class TTableFrameKind { tfLeft, tfTop, tfRight, tfBottom };
using TTableFrame = TSet<TTableFrameKind>;

class TMargin : public TPersistent {
public:
    TMargin() = default;
    TMargin(const TMargin&) = delete;
    TMargin& operator=(const TMargin&) = delete;

    void Assign(const TPersistent& Source) override;

    int32_t Left() const { return FLeft; }
    int32_t Right() const { return FRight; }
    int32_t Top() const { return FTop; }
    int32_t Bottom() const { return FBottom; }
    void SetLeft(int32_t Value);
    void SetRight(int32_t Value);
    void SetTop(int32_t Value);
    void SetBottom(int32_t Value);

    TNotifyEvent OnChange;

protected:
    void Changed();

private:
    int32_t FLeft = 0;
    int32_t FRight = 0;
    int32_t FTop = 0;
    int32_t FBottom = 0;
};

// The slice widths of a stretched picture and the direction it stretches in.
class TImageMargin : public TMargin {
public:
    void Assign(const TPersistent& Source) override;
    TRotation ResizeDirect() const { return FResizeDirect; }
    void SetResizeDirect(TRotation Value);

private:
    TRotation FResizeDirect = TRotation::raNone;
};

} // namespace kwo
