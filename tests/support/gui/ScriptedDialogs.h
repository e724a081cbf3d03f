#pragma once
// The prompt script lives with the plain test support; this name stays for the widget tests.
#include "tests/support/ScriptedDialogs.h"
