#pragma once
#include "platform/Random.h"

#include <QString>
#include <QStringList>

namespace parlevo {

/**
 * Where AutoTageChange moves the speaker, without the list: from the selected index of a list
 * of `count` participants whose tags are `tags` (a missing tag counts as empty), with the
 * random numbers of the run.
 */
class SpeakerWalk {
public:
    explicit SpeakerWalk(Random& random) : m_random(random) {}

    /**
     * The index to select for a step (2/-2 next/previous, 1/-1 the same passing over the ignore
     * tag, 0 at random and passing over it) from `selected` (-1 for none); -1 when nothing is
     * to be selected, which happens only when nothing was.
     */
    int move(int step, int count, int selected, const QStringList& tags);

private:
    int moveOnce(int step, int count, int selected);
    Random& m_random;
};

/** The auto-target mode after one click: 3 wraps to 0; any other value counts on. */
int nextAutoTageMode(int mode);

/** How a mode shows: the caption of menu_autotage and the picture slot of the "atage" button. */
struct AutoTageLook {
    QString caption;
    int slot;
};
AutoTageLook autoTageLook(int mode);

} // namespace parlevo
