#pragma once

#include "admission.h"

#include <functional>

class QKeyEvent;
class QMenu;
class QPlainTextEdit;

// The undo history of a box: the document's own, each step put to Admit like
// any route, so that a step that would bring back more than fits is taken back.

// Whether a key asks for an undo step or a redo step: Ctrl+Y redoes as on
// Windows, whatever the platform's own binding.
bool IsUndo(const QKeyEvent& event);
bool IsRedo(const QKeyEvent& event);

// Takes one step; true when the text changed.
bool StepHistory(QPlainTextEdit& edit, const BoxAdmission& admission, bool redo);

// Makes a context menu's Undo and Redo call `step` (with true for redo).
void RouteHistoryActions(QMenu& menu, const std::function<void(bool redo)>& step);
