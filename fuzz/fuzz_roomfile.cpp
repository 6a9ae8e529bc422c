// The room data reader on any bytes (the same parser ReadRoomFile gives an opened file):
// what it gives keeps the shape of a room, and a room written from it reads back the same.
#include "formats/RoomFile.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"

#include <cstdint>
#include <cstdlib>

using namespace parlevo;

namespace {

struct Room {
    QStringList fields;
    QList<Participant> participants;
    bool operator==(const Room&) const = default;
};

Room decoded(Module1& m, const RoomFileContents& c) {
    Room r{{c.title, c.extension, c.header, c.footer, c.comment, c.line}, c.participants};
    for (QString& f : r.fields)
        m.DecodeQuotes(f);
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppState state;
    setConstants(state);
    ScriptedDialogs dialogs;
    FixedClock clock;
    Module1 m(state, dialogs, clock);

    const RoomFileContents c =
        parseRoomFile(m, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if ((c.error != 0 && c.error != 62) || c.participants.size() > kMaxParticipants ||
        c.fieldsRead > 12 + 2 * kMaxParticipants || (c.error == 0 && c.fieldsRead < 12))
        std::abort();
    for (const Participant& p : c.participants)
        if (p.name.isEmpty())
            std::abort();
    if (c.error == 0 && c.participants.size() < kMaxParticipants &&
        c.fieldsRead != 12 + 2 * int(c.participants.size()) + 2)
        std::abort(); // read to the end mark

    const Room room = decoded(m, c);
    // Line breaks in the header and footer are stored as "%N", so those rooms change on purpose.
    if (room.fields[2].contains(QLatin1String("\r\n")) || room.fields[3].contains(QLatin1String("\r\n")))
        return 0;
    const RoomToWrite w{room.fields[0], room.fields[1], room.fields[2],   room.fields[3],
                        room.fields[4], room.fields[5], room.participants};
    const QByteArray bytes = roomFileBytes(m, w);
    if (!dialogs.shown.isEmpty())
        return 0; // a replacement reached its cap of 1000
    const RoomFileContents again = parseRoomFile(m, bytes);
    if (again.error != 0 || again.version != state.AppVersion || !(decoded(m, again) == room))
        std::abort();
    return 0;
}
