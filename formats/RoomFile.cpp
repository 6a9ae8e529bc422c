/*
 * Converts a room between its CP932 record file and memory. Reading and writing share one fixed
 * field order: twelve head fields, then name and tag pairs up to an empty name. Reading returns
 * the contents and leaves the room in m.state alone, while WriteRoomFile copies the room there
 * once the file is on disk.
 */
#include "formats/RoomFile.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/NativeNames.h"
#include "formats/RecordFile.h"

#include <new>

namespace parlevo {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLineBreakCode = QStringLiteral("%N");

/** The participants that are stored: from the first, up to the first empty name, at most 30. */
QList<Participant> storedParticipants(const RoomToWrite& room) {
    QList<Participant> out;
    for (const Participant& p : room.participants) {
        if (p.name.isEmpty() || out.size() == kMaxParticipants)
            break;
        out.append(p);
    }
    return out;
}

} // namespace

RoomFileContents parseRoomFile(Module1& m, const QByteArray& bytes) {
    RoomFileContents c;
    RecordReader reader(fromCp932(bytes));
    c.error =
        reader.ReadFields({&c.version, &c.title, &c.extension, &c.header, &c.footer, &c.comment, &c.line});
    if (c.error == 0) {
        // Read only to step over them, so that the next field is the first participant's name.
        QString reserved[5];
        c.error = reader.ReadFields({&reserved[0], &reserved[1], &reserved[2], &reserved[3], &reserved[4]});
    }
    for (int slot = 0; c.error == 0 && slot < kMaxParticipants; ++slot) {
        Participant p;
        // Shows whether the name arrived when the pair fails. With 12 head fields and a lone name,
        // before is 12 and the count becomes 13: the participant is kept and error 62 ends the
        // loop.
        const int before = reader.fieldsRead();
        c.error = reader.ReadFields({&p.name, &p.tag});
        // A file that ends between a name and its tag keeps that participant, with an empty tag.
        if (c.error != 0 && reader.fieldsRead() == before)
            break;
        m.DecodeQuotes(p.name);
        m.DecodeQuotes(p.tag);
        // Fewer than 30 participants without this mark end in error 62; after 30 the loop stops
        // without looking for it.
        if (p.name.isEmpty())
            break; // the end mark
        c.participants.append(std::move(p));
    }
    c.fieldsRead = reader.fieldsRead();
    return c;
}

RoomFileContents ReadRoomFile(Module1& m, const QString& fileName) {
    const FileBytes file = readWholeFile(m.state.DataDir + fileName);
    RoomFileContents c;
    c.error = file.error;
    if (file.error)
        return c;
    try {
        return parseRoomFile(m, file.bytes);
    } catch (const std::bad_alloc&) {
        c.error = FileError::DeviceIO; // as unreadable as a file too large to read
        return c;
    }
}

RoomFileContents readRoomFileNative(Module1& m, const QByteArray& nativeName) {
    // The lossless text form of the bytes names the same file.
    return ReadRoomFile(m, fromNativeName(nativeName));
}

QString usableExtension(Module1& m, QString extension) {
    m.Delcode(extension);
    extension.remove(QChar(0));
    return extension;
}

QString logExtensionAsRead(Module1& m, const QString& stored) {
    // Only these two characters cause a change; an extension without them comes back exactly as
    // stored, even if Delcode would delete something in it.
    if (!stored.contains(QLatin1Char('/')) && !stored.contains(QChar(0)))
        return stored;
    return usableExtension(m, stored);
}

QByteArray roomFileBytes(Module1& m, const RoomToWrite& room, QString* header, QString* footer) {
    QString storedHeader = room.header;
    m.ReplaceAll(storedHeader, kCrLf, kLineBreakCode);
    QString storedFooter = room.footer;
    m.ReplaceAll(storedFooter, kCrLf, kLineBreakCode);
    // Works on a copy, so storedHeader and storedFooter stay free of quote entities for the
    // caller.
    auto encoded = [&m](QString text) {
        m.EncodeQuotes(text);
        return text;
    };

    RecordWriter w;
    w.WriteRecord({m.state.AppVersion});
    w.WriteRecord({encoded(room.title)});
    w.WriteRecord({encoded(room.extension)});
    w.WriteRecord({encoded(storedHeader)});
    w.WriteRecord({encoded(storedFooter)});
    w.WriteRecord({encoded(room.comment)});
    w.WriteRecord({encoded(room.line)});
    // The five reserved fields. The reader goes across lines, so what must stay fixed is the
    // number and order of fields, not their grouping into records.
    w.WriteRecord({QString(), QString(), QString(), QString(), QString()});
    for (const Participant& p : storedParticipants(room))
        w.WriteRecord({encoded(p.name), encoded(p.tag)});
    // The empty name that ends the list when it is read back.
    w.WriteRecord({QString(), QString()});
    if (header)
        *header = storedHeader;
    if (footer)
        *footer = storedFooter;
    return toCp932(w.text());
}

int WriteRoomFile(Module1& m, const QString& fileName, const RoomToWrite& room) {
    QString header, footer;
    const QByteArray bytes = roomFileBytes(m, room, &header, &footer);
    if (int error = writeFileAtomically(m.state.DataDir + fileName, bytes))
        return error; // the old file is whole, so the room stays as it was too

    AppState& s = m.state;
    s.DataFileName = fileName;
    s.Room.RoomTitle = room.title;
    s.Room.LogExtension = room.extension;
    // The state takes the stored form with "%N", not the editor's text with real line breaks.
    s.Room.HeaderTemplate = header;
    s.Room.FooterTemplate = footer;
    s.Room.CommentTemplate = room.comment;
    s.Room.LineTemplate = room.line;
    // Cleared first, or a shorter list would leave former participants in the slots after it.
    s.Room.clearParticipants();
    const QList<Participant> stored = storedParticipants(room);
    for (int i = 0; i < stored.size(); ++i) {
        s.Room.ParticipantName[i] = stored[i].name;
        s.Room.ParticipantTag[i] = stored[i].tag;
    }
    return 0;
}

} // namespace parlevo
