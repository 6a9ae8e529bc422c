#pragma once
#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace parlevo::test {

/**
 * The focusable controls of a window that a screen reader would announce without a name:
 * their object names (or class names), as the accessibility interface reports them.
 */
inline QStringList unnamedFocusableControls(QWidget* window) {
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(window) || w->focusProxy())
            continue;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a || a->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                  : w->objectName());
    }
    return unnamed;
}

} // namespace parlevo::test
