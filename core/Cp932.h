#pragma once
#include <QByteArray>
#include <QString>

namespace parlevo {

/**
 * Code page 932 as every stored file uses it (glibc iconv "CP932", with its best fits such
 * as U+301C to 0x8160). A character that CP932 cannot hold is written as "&#N;" (N decimal);
 * U+DC00 + b (as read from an invalid byte b) is written back as the byte b.
 */
QByteArray toCp932(const QString& text);

/** The bytes a decoding gives each of its threads, at least (cut at the next line feed). */
inline constexpr qsizetype kCp932PieceBytes = qsizetype(2) << 20;

/**
 * Decodes CP932; a byte that is not valid CP932 becomes U+DC00 + the byte. A duplicate code
 * (such as the NEC-selected copy ED40 of FA5C) counts as invalid bytes, since writing its
 * character would give the other code: so toCp932(fromCp932(b)) == b for all bytes b.
 * A large text is decoded on several threads, in pieces of pieceBytes or a little more
 * between line feeds (0: in one piece); the result is the same whatever the pieces.
 */
QString fromCp932(const QByteArray& bytes, qsizetype pieceBytes = kCp932PieceBytes);

} // namespace parlevo
