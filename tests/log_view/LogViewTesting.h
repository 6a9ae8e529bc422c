#pragma once
// What the log view's tests share: its context menu driven as a user does, and texts compared
// so that a difference in millions of characters says where it is.
#include "log_view/LogView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace parlevo::test {

/** Opens the view's context menu, triggers its entry called name and closes it; the entry, or null. */
inline QAction* menuEntry(LogView& v, const char* name) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), v.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(v.viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    QAction* found = nullptr;
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String(name))
            found = a;
    if (found)
        found->trigger();
    menu->close();
    return found;
}

/** Equal texts, or where they part. */
inline ::testing::AssertionResult sameText(const QString& actual, const QString& expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << "lengths " << actual.size() << " and " << expected.size() << ", first difference at " << at
           << ": " << ::testing::PrintToString(actual.mid(std::max<qsizetype>(at - 8, 0), 24)) << " against "
           << ::testing::PrintToString(expected.mid(std::max<qsizetype>(at - 8, 0), 24));
}

} // namespace parlevo::test
