#pragma once
#include "formats/RoomFile.h"

#include <QString>

class QListWidget;
class QListWidgetItem;

namespace parlevo {

/** Four half-width spaces between a participant's name and tag in an entry of the editor's list. */
inline const QString Separator = QStringLiteral("    ");

/** name + Separator + tag. */
QString makeEntry(const Participant& p);
/** Splits an entry at its first Separator (no Separator: all of it is the name). */
Participant splitEntry(const QString& entry);

/**
 * An item of the editor's list. Besides its text (the entry) it keeps the name and the tag
 * themselves, so a name read from a file that ends in a space or holds a run of spaces
 * comes back whole instead of being cut at the Separator.
 */
QListWidgetItem* makeEntryItem(const Participant& p);
/** The participant of an item: its kept name and tag, or its text split when it has none. */
Participant entryParticipant(const QListWidgetItem* item);
/**
 * Leaves a list with no current item and no selection. The view is told so explicitly,
 * so that taking the focus does not make the first item current without selecting it
 * (Down would then skip the first item).
 */
void clearListSelection(QListWidget* list);
/** Clears the list and fills it with one entry per participant; nothing is selected. */
void fillEntries(QListWidget* list, const QList<Participant>& participants);

/**
 * Cleans a typed name: every "%C" removed, runs of half-width spaces made one, and trailing
 * half-width spaces removed (they would run into the Separator). Empty means no name.
 */
QString cleanName(Module1& m, QString name);
/** Cleans a typed tag: every "%V" removed. */
QString cleanTag(Module1& m, QString tag);

} // namespace parlevo
