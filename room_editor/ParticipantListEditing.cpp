// The buttons above the editor's participant list and a double-click on it.
#include "room_editor/EditorTexts.h"
#include "room_editor/Form3.h"
#include "room_editor/ParticipantEntry.h"

#include <QListWidget>

namespace parlevo {

using namespace editor_texts;

// The index is the button's place in the row above the list. Moving by -1 goes towards the top and
// by +1 towards the end; an index outside 0 to 4 does nothing.
void Form3::Command2_Click(int index) {
    switch (index) {
    case 0:
        editParticipant();
        break;
    case 1:
        addParticipant();
        break;
    case 2:
        deleteParticipant();
        break;
    case 3:
        moveParticipant(-1);
        break;
    case 4:
        moveParticipant(+1);
        break;
    default:
        break;
    }
}

void Form3::editParticipant() {
    const int i = selectedParticipant();
    if (i < 0) {
        showMessage(kNothingSelected);
        return;
    }
    const Participant old = entryParticipant(List1->item(i));
    delete List1->takeItem(i);

    const QString name = cleanName(m_module, m_module.dialogs.input(kNamePrompt, old.name));
    if (name.isEmpty()) {
        List1->insertItem(i, makeEntryItem(old));
        selectParticipant(i);
        return;
    }
    const QString tag = cleanTag(m_module, m_module.dialogs.input(kTagPrompt, old.tag));
    List1->insertItem(i, makeEntryItem({name, tag}));
    selectParticipant(i);
}

void Form3::addParticipant() {
    if (List1->count() >= kMaxParticipants) {
        showMessage(kListFull);
        return;
    }
    const int selected = selectedParticipant();
    const int at = selected < 0 ? List1->count() : selected;
    const QString name = cleanName(m_module, m_module.dialogs.input(kNamePrompt, QString()));
    if (name.isEmpty())
        return;
    const QString tag = cleanTag(m_module, m_module.dialogs.input(kTagPrompt, QString()));
    List1->insertItem(at, makeEntryItem({name, tag}));
    selectParticipant(at);
}

void Form3::deleteParticipant() {
    const int i = selectedParticipant();
    if (i < 0) {
        showMessage(kNothingSelected);
        return;
    }
    delete List1->takeItem(i);
    // Selects the entry that moved up into the gap, or the new last one. With three entries,
    // deleting 1 selects 1 and deleting 2 also selects 1.
    selectParticipant(List1->count() > i ? i : i - 1);
}

void Form3::moveParticipant(int by) {
    const int i = selectedParticipant();
    if (i < 0)
        return;
    const int to = i + by;
    if (to < 0 || to >= List1->count())
        return;
    QListWidgetItem* item = List1->takeItem(i);
    // After the take, "to" is already the final position: moving A in A B C by +1 leaves B C, and
    // inserting at 1 gives B A C.
    List1->insertItem(to, item);
    selectParticipant(to);
}

} // namespace parlevo
