#pragma once
#include <QAccessible>
#include <QStringList>
#include <QWidget>
#include <algorithm>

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

namespace detail {

inline QString describe(QAccessibleInterface* a) {
    QObject* o = a->object();
    QString who =
        o ? (o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName())
          : QStringLiteral("(item)");
    return who + QStringLiteral(" [role %1] \"").arg(int(a->role())) + a->text(QAccessible::Name) +
           QStringLiteral("\"");
}

/** A name a screen reader can say: at least one letter or digit (not "", "↑", "⊗", "…"). */
inline bool sayable(const QString& name) {
    return std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

/**
 * A combo box's own name: on Linux Qt reports a combo's value as its name, so what tells the
 * user what the combo is for is a label whose buddy it is (AT-SPI's labelled-by), or elsewhere
 * a name that is not merely its value.
 */
inline bool comboNamed(QAccessibleInterface* a) {
    for (const auto& [label, relation] : a->relations(QAccessible::Label))
        if (label && !label->state().invisible && sayable(label->text(QAccessible::Name)))
            return true;
    const QString name = a->text(QAccessible::Name);
    return sayable(name) && name != a->text(QAccessible::Value);
}

inline void walk(QAccessibleInterface* a, int depth, QStringList& problems) {
    if (!a || !a->isValid() || depth > 40)
        return;
    const QAccessible::State state = a->state();
    if (state.invisible)
        return;
    // The items of lists and trees are the user's data, named by it (a folder "/").
    const QAccessible::Role role = a->role();
    const bool item = role == QAccessible::ListItem || role == QAccessible::TreeItem ||
                      role == QAccessible::Cell || role == QAccessible::Row ||
                      role == QAccessible::ColumnHeader || role == QAccessible::RowHeader;
    if (role == QAccessible::ComboBox) {
        if (!comboNamed(a))
            problems << QStringLiteral("combo box named only by its value: ") + describe(a);
    } else if ((state.focusable || role == QAccessible::Button || role == QAccessible::PushButton) && !item &&
               role != QAccessible::Separator && !sayable(a->text(QAccessible::Name))) {
        // A button a click reaches (a field's clear button ⊗) is said too when Tab passes it by.
        problems << QStringLiteral("control without a name: ") + describe(a);
    }
    for (int i = 0; i < a->childCount(); ++i)
        walk(a->child(i), depth + 1, problems);
}

} // namespace detail

/**
 * What a screen reader would meet in window's accessible tree: a window-level role other than
 * a window or a dialog, a focusable control or a button with an empty or glyph-only name, a combo box
 * without a name of its own. Invisible parts are skipped. Empty when all is well.
 */
inline QStringList accessibleTreeProblems(QWidget* window) {
    QStringList problems;
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    if (!top)
        return {QStringLiteral("no accessible interface")};
    if (top->role() != QAccessible::Window && top->role() != QAccessible::Dialog)
        problems << QStringLiteral("window-level role is not a window or a dialog: ") + detail::describe(top);
    for (int i = 0; i < top->childCount(); ++i)
        detail::walk(top->child(i), 1, problems);
    return problems;
}

} // namespace parlevo::test
