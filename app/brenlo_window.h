#pragma once

struct FormDescription;

// The description of the window Brenlo: its twelve controls and the bindings
// of the boxes' events to the handlers.
const FormDescription& BrenloWindow();
