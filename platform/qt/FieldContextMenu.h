#pragma once

class QAction;
class QWidget;

namespace parlevo {

/**
 * Gives a text field (QLineEdit or QPlainTextEdit) its standard context menu without the
 * field's own Undo and Redo: `undo`, the window's undo command, stands in their place, or,
 * when it is null, the menu has none.
 */
void useWindowUndoInContextMenu(QWidget* field, QAction* undo);

} // namespace parlevo
