/*
 * Undo and redo for a box over the document's own stack, checked by an admission. StepHistory
 * moves past steps that change nothing until the text differs, asks the admission about the change
 * and reverses every move if it is refused; RouteHistoryActions sends a context menu's Undo and
 * Redo to the caller's step instead of Qt's.
 */
#include "undo_history.h"

#include "unit_positions.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>

bool IsUndo(const QKeyEvent& event) {
    return event.matches(QKeySequence::Undo);
}

bool IsRedo(const QKeyEvent& event) {
    return event.matches(QKeySequence::Redo) || (event.key() == Qt::Key_Y && event.modifiers() == Qt::ControlModifier);
}

bool StepHistory(QPlainTextEdit& edit, const BoxAdmission& admission, bool redo) {
    QTextDocument& document = *edit.document();
    const Text before = UnitsOf(document.toRawText());
    // A write that the box refused left a step that changes nothing; it is
    // passed over, so that the refusal leaves the user's steps as they were.
    int steps = 0;
    Text after = before;
    while (after == before && (redo ? document.isRedoAvailable() : document.isUndoAvailable())) {
        redo ? edit.redo() : edit.undo();
        ++steps;
        after = UnitsOf(document.toRawText());
    }
    // The admission sees the whole text, units [0, before.size()), replaced by the step's result;
    // on refusal each move taken, empty ones included, is walked back the other way, so two undos
    // are answered by two redos.
    if (after != before && !admission(before, EntryRoute::History, {0, before.size(), after})) {
        for (; steps > 0; --steps) {
            redo ? edit.undo() : edit.redo();
        }
        return false;
    }
    return after != before;
}

void RouteHistoryActions(QMenu& menu, const std::function<void(bool redo)>& step) {
    for (QAction* action : menu.actions()) {
        const bool redo = action->objectName() == QLatin1String("edit-redo");
        if (redo || action->objectName() == QLatin1String("edit-undo")) {
            action->disconnect();
            QObject::connect(action, &QAction::triggered, &menu, [step, redo] { step(redo); });
        }
    }
}
