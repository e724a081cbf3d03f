#pragma once
// The docked account pages the login page leads to: sign-up (3005), find ID (3006) and password
// reset (3007).
#include "shell/mainwindow/uLogin.h"

namespace kwo {

class TfMain;

// Account pages 3005, 3006 and 3007 for InstallLoginPages; other tags give nothing (the main window then
// says the screen is not ready).
TOtherAccountPages AccountSearchPages(TfMain& main);

} // namespace kwo
