/*
 * Counts and clears a room's participants, sets the fixed start-up values and fills in a sample
 * room. No participant count is stored: the first empty name ends the list, and both counts rely
 * on that. setConstants has to run before makeSampleRoom, which copies AppVersion into the room.
 */
#include "core/AppState.h"

namespace parlevo {

int RoomData::participantCount() const {
    int n = 0;
    while (n < kMaxParticipants && !ParticipantName[n].isEmpty())
        ++n;
    return n;
}

int RoomData::presentCount() const {
    int present = 0;
    for (int i = 0, n = participantCount(); i < n; ++i)
        if (ParticipantTag[i] != kDirectTag && ParticipantTag[i] != kIgnoreTag)
            ++present;
    return present;
}

void RoomData::clearParticipants() {
    for (int i = 0; i < kMaxParticipants; ++i) {
        ParticipantName[i].clear();
        ParticipantTag[i].clear();
    }
}

void setConstants(AppState& state) {
    state.AppVersion = QStringLiteral("2.0");
    state.NewLine = QStringLiteral("\r\n");
}

// Writes slots 0 to 2 only; names already in slot 3 and after would remain and be counted.
void makeSampleRoom(AppState& state) {
    RoomData& r = state.Room;
    r.DataVersion = state.AppVersion;
    r.RoomTitle = QStringLiteral("初心者");
    r.LogExtension = QStringLiteral("txt");
    r.HeaderTemplate = QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】");
    r.FooterTemplate = QStringLiteral("作成日: %Y年%M月%D日 %H時%I分");
    r.CommentTemplate = QStringLiteral("%C > %Q(%M/%D %W %H:%I:%S)");
    r.LineTemplate = QString(10, QChar(0x2500));
    r.ParticipantName[0] = QStringLiteral("大翔");
    r.ParticipantName[1] = QStringLiteral("陽菜");
    r.ParticipantName[2] = QStringLiteral("葵");
    r.ParticipantTag[0].clear();
    r.ParticipantTag[1].clear();
    r.ParticipantTag[2].clear();
}

} // namespace parlevo
