/*
 * Turns participants into list items and back, and cleans the names and tags a user types. An item
 * carries its name and tag in two data roles beside the visible text, and reading an item back
 * prefers those roles to cutting the text.
 */
#include "room_editor/ParticipantEntry.h"

#include <QListWidget>

namespace parlevo {

namespace {
constexpr int kNameRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
} // namespace

QString makeEntry(const Participant& p) {
    return p.name + Separator + p.tag;
}

Participant splitEntry(const QString& entry) {
    const qsizetype at = entry.indexOf(Separator);
    if (at < 0)
        return {entry, QString()};
    // The cut falls at the first four spaces: "A " with tag "x" is the text "A", five spaces, "x",
    // which splits into "A" and " x".
    return {entry.left(at), entry.mid(at + Separator.size())};
}

QListWidgetItem* makeEntryItem(const Participant& p) {
    auto* item = new QListWidgetItem(makeEntry(p));
    item->setData(kNameRole, p.name);
    item->setData(kTagRole, p.tag);
    return item;
}

Participant entryParticipant(const QListWidgetItem* item) {
    if (!item)
        return {};
    const QVariant name = item->data(kNameRole);
    if (name.isValid())
        return {name.toString(), item->data(kTagRole).toString()};
    return splitEntry(item->text());
}

void clearListSelection(QListWidget* list) {
    list->clearSelection();
    list->QAbstractItemView::setCurrentIndex(QModelIndex());
}

void fillEntries(QListWidget* list, const QList<Participant>& participants) {
    list->clear();
    for (const Participant& p : participants)
        list->addItem(makeEntryItem(p));
    clearListSelection(list);
}

QString cleanName(Module1& m, QString name) {
    m.ReplaceAll(name, QStringLiteral("%C"), QString());
    // This runs after "%C" is gone because that removal can join two spaces: "a %C b" becomes "a
    // b" and then "a b".
    m.ReplaceAll(name, QStringLiteral("  "), QStringLiteral(" "));
    // A name ending in a space would lose it to the Separator on every split, and a name
    // of one space would split as no name at all.
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name;
}

QString cleanTag(Module1& m, QString tag) {
    m.ReplaceAll(tag, QStringLiteral("%V"), QString());
    return tag;
}

} // namespace parlevo
