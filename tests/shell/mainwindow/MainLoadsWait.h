#pragma once
// The main window's start-up loads run after its first paint and answer through the event loop:
// tests that look at the filled panels wait for them first.
#include "shell/mainwindow/uMain.h"
#include "shell/mainwindow/uMainLoads.h"

#include <QTest>

namespace kwo::test {

inline bool WaitForMainLoads(TfMain& main, int timeoutMs = 20000) {
    return QTest::qWaitFor([&] { return !MainLoadsPending(main); }, timeoutMs);
}

} // namespace kwo::test
