#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace parlevo {

/**
 * Code page 932 as every stored file uses it (glibc iconv "CP932", with its best fits such
 * as U+301C to 0x8160). A character that CP932 cannot hold is written as "&#N;" (N decimal);
 * U+DC00 + b (as read from an invalid byte b) is written back as the byte b.
 */
QByteArray toCp932(const QString& text);

/**
 * toCp932 a piece at a time, for a text written as it is read from its chunks: the pieces'
 * bytes, one after the other, are toCp932 of the pieces joined (a pair of surrogates cut between
 * two pieces is written as the one character).
 */
class Cp932Encoder {
public:
    /** Appends the bytes of piece to out; a high surrogate at its end waits for the next piece. */
    void encode(QStringView piece, QByteArray& out);
    /** Appends what still waits (a lone high surrogate at the very end). */
    void finish(QByteArray& out);

private:
    char16_t m_high = 0;
};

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

/**
 * fromCp932 of bytes on this thread alone, in a string that holds no more room than its text:
 * one piece of a text decoded on several threads at once (cut just after a line feed, a piece
 * decodes alone).
 */
QString fromCp932OnThisThread(QByteArrayView bytes);

} // namespace parlevo
