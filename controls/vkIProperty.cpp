/*
 * Margin setters store a value and raise OnChange only when SetField reports a change. Assign
 * copies a margin side by side through those setters, and the image margin copies its stretch
 * direction after the base sides.
 */
#include "controls/vkIProperty.h"

namespace kwo {

void TMargin::Changed() {
    if (OnChange)
        OnChange(this);
}

void TMargin::SetLeft(int32_t Value) {
    if (SetField(FLeft, Value))
        Changed();
}
void TMargin::SetRight(int32_t Value) {
    if (SetField(FRight, Value))
        Changed();
}
void TMargin::SetTop(int32_t Value) {
    if (SetField(FTop, Value))
        Changed();
}
void TMargin::SetBottom(int32_t Value) {
    if (SetField(FBottom, Value))
        Changed();
}

void TMargin::Assign(const TPersistent& Source) {
    // A source that is not a margin is ignored, and each side that differs fires OnChange on its
    // own.
    if (auto* m = dynamic_cast<const TMargin*>(&Source)) {
        SetLeft(m->FLeft);
        SetRight(m->FRight);
        SetTop(m->FTop);
        SetBottom(m->FBottom);
    }
}

void TImageMargin::Assign(const TPersistent& Source) {
    TMargin::Assign(Source);
    if (auto* m = dynamic_cast<const TImageMargin*>(&Source))
        SetResizeDirect(m->FResizeDirect);
}

void TImageMargin::SetResizeDirect(TRotation Value) {
    if (SetField(FResizeDirect, Value))
        Changed();
}

} // namespace kwo
