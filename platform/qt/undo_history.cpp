#include "undo_history.h"

#include "unit_positions.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>

bool IsUndo(const QKeyEvent& event) {
    return event.matches(QKeySequence::Undo);
}

bool IsRedo(const QKeyEvent& event) {
    return event.matches(QKeySequence::Redo) || (event.key() == Qt::Key_Y && event.modifiers() == Qt::ControlModifier);
}

bool StepHistory(QPlainTextEdit& edit, const BoxAdmission& admission, bool redo) {
    const Text before = UnitsOf(edit.document()->toRawText());
    redo ? edit.redo() : edit.undo();
    const Text after = UnitsOf(edit.document()->toRawText());
    if (!admission(before, EntryRoute::History, {0, before.size(), after})) {
        redo ? edit.undo() : edit.redo();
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
