#pragma once

#include "outside_messages.h"

#include <windows.h>

// Takes over a system control that the program does not otherwise handle (a
// label, the open message), so that the gate judges what another thread or
// process sends it before the system's procedure sees it. It gives the control
// back when the control is destroyed.
void GateControl(HWND control, WindowKind kind);
