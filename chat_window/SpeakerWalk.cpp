#include "chat_window/SpeakerWalk.h"

#include "chat_window/ChatTexts.h"
#include "chat_window/ToolbarImages.h"
#include "core/AppState.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace parlevo {

using namespace chat_texts;

int SpeakerWalk::moveOnce(int step, int count, int selected) {
    if (step >= 1)
        return selected == count - 1 ? 0 : selected + 1;
    if (step <= -1) {
        if (selected == 0)
            return count - 1;
        return selected > 0 ? selected - 1 : selected;
    }
    const int drawn = static_cast<int>(m_random.next() * count);
    return std::clamp(drawn, 0, count - 1);
}

int SpeakerWalk::move(int step, int count, int selected, const QStringList& tags) {
    if (count <= 0)
        return selected;
    int i = moveOnce(step, count, selected);
    if (step < -1 || step > 1)
        return i; // the arrow keys stop on anyone

    // Walk one participant at a time (back with a chance of one in five) until one who may
    // post is selected. When every participant has the ignore tag the walk ends once it has
    // stood on each of them, leaving the last one it reached selected. The cap only guards
    // against a generator that is not random at all.
    std::vector<bool> visited(static_cast<size_t>(count), false);
    int seen = 0;
    for (int moves = 0; moves < 100 * count * count; ++moves) {
        if (i < 0 || tags.value(i) != kIgnoreTag)
            return i;
        if (!visited[static_cast<size_t>(i)]) {
            visited[static_cast<size_t>(i)] = true;
            ++seen;
        }
        if (seen == count)
            return i;
        i = moveOnce(m_random.next() * 5 < 1 ? -1 : 1, count, i);
    }
    return i;
}

int nextAutoTageMode(int mode) {
    // Wraps only at exactly 3; a hand-edited mode just counts on (without overflowing).
    const int next = mode == INT_MAX ? INT_MIN : mode + 1;
    return next == 3 ? 0 : next;
}

AutoTageLook autoTageLook(int mode) {
    if (mode == 1)
        return {kAutoTageInOrder, toolbar_slot::kAutoTageInOrder};
    if (mode == 2)
        return {kAutoTageRandom, toolbar_slot::kAutoTageRandom};
    return {kAutoTageOff, toolbar_slot::kAutoTageOff};
}

} // namespace parlevo
