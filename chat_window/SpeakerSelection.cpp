// Moving the speaker: arrow keys, the move after a post, the random pick, and the auto-target mode.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"

#include <QListWidget>
#include <algorithm>
#include <climits>
#include <vector>

namespace parlevo {

using namespace chat_texts;

QString Form1::tagOf(int i) const {
    return i >= 0 && i < kMaxParticipants ? m_state.Room.ParticipantTag[static_cast<size_t>(i)] : QString();
}

int Form1::ListIndex() const {
    const QList<QListWidgetItem*> selected = List1->selectedItems();
    return selected.isEmpty() ? -1 : List1->row(selected.first());
}

void Form1::selectIndex(int index) {
    if (index < 0) {
        List1->clearSelection();
        List1->setCurrentItem(nullptr);
        return;
    }
    if (index >= List1->count())
        return; // out of range: the selection stays
    List1->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    List1->scrollToItem(List1->item(index));
}

void Form1::moveSelection(int step) {
    const int n = List1->count();
    const int i = ListIndex();
    if (step >= 1) {
        selectIndex(i == n - 1 ? 0 : i + 1);
    } else if (step <= -1) {
        if (i == 0)
            selectIndex(n - 1);
        else if (i > 0)
            selectIndex(i - 1);
    } else {
        const int drawn = static_cast<int>(services.random.next() * n);
        selectIndex(std::clamp(drawn, 0, n - 1));
    }
}

void Form1::AutoTageChange(int step) {
    const int n = List1->count();
    if (n == 0)
        return;
    moveSelection(step);
    if (step < -1 || step > 1)
        return; // the arrow keys stop on anyone

    // Walk one participant at a time (back with a chance of one in five) until one who may
    // post is selected. When every participant has the ignore tag the walk ends once it has
    // stood on each of them, leaving the last one it reached selected. The cap only guards
    // against a generator that is not random at all.
    std::vector<bool> visited(static_cast<size_t>(n), false);
    int seen = 0;
    for (int moves = 0; moves < 100 * n * n; ++moves) {
        const int i = ListIndex();
        if (i < 0 || tagOf(i) != kIgnoreTag)
            return;
        if (!visited[static_cast<size_t>(i)]) {
            visited[static_cast<size_t>(i)] = true;
            ++seen;
        }
        if (seen == n)
            return;
        moveSelection(services.random.next() * 5 < 1 ? -1 : 1);
    }
}

void Form1::menu_random_Click() {
    AutoTageChange(0);
}

void Form1::menu_autotage_Click() {
    // Wraps only at exactly 3; a hand-edited mode just counts on (without overflowing).
    int mode = m_state.AutoTageMode == INT_MAX ? INT_MIN : m_state.AutoTageMode + 1;
    if (mode == 3)
        mode = 0;
    m_state.AutoTageMode = mode;
    QString caption = kAutoTageOff;
    int slot = 3;
    if (mode == 1) {
        caption = kAutoTageInOrder;
        slot = 4;
    } else if (mode == 2) {
        caption = kAutoTageRandom;
        slot = 5;
    }
    menu_autotage->setText(caption);
    setButtonImage(QStringLiteral("atage"), slot);
}

} // namespace parlevo
