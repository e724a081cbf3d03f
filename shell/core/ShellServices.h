#pragma once
// The library work the shell state asks for, bound to the real foundation units.
#include "shell/core/ShellState.h"

namespace kwo {

TShellServices DefaultShellServices();

} // namespace kwo
