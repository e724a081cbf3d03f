#pragma once
// The library work the shell state asks for, bound to the real foundation units.
#include "shell/ShellState.h"

namespace kwo {

TShellServices DefaultShellServices();

} // namespace kwo
