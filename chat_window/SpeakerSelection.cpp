// Moving the speaker: arrow keys, the move after a post, the random pick, and the auto-target mode.
#include "chat_window/ChatCommands.h"
#include "chat_window/Form1.h"
#include "chat_window/SpeakerWalk.h"

#include <QListWidget>

namespace parlevo {

// The range check comes before the cast, since -1 as size_t would index far past the array.
QString Form1::tagOf(int i) const {
    return i >= 0 && i < kMaxParticipants ? m_state.Room.ParticipantTag[static_cast<size_t>(i)] : QString();
}

int Form1::listIndex() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void Form1::selectIndex(int index) {
    if (index < 0) {
        List1->clearSelection();
        // The current item is separate from the selection, so it is reset too.
        List1->setCurrentItem(nullptr);
        return;
    }
    if (index >= List1->count())
        return; // out of range: the selection stays
    // Deselects the old row, so listIndex() finds just the new one.
    List1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    List1->scrollToItem(List1->item(index));
}

void Form1::AutoTageChange(int step) {
    const int count = List1->count();
    QStringList tags;
    for (int i = 0; i < count; ++i)
        tags << tagOf(i);
    // With three rows and row 2 selected, step 1 wraps to row 0; if that row has the ignore tag,
    // the walk moves on from there.
    const int target = m_walk.move(step, count, listIndex(), tags);
    if (target >= 0)
        selectIndex(target);
}

void Form1::menu_random_Click() {
    AutoTageChange(0);
}

void Form1::menu_autotage_Click() {
    // From 0 the clicks give 1, 2, then 0; Command1_Click reads the mode after a post to choose
    // step 1 or a random pick.
    m_state.AutoTageMode = nextAutoTageMode(m_state.AutoTageMode);
    showAutoTageMode();
}

void Form1::showAutoTageMode() {
    const AutoTageLook look = autoTageLook(m_state.AutoTageMode);
    m_commands->showAutoTageLook(look.caption, look.slot);
}

} // namespace parlevo
