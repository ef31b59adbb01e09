#pragma once

class QWidget;

// Gives the X input focus to a shown top-level window, where the window runs
// on X. Qt stamps its own request with the time of the last event it saw;
// after another client moved the focus more recently (as a restore does
// without a window manager), the X server ignores a request that old.
void TakeX11InputFocus(const QWidget& window);
