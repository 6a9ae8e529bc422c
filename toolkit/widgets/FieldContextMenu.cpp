/*
 * Swaps the undo and redo entries of a text field's standard context menu for one action given by
 * the caller. An event filter builds the standard menu on each context menu event, edits it, shows
 * it and consumes the event, so the field does not open a menu of its own. The filter is a child
 * of the field and is destroyed with it.
 */
#include "toolkit/widgets/FieldContextMenu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace parlevo {

namespace {

class WindowUndoMenu : public QObject {
public:
    WindowUndoMenu(QWidget* field, QAction* undo) : QObject(field), m_field(field), m_undo(undo) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ContextMenu)
            return false;
        auto* e = static_cast<QContextMenuEvent*>(event);
        Q_UNUSED(watched);
        QMenu* menu = standardMenu(m_field, e->pos());
        if (!menu)
            return false;
        // Qt names the entries of its standard menus; the field's own undo steps go.
        QAction* first = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String("edit-undo") ||
                a->objectName() == QLatin1String("edit-redo")) {
                menu->removeAction(a);
                continue;
            }
            if (!first)
                first = a;
        }
        // A separator that now opens the menu would stand alone at its top.
        if (first && first->isSeparator() && !m_undo)
            menu->removeAction(first);
        if (m_undo) {
            // The action goes on top, or at the end if no entry is left. If the removed entries
            // leave a separator first, it already divides the action from the rest; otherwise one
            // is inserted.
            menu->insertAction(first, m_undo.data());
            if (first && !first->isSeparator())
                menu->insertSeparator(first);
        }
        // popup() returns at once, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }

private:
    static QMenu* standardMenu(QWidget* field, const QPoint& pos) {
        if (auto* line = qobject_cast<QLineEdit*>(field))
            return line->createStandardContextMenu();
        if (auto* text = qobject_cast<QPlainTextEdit*>(field))
            return text->createStandardContextMenu(pos);
        return nullptr;
    }

    QWidget* m_field;
    // Becomes null if the action is destroyed before the field; the menu then opens without an
    // undo entry.
    QPointer<QAction> m_undo;
};

} // namespace

void useWindowUndoInContextMenu(QWidget* field, QAction* undo) {
    auto* filter = new WindowUndoMenu(field, undo);
    // A scroll area's context menu event goes to its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(field))
        area->viewport()->installEventFilter(filter);
    else
        field->installEventFilter(filter);
}

} // namespace parlevo
