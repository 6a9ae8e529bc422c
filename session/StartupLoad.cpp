#include "session/StartupLoad.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "formats/DailyLog.h"
#include "formats/RoomFile.h"
#include "formats/SettingsFile.h"
#include "platform/AppDirectory.h"
#include "session/SessionTexts.h"

#include <cmath>

namespace parlevo {

using namespace session_texts;

namespace {

/** The sample room has three participants. */
constexpr int kSampleParticipants = 3;

/** Sets up the sample room; the names List1 then shows. */
QStringList MakeSample(AppState& s) {
    makeSampleRoom(s);
    QStringList names;
    for (int i = 0; i < kSampleParticipants; ++i)
        names << s.Room.ParticipantName[static_cast<size_t>(i)];
    return names;
}

/** Stored sizes the log view can show; beyond them a line is blank or a piece of one letter. */
constexpr double kSmallestShownFontSize = 2;
constexpr double kLargestShownFontSize = 100;

} // namespace

double startingFontSize(double stored) {
    if (stored <= 0)
        return stored; // no size at all: the view keeps the one it has
    if (stored < kSmallestShownFontSize)
        return kMinFontSize;
    if (stored > kLargestShownFontSize)
        return kMaxFontSize;
    return stored;
}

int restoredAutoTageMode(int stored) {
    return stored == 3 ? 0 : stored;
}

namespace {

/** Constants and the paths under the application directory; the generator seeded from the clock. */
void setPaths(AppState& s, AppServices& services) {
    setConstants(s);
    s.AppDir = withTrailingSlash(services.applicationDirectory);
    s.LogDir = s.AppDir + QStringLiteral("log/");
    s.DataDir = s.AppDir + QStringLiteral("data/");
    services.random.seed(static_cast<std::uint64_t>(services.clock.now().toMSecsSinceEpoch()));
}

/** init.ini: the auto-target mode as the toggle brings it back, the font size when it is a number. */
void restoreSettings(AppState& s, StartupFound& found) {
    ReadSettings(s);
    s.AutoTageMode = restoredAutoTageMode(s.AutoTageMode);
    bool isNumber = false;
    const double size = s.LogFontSize.trimmed().toDouble(&isNumber);
    if (isNumber && std::isfinite(size))
        found.fontSize = startingFontSize(size);
}

/** The room as far as its file goes; the participants present counted. */
void takeRoomAsRead(Module1& m, const RoomFileContents& room, StartupFound& found) {
    RoomData& r = m.state.Room;
    r.DataVersion = room.version;
    r.RoomTitle = room.title;
    // One that would lead the log out of LogDir is answered as the editor answers it.
    r.LogExtension = logExtensionAsRead(m, room.extension);
    r.HeaderTemplate = room.header;
    r.FooterTemplate = room.footer;
    r.CommentTemplate = room.comment;
    r.LineTemplate = room.line;
    int count = 0;
    for (int i = 0; i < room.participants.size() && i < kMaxParticipants; ++i) {
        const Participant& p = room.participants[i];
        r.ParticipantName[static_cast<size_t>(i)] = p.name;
        r.ParticipantTag[static_cast<size_t>(i)] = p.tag;
        found.participantNames << p.name;
        if (p.tag != kDirectTag && p.tag != kIgnoreTag)
            ++count;
    }
    found.present = QString::number(count);
}

/**
 * The room data file named in the settings: read, or the sample room when there is no data/
 * or no such file, or (asked) when it cannot be read; no room when the user says no.
 */
void setUpRoom(Module1& m, Dialogs& dialogs, StartupFound& found) {
    AppState& s = m.state;
    m.DecodeQuotes(s.DataFileName);
    const RoomFileContents room = ReadRoomFile(m, s.DataFileName);
    auto sample = [&] {
        found.participantNames = MakeSample(s);
        found.present = QString::number(kSampleParticipants);
    };
    if (room.error == FileError::PathNotFound) {
        makeDirectory(s.DataDir);
        sample();
    } else if (room.error == FileError::FileNotFound) {
        s.DataFileName = QStringLiteral("sample.dat");
        sample();
    } else if (room.error != 0 && room.error != FileError::InputPastEnd) {
        if (dialogs.message(roomFileQuestion(room.error, s.NewLine), Buttons::YesNo) == Answer::Yes)
            sample();
    } else {
        takeRoomAsRead(m, room, found);
    }
}

/** In random mode a random participant who may post, else the first whatever its tag. */
int firstSpeaker(const AppState& s, const QStringList& names, const RandomSpeaker& randomSpeaker) {
    const int count = static_cast<int>(names.size());
    if (s.AutoTageMode == 2) {
        QStringList tags;
        for (int i = 0; i < count; ++i)
            tags << s.Room.ParticipantTag[static_cast<size_t>(i)];
        return randomSpeaker(count, tags);
    }
    return count > 0 ? 0 : -1;
}

} // namespace

StartupFound loadAtStartup(Module1& m, AppServices& services, KnownFiles& known,
                           const RandomSpeaker& randomSpeaker) {
    StartupFound found;
    AppState& s = m.state;
    RoomData& r = s.Room;
    setPaths(s, services);
    restoreSettings(s, found);
    setUpRoom(m, services.dialogs, found);

    // Today's date is fixed for the whole run.
    m.GetDateParts();
    s.LogDate = s.DateYear + s.DateMonth + s.DateDay;
    s.LogPath = todaysLogPath(s, r.LogExtension);
    found.firstSpeaker = firstSpeaker(s, found.participantNames, randomSpeaker);

    for (QString* field : {&r.RoomTitle, &r.LogExtension, &r.HeaderTemplate, &r.FooterTemplate,
                           &r.CommentTemplate, &r.LineTemplate})
        m.DecodeQuotes(*field);

    found.logText = LoadTodayLogPieces(m, known, &found.logRead);
    s.LogDeleted = false;
    s.ScrollPending = true;
    return found;
}

} // namespace parlevo
