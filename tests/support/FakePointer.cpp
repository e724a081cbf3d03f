/*
 * Each pointer action sends one XTEST fake event, then syncs, so it returns once the server has
 * acted on it.
 */
#include "tests/support/FakePointer.h"

#include <xcb/xcb.h>

namespace kwo::test {

void FakePointer::MoveTo(int x, int y) {
    Fake(XCB_MOTION_NOTIFY, 0, x, y);
    Sync();
}

void FakePointer::Press(int button) {
    Fake(XCB_BUTTON_PRESS, button);
    Sync();
}

void FakePointer::Release(int button) {
    Fake(XCB_BUTTON_RELEASE, button);
    Sync();
}

} // namespace kwo::test
