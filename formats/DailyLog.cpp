#include "formats/DailyLog.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/MemoryRoom.h"
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <new>

namespace parlevo {

namespace {
const QByteArray kCrLfBytes("\r\n");
}

QString todaysLogPath(const AppState& state, const QString& extension) {
    return state.LogDir + state.LogDate + QLatin1Char('.') + extension;
}

QString NewLogText(Module1& m) {
    QString header = m.state.Room.HeaderTemplate;
    m.ExpandTemplate(QStringLiteral("HEADER"), header);
    return header + QStringLiteral("\r\n");
}

QString joinedText(const std::vector<QString>& pieces) {
    qsizetype length = 0;
    for (const QString& piece : pieces)
        length += piece.size();
    QString text;
    text.reserve(length);
    for (const QString& piece : pieces)
        text += piece;
    return text;
}

QString LoadTodayLog(Module1& m, KnownFiles& known, FileDigest* read) {
    return joinedText(LoadTodayLogPieces(m, known, read));
}

std::vector<QString> LoadTodayLogPieces(Module1& m, KnownFiles& known, FileDigest* read) {
    if (read)
        *read = FileDigest{};
    const AppState& s = m.state;
    const auto newLog = [&m] { return std::vector<QString>{NewLogText(m)}; };
    const int probe = probeRead(s.LogPath);
    if (probe == FileError::PathNotFound)
        makeDirectory(s.LogDir); // the log begins with the header whether or not this works
    if (probe != 0)
        return newLog();
    // Opened for the probe but not readable now (gone or refused in between): a new log, as
    // when it cannot be opened at all; the old file stays until the log is written at close.
    const std::optional<FileStamp> before = stampOf(s.LogPath);
    // Read and decoded a stretch at a time on every core, so the file is never held whole beside
    // its text; each stretch's digest is taken while its bytes are at hand, and the digests are
    // joined in order. A log that memory cannot hold, decoded or shown, is answered as an
    // unreadable one.
    std::vector<QString> pieces;
    std::vector<std::uint32_t> crcs;
    std::vector<qint64> sizes;
    try {
        const int error = readTextInStretches(
            s.LogPath, kLogStretchBytes, usefulThreads(),
            [&](std::size_t count) {
                pieces.resize(count);
                crcs.resize(count);
                sizes.resize(count);
            },
            [&](std::size_t i, QByteArrayView bytes) {
                crcs[i] = journal::crc32(bytes.data(), bytes.size());
                sizes[i] = bytes.size();
                pieces[i] = fromCp932OnThisThread(bytes);
            });
        if (error)
            return newLog();
    } catch (const std::bad_alloc&) {
        return newLog();
    }
    FileDigest digest{true, 0, 0};
    for (std::size_t i = 0; i < crcs.size(); ++i) {
        digest.crc = journal::crc32Combine(digest.crc, crcs[i], sizes[i]);
        digest.size += sizes[i];
    }
    qsizetype length = 0;
    for (const QString& piece : pieces)
        length += piece.size();
    if (!memoryAvailable(shownLogBytes(length)))
        return newLog();
    // The file read is one this run may write over; one that changed while it was read is not.
    if (before && stampOf(s.LogPath) == before)
        known.remember(s.LogPath, *before);
    if (read)
        *read = digest;
    return pieces;
}

qint64 shownLogBytes(QStringView text) {
    return shownLogBytes(text.size());
}

qint64 shownLogBytes(qsizetype length) {
    // The view keeps the text in chunks (2 bytes a character, a byte a line end) and its document
    // holds a bounded window of it; writing the log builds the text whole once more and encodes
    // it. Six bytes a character covers the peak, whatever the line ends are, with the window's
    // document on top (Qt's blocks, some 430 bytes each, and their layout).
    constexpr qint64 kPerCharacter = 6;
    constexpr qint64 kWindowDocument = qint64(64) << 20;
    return qint64(length) * kPerCharacter + kWindowDocument;
}

QByteArray logFileBytes(const QString& text) {
    QByteArray bytes = toCp932(text);
    bytes += kCrLfBytes; // in place: a large log is not copied again for its last line break
    return bytes;
}

QString withoutTrailingLineBreaks(const QString& text) {
    qsizetype end = text.size();
    while (end >= 2 && text[end - 2] == u'\r' && text[end - 1] == u'\n')
        end -= 2;
    return text.left(end);
}

namespace {

/** Writes path from produce, once more after making logDir when it is missing. */
int writeLogBytes(const QString& path, const QString& logDir,
                  const std::function<int(const ByteSink&)>& produce, KnownFiles& known) {
    int error = writeFileAtomically(path, produce);
    if (error == FileError::PathNotFound) {
        makeDirectory(logDir);
        error = writeFileAtomically(path, produce);
    }
    if (error == 0)
        known.rememberNow(path);
    return error;
}

/** The bytes encoded are handed on in blocks of about this size. */
constexpr qsizetype kWriteBlockBytes = qsizetype(1) << 20;

} // namespace

int writeLogFile(const QString& path, const QString& logDir, const QString& text, KnownFiles& known) {
    const TextSnapshot whole{text.size(), [&text](const TextSnapshot::Take& take) { take(text); }};
    return writeLogFile(path, logDir, whole, text.size(), known);
}

namespace {

/** The first `length` units of text, encoded and handed to sink a block at a time, on this thread. */
int encodeInOrder(const TextSnapshot& text, qsizetype length, const ByteSink& sink) {
    int error = 0;
    Cp932Encoder encoder;
    QByteArray block;
    block.reserve(kWriteBlockBytes + kWriteBlockBytes / 2);
    qsizetype left = std::min(length, text.length);
    auto flush = [&] {
        if (!error && !block.isEmpty())
            error = sink(block.constData(), block.size());
        block.clear();
    };
    text.pieces([&](QStringView piece) {
        if (error || left == 0)
            return;
        piece.truncate(std::min(piece.size(), left));
        left -= piece.size();
        // Large pieces go a block's worth at a time.
        for (qsizetype at = 0; at < piece.size() && !error; at += kWriteBlockBytes / 2) {
            encoder.encode(piece.sliced(at, std::min(kWriteBlockBytes / 2, piece.size() - at)), block);
            if (block.size() >= kWriteBlockBytes)
                flush();
        }
    });
    encoder.finish(block);
    block += kCrLfBytes;
    flush();
    return error;
}

/** A text is encoded on several threads at once in parts of about this many units. */
constexpr qsizetype kEncodePartUnits = qsizetype(512) << 10;

/**
 * encodeInOrder with the text cut into parts (never between the two halves of a pair), a
 * round of them encoded at once, one part to a thread, while this thread hands the round
 * before to sink in order: the bytes are the same, and no more than two rounds are held.
 */
int encodeInParallel(const TextSnapshot& text, qsizetype length, const ByteSink& sink) {
    length = std::min(length, text.length);
    const std::vector<TextSnapshot> parts =
        text.split(static_cast<std::size_t>(length / kEncodePartUnits) + 1);
    std::vector<qsizetype> starts{0};
    for (const TextSnapshot& part : parts)
        starts.push_back(starts.back() + part.length);
    std::size_t wanted = parts.size();
    while (wanted > 0 && starts[wanted - 1] >= length)
        --wanted; // parts wholly past the length: nothing of them is written
    std::atomic<int> error{0};
    auto encode = [&](std::size_t i, QByteArray& bytes) {
        qsizetype left = std::clamp<qsizetype>(length - starts[i], 0, parts[i].length);
        bytes.resize(0); // its room is kept for the round after next
        Cp932Encoder encoder;
        parts[i].pieces([&](QStringView piece) {
            piece.truncate(std::min(piece.size(), left));
            left -= piece.size();
            encoder.encode(piece, bytes);
        });
        encoder.finish(bytes);
    };
    auto write = [&](const QByteArray& bytes) {
        if (!error)
            error = sink(bytes.constData(), bytes.size());
    };
    // Thread 0 writes, the others encode: in round r they encode the r-th run of parts while
    // thread 0 writes the run before, so the writing goes on while the encoding does. With no
    // thread to spare, thread 0 encodes each part and writes it.
    std::vector<QByteArray> encoded[2];
    std::size_t encoders = 1;
    inLockstep(
        usefulThreads() + 1,
        [&](std::size_t threads) {
            encoders = threads > 1 ? threads - 1 : 1;
            encoded[0].resize(std::min(encoders, wanted));
            encoded[1].resize(encoded[0].size());
            const std::size_t runs = (wanted + encoders - 1) / encoders;
            return runs + (threads > 1 && runs > 0 ? 1 : 0); // a last round to write the last run
        },
        [&](std::size_t thread, std::size_t threads, std::size_t round) {
            if (threads == 1) {
                encode(round, encoded[0][0]);
                write(encoded[0][0]);
            } else if (thread == 0) {
                for (std::size_t k = 0; round > 0 && k < encoders; ++k)
                    if ((round - 1) * encoders + k < wanted)
                        write(encoded[(round - 1) & 1][k]);
            } else if (const std::size_t i = round * encoders + thread - 1; i < wanted && !error) {
                encode(i, encoded[round & 1][thread - 1]);
            }
        });
    if (!error)
        error = sink(kCrLfBytes.constData(), kCrLfBytes.size());
    return error;
}

} // namespace

int writeLogFile(const QString& path, const QString& logDir, const TextSnapshot& text, qsizetype length,
                 KnownFiles& known) {
    // Encoded and written a block at a time, a large text on several threads: neither the whole
    // text nor its whole encoding is ever made.
    return writeLogBytes(
        path, logDir,
        [&](const ByteSink& sink) {
            try {
                return text.split && std::min(length, text.length) > 2 * kEncodePartUnits
                           ? encodeInParallel(text, length, sink)
                           : encodeInOrder(text, length, sink);
            } catch (const std::bad_alloc&) {
                // No memory to encode it: a failed write, the text still held.
                return int(FileError::DeviceIO);
            }
        },
        known);
}

int WriteTodayLog(const AppState& state, const QString& text, KnownFiles& known) {
    return writeLogFile(state.LogPath, state.LogDir, text, known);
}

void DeleteTodayLog(AppState& state, Dialogs& dialogs) {
    if (state.LogDeleted) {
        dialogs.message(QStringLiteral("すでに削除されました。"), Buttons::Ok);
        return;
    }
    if (dialogs.message(state.LogPath + QStringLiteral("を削除してもよろしいですか？"), Buttons::YesNoCancel,
                        Answer::No, Answer::Cancel) != Answer::Yes)
        return;
    const int error = removeFile(state.LogPath);
    if (error == FileError::FileNotFound) {
        dialogs.message(QStringLiteral("ログファイルがみつかりませんでした。"), Buttons::Ok);
    } else if (error != 0) {
        dialogs.message(QStringLiteral("エラー") + QString::number(error) +
                            QStringLiteral("発生。削除できたかわかりません。"),
                        Buttons::Ok);
    } else {
        state.LogDeleted = true;
        dialogs.message(QStringLiteral("ログファイルが削除されました。"), Buttons::Ok);
    }
}

} // namespace parlevo
