#pragma once
#include <QString>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace parlevo {

/**
 * The log view's text as the widget holds it, with the line end each block separator stands for.
 *
 * Display form: the widget's characters, one U+2029 per block separator, every other character
 * as stored. Kept form: the same with each separator written as the line end it came from
 * (CR LF, CR, LF, U+2029, U+0085, U+FDD0 or U+FDD1). The two differ only at separators, so an
 * index of one form maps to the other by counting the separators before it and their lengths.
 *
 * Held in chunks of a few thousand characters with running totals. A position lookup is a
 * binary search over the chunks. An edit copies the characters of the chunks it touches only
 * (the same at 10 KB and 100 MB), but then shifts the chunk list behind them and renews their
 * running totals: a few words per chunk, some 25,000 chunks at 100 MB, far less than the text
 * yet growing with its length. Only keptText() walks the whole text. A copy shares
 * the chunks (an edit makes new chunks, never changes one in place), so it is cheap to take and
 * may be read on another thread while the original goes on changing; pieces() copies only the
 * list of chunks.
 */
class KeptText {
public:
    enum LineEnd : std::uint8_t { CrLf, Cr, Lf, ParagraphSeparator, NextLine, FrameStart, FrameEnd };
    static constexpr QChar kSeparator = QChar(QChar::ParagraphSeparator);

    struct Display {
        QString text;                   // separators as U+2029
        std::vector<std::uint8_t> ends; // one LineEnd per separator, in order
    };

    /**
     * Splits a kept text into display form the way the widget makes blocks: CR LF is one
     * separator, and so is each other CR, LF, U+2029, U+0085, U+FDD0 and U+FDD1.
     */
    static Display toDisplay(QStringView kept);
    /** The display form of text typed by hand: every separator stands for CR LF. */
    static Display typed(QStringView display);
    static QStringView lineEndText(std::uint8_t end);
    /**
     * A kept text made into chunks in one pass over it, with no display form built whole: the
     * way a large text (a log opened) goes in, with replace().
     */
    static KeptText fromKept(QStringView kept);
    /**
     * The same from a kept text in pieces (a log read and decoded a block at a time), each piece
     * let go once its chunks are made: the text is never held whole twice.
     */
    static KeptText fromKeptPieces(std::vector<QString> pieces);

    KeptText();

    qsizetype displayLength() const { return m_displayStart.back(); }
    qsizetype keptLength() const { return m_keptStart.back(); }
    /** How many line ends (separators) the text holds: a walk over the chunks, not the text. */
    qsizetype separatorCount() const;

    /** The kept index of a display position (0..displayLength()). */
    qsizetype keptIndex(qsizetype displayPos) const;
    /**
     * The display position of the character (or separator) that holds kept index `index`,
     * and in *inside how many kept characters of it lie before `index` (0 on a boundary).
     */
    qsizetype displayPosition(qsizetype index, qsizetype* inside = nullptr) const;
    /** The line end of the separator at a display position; meaningful only for a separator. */
    std::uint8_t lineEndAt(qsizetype displayPos) const;

    QString keptMid(qsizetype index, qsizetype count) const;
    QString displayMid(qsizetype pos, qsizetype count) const;
    /** The whole kept text, in one pass. */
    QString keptText() const;

    class Pieces;
    /** The kept text as it stands, in its chunks: cheap to take, readable on any thread. */
    Pieces pieces() const;

    /** Replaces `removed` display characters at `pos` by `with`. */
    void replace(qsizetype pos, qsizetype removed, const Display& with);
    /** The same with a text in chunks already (see fromKept): its chunks are shared, not copied. */
    void replace(qsizetype pos, qsizetype removed, const KeptText& with);

private:
    struct Chunk {
        QString text;
        /** One LineEnd per separator; empty when they are all `same` (a log's usual case). */
        std::vector<std::uint8_t> ends;
        std::uint8_t same = CrLf;
        std::size_t separators = 0;
        qsizetype kept = 0;
        std::uint8_t end(std::size_t j) const { return ends.empty() ? same : ends[j]; }
        /** Appends the line ends of separators [from, to) to out. */
        void endsTo(std::vector<std::uint8_t>& out, std::size_t from, std::size_t to) const;
        /** Counts what text and ends hold, and keeps the ends as one when they are all alike. */
        void settle();
    };
    /** A chunk is never changed once made: an edit makes new ones, so copies share them. */
    using ChunkRef = std::shared_ptr<const Chunk>;
    /** The chunk that holds display position pos (the last one for the end). */
    std::size_t chunkAtDisplay(qsizetype pos) const;
    std::size_t chunkAtKept(qsizetype index) const;
    /**
     * Makes a kept piece into chunks, appended to out, that share the piece's storage (made
     * display form where it lies); the piece is left empty.
     */
    static void chunksSharing(QString& piece, std::vector<ChunkRef>& out);
    /** Makes kept[from, to) into chunks, appended to out. */
    static void chunksOf(QStringView kept, qsizetype from, qsizetype to, std::vector<ChunkRef>& out);
    /** Separators in the first `count` characters of a chunk. */
    static std::size_t separatorsBefore(const Chunk& c, qsizetype count);
    void recount(std::size_t from);
    /** A kept text of these chunks, in order. */
    static KeptText ofChunks(std::vector<std::vector<ChunkRef>>& made);

    std::vector<ChunkRef> m_chunks;
    // Running totals: m_displayStart[i] is the display position where chunk i begins; the last
    // entry is the whole length. The same for the kept form.
    std::vector<qsizetype> m_displayStart;
    std::vector<qsizetype> m_keptStart;
};

/** An immutable copy of a kept text's chunks (they are shared, not copied). */
class KeptText::Pieces {
public:
    qsizetype length() const { return m_length; }
    /** Gives the kept text to take in order, a chunk at a time. */
    void forEach(const std::function<void(QStringView)>& take) const;
    /**
     * The same text as up to `parts` copies one after the other, each of whole chunks and about
     * as long as the others, never cut between the two surrogates of a pair: for readers that
     * take the parts on several threads at once.
     */
    std::vector<Pieces> split(std::size_t parts) const;

private:
    friend class KeptText;
    std::vector<ChunkRef> m_chunks;
    qsizetype m_length = 0;
};

} // namespace parlevo
