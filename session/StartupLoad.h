#pragma once
#include "core/Module1.h"
#include "durability/JournalFormat.h"
#include "platform/AppServices.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace parlevo {

class KnownFiles;

/** The font commands keep the log view's size within these points. */
inline constexpr double kMinFontSize = 5;
inline constexpr double kMaxFontSize = 20;

/**
 * The size the log view starts with for a stored one: the stored size itself (the first font
 * command brings one outside kMinFontSize to kMaxFontSize within them), unless the view could
 * not show it (under 2 points, or over 100, where a window holds a piece of one letter, or
 * nothing at all): that starts at the nearest limit of the font commands instead. Zero or
 * less is no size, and stays as it is (the view ignores it).
 */
double startingFontSize(double stored);

/**
 * The auto-target mode the start-up restores from the stored one, as the toggle brings back the
 * stored mode minus 1: a stored 3 gives 0, any other value stays.
 */
int restoredAutoTageMode(int stored);

/** What the start-up found, for the chat window to show. */
struct StartupFound {
    /** The font size to start with (startingFontSize) when the stored one is a number. */
    std::optional<double> fontSize;
    /** List1's items: the room's participants, in slot order. */
    QStringList participantNames;
    /** The first speaker, -1 for none. */
    int firstSpeaker = -1;
    /** The number of participants present; empty when no room was set up. */
    QString present;
    /** The log view's first text, in pieces never joined: today's log, or the expanded header. */
    std::vector<QString> logText;
    /** What was read of today's log file: the journal records it, a recovery compares with it. */
    FileDigest logRead;
};

/**
 * In random mode, the first speaker's index among count participants with these tags (-1 for
 * none): the window's walk of the speaker decides.
 */
using RandomSpeaker = std::function<int(int count, const QStringList& tags)>;

/**
 * The start-up's work on the state: constants, paths, the seeding of the generator, the
 * settings, the room (or the sample room, or none after the question), today's date and log
 * path, the first speaker and today's log. Questions go through services.dialogs; the state
 * (m.state) holds everything that outlives it, known (a new run's, empty) the log file read.
 */
StartupFound loadAtStartup(Module1& m, AppServices& services, KnownFiles& known,
                           const RandomSpeaker& randomSpeaker);

} // namespace parlevo
