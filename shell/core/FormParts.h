#pragma once
// The screens' builders moved into the kit; this name stays for units that still include it.
#include "controls/vkFormBuilders.h"
