#pragma once
#include "core/Module1.h"

#include <QList>

namespace parlevo {

/** The fields before the participants: the version, the six room fields, the five reserved ones. */
constexpr int kRoomHeadFields = 12;

struct Participant {
    QString name;
    QString tag;
    bool operator==(const Participant&) const = default;
};

/** What reading a room data file gave. */
struct RoomFileContents {
    /** 0 when read to its end; the opening's error; 62 when the file ended early. */
    int error = 0;
    /** Fields read before the stop (0 when opening failed). */
    int fieldsRead = 0;
    // As they stand in the file, still quote-encoded; empty when not read.
    QString version, title, extension, header, footer, comment, line;
    /** 0 to 30 participants, names and tags decoded. */
    QList<Participant> participants;
};

/**
 * Reads DataDir + fileName. A file that ends between a participant's name and tag gives that
 * participant with an empty tag (and the error 62).
 */
RoomFileContents ReadRoomFile(Module1& m, const QString& fileName);

/** ReadRoomFile for a name given as the bytes the directory holds. */
RoomFileContents readRoomFileNative(Module1& m, const QByteArray& nativeName);

/** What ReadRoomFile gives for a file holding bytes. */
RoomFileContents parseRoomFile(Module1& m, const QByteArray& bytes);

/**
 * An extension as the editor keeps a typed one: the characters Delcode deletes (among them
 * "/") and NUL deleted, so LogDir + LogDate + "." + the extension is one file of the log folder.
 */
QString usableExtension(Module1& m, QString extension);

/**
 * The extension a room file gives the log at start: as it stands in the file, unless it
 * holds "/" or NUL (it would lead the log out of its folder, or name no file at all); such
 * an extension is answered as the editor answers a typed one (usableExtension).
 */
QString logExtensionAsRead(Module1& m, const QString& stored);

/** A room as the editor hands it over: header and footer with real line breaks. */
struct RoomToWrite {
    QString title, extension, header, footer, comment, line;
    QList<Participant> participants;
};

/**
 * Writes DataDir + fileName (replaced atomically) and, only when that succeeded, takes the
 * room into m.state (DataFileName, the six fields, all 30 slots). Returns 0 or the error;
 * on an error the old file and the state are as they were.
 */
int WriteRoomFile(Module1& m, const QString& fileName, const RoomToWrite& room);

/**
 * The bytes WriteRoomFile writes; header and footer, when given, receive the templates as
 * stored (line breaks as "%N", without quote entities).
 */
QByteArray roomFileBytes(Module1& m, const RoomToWrite& room, QString* header = nullptr,
                         QString* footer = nullptr);

} // namespace parlevo
