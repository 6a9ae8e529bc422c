#include "platform/qt/FieldContextMenu.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

namespace parlevo {

namespace {

/**
 * The text field's own undo or redo. The plain text edit names them; the line edit does not,
 * but shows their keys after a tab in the caption, untranslated.
 */
bool isUndoOrRedo(const QAction* a) {
    if (a->objectName() == QLatin1String("edit-undo") || a->objectName() == QLatin1String("edit-redo"))
        return true;
    const QString key = a->text().section(QLatin1Char('\t'), 1);
    return !key.isEmpty() && (key == QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText) ||
                              key == QKeySequence(QKeySequence::Redo).toString(QKeySequence::NativeText));
}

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
        // The field's own undo steps go: Ctrl+Z is the window's.
        QAction* first = nullptr;
        for (QAction* a : menu->actions()) {
            if (isUndoOrRedo(a)) {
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
            menu->insertAction(first, m_undo.data());
            if (first && !first->isSeparator())
                menu->insertSeparator(first);
        }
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
