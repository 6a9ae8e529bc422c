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

StartupFound loadAtStartup(Module1& m, AppServices& services, KnownFiles& known,
                           const RandomSpeaker& randomSpeaker) {
    StartupFound found;
    AppState& s = m.state;
    RoomData& r = s.Room;
    setConstants(s);
    s.AppDir = withTrailingSlash(services.applicationDirectory);
    s.LogDir = s.AppDir + QStringLiteral("log/");
    s.DataDir = s.AppDir + QStringLiteral("data/");
    services.random.seed(static_cast<std::uint64_t>(services.clock.now().toMSecsSinceEpoch()));

    ReadSettings(s);
    s.AutoTageMode = restoredAutoTageMode(s.AutoTageMode);
    bool isNumber = false;
    const double size = s.LogFontSize.trimmed().toDouble(&isNumber);
    if (isNumber && std::isfinite(size))
        found.fontSize = startingFontSize(size);

    m.DecodeQuotes(s.DataFileName);
    const RoomFileContents room = ReadRoomFile(m, s.DataFileName);
    const QString samplePresent = QString::number(kSampleParticipants);
    if (room.error == FileError::PathNotFound) {
        makeDirectory(s.DataDir);
        found.participantNames = MakeSample(s);
        found.present = samplePresent;
    } else if (room.error == FileError::FileNotFound) {
        s.DataFileName = QStringLiteral("sample.dat");
        found.participantNames = MakeSample(s);
        found.present = samplePresent;
    } else if (room.error != 0 && room.error != FileError::InputPastEnd) {
        if (services.dialogs.message(roomFileQuestion(room.error, s.NewLine), Buttons::YesNo) ==
            Answer::Yes) {
            found.participantNames = MakeSample(s);
            found.present = samplePresent;
        }
    } else {
        // Opened: the room as far as the file goes.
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

    m.GetDateParts();
    s.LogDate = s.DateYear + s.DateMonth + s.DateDay;
    s.LogPath = todaysLogPath(s, r.LogExtension);

    // In random mode a random participant who may post, else the first whatever its tag.
    const int count = static_cast<int>(found.participantNames.size());
    if (s.AutoTageMode == 2) {
        QStringList tags;
        for (int i = 0; i < count; ++i)
            tags << r.ParticipantTag[static_cast<size_t>(i)];
        found.firstSpeaker = randomSpeaker(count, tags);
    } else if (count > 0) {
        found.firstSpeaker = 0;
    }

    for (QString* field : {&r.RoomTitle, &r.LogExtension, &r.HeaderTemplate, &r.FooterTemplate,
                           &r.CommentTemplate, &r.LineTemplate})
        m.DecodeQuotes(*field);

    found.logText = LoadTodayLog(m, known, &found.logRead);
    s.LogDeleted = false;
    s.ScrollPending = true;
    return found;
}

} // namespace parlevo
