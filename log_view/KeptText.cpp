/*
 * Holds a log as shared, unchanging chunks of display text in which a line end is one kSeparator,
 * and remembers for each chunk which line ends those were, so the kept text can be given back
 * exactly. Texts are cut into chunks in parallel and joined in order by ofChunks(). m_displayStart
 * and m_keptStart are running totals over the chunks, by which a position of either kind is found
 * with a binary search. An edit puts new chunks in place of old ones and must end in recount(), or
 * later lookups would use stale totals.
 */
#include "log_view/KeptText.h"

#include "platform/Parallel.h"

#include <algorithm>
#include <array>

namespace parlevo {

namespace {

// Chunk sizes in display characters: small enough that a scan inside one costs microseconds,
// large enough that the running totals stay short at 100 MB.
constexpr qsizetype kTargetChunk = 4096;
// An edit leaves its text as one chunk up to 8192 characters, and joins it to the chunk after it
// when it is shorter than 512.
constexpr qsizetype kMaxChunk = 2 * kTargetChunk;
constexpr qsizetype kMinChunk = kTargetChunk / 8;

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

/** The characters that end a line, looked up in one step: most of a log is none of them. */
struct LineEndTable {
    // One flag for each value of a UTF-16 unit, so a lookup needs no range check. It is only read
    // once built, and the threads making chunks share it without a lock.
    std::array<bool, 0x10000> is{};
    LineEndTable() {
        for (const char16_t c : {u'\r', u'\n', u'\u0085', u'\u2029', u'\uFDD0', u'\uFDD1'})
            is[c] = true;
    }
};
const LineEndTable kLineEnds;

/**
 * The line end that begins with the line-end character in[i] of the n there are: a CR just
 * before an LF is the two of them.
 */
std::uint8_t lineEndStarting(const char16_t* in, qsizetype i, qsizetype n) {
    switch (in[i]) {
    case kCR:
        return i + 1 < n && in[i + 1] == kLF ? KeptText::CrLf : KeptText::Cr;
    case kLF:
        return KeptText::Lf;
    case 0x2029:
        return KeptText::ParagraphSeparator;
    case 0x0085:
        return KeptText::NextLine;
    case 0xFDD0:
        return KeptText::FrameStart;
    // Only U+FDD1 is left here, provided the caller has found in[i] in kLineEnds first; another
    // character would be taken for a frame end.
    default:
        return KeptText::FrameEnd;
    }
}

// The display text already counts one character for each line end, so only the rest of its width
// is added: "ab" and a CR LF is 3 characters shown and 4 kept.
qsizetype keptWidth(const QString& text, const std::vector<std::uint8_t>& ends) {
    qsizetype width = text.size();
    for (std::uint8_t e : ends)
        width += KeptText::lineEndText(e).size() - 1;
    return width;
}

} // namespace

// Appends the kinds of the chunk's line ends numbered from `from` up to, not including, `to`. A
// chunk with an empty list has one kind for them all, held in `same`.
void KeptText::Chunk::endsTo(std::vector<std::uint8_t>& out, std::size_t from, std::size_t to) const {
    if (ends.empty())
        out.insert(out.end(), to - from, same);
    else
        out.insert(out.end(), ends.begin() + static_cast<std::ptrdiff_t>(from),
                   ends.begin() + static_cast<std::ptrdiff_t>(to));
}

// Called once, when text and ends are complete and before the chunk is shared. The count and width
// are taken first because the list may then be folded away: three bare CRs leave separators 3,
// same Cr and no list. A second call would count no line ends in such a chunk.
void KeptText::Chunk::settle() {
    separators = ends.size();
    kept = keptWidth(text, ends);
    if (!ends.empty() &&
        std::all_of(ends.begin(), ends.end(), [&](std::uint8_t e) { return e == ends[0]; })) {
        same = ends[0];
        std::vector<std::uint8_t>().swap(ends); // a byte a line end no longer: bare CR is a line each
    }
}

QStringView KeptText::lineEndText(std::uint8_t end) {
    // Indexed by the line-end codes, so the order here must match theirs. A code past FrameEnd is
    // given as CR LF.
    static const char16_t texts[][3] = {u"\r\n", u"\r", u"\n", u"\u2029", u"\u0085", u"\uFDD0", u"\uFDD1"};
    return end <= FrameEnd ? QStringView(texts[end]) : QStringView(texts[CrLf]);
}

// Gives the display text and, beside it, one code for each separator in order. "a", CR LF, "b", LF
// is five characters kept; it becomes four shown, with the codes CrLf and Lf.
KeptText::Display KeptText::toDisplay(QStringView kept) {
    Display d;
    d.text.reserve(kept.size()); // exactly: resize alone would round it up
    d.text.resize(kept.size());
    QChar* out = d.text.data();
    const QChar* in = kept.data();
    const qsizetype n = kept.size();
    qsizetype used = 0;
    const char16_t* units = kept.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (!kLineEnds.is[units[i]]) {
            out[used++] = in[i];
            continue;
        }
        const std::uint8_t end = lineEndStarting(units, i, n);
        if (end == CrLf)
            ++i;
        out[used++] = kSeparator;
        d.ends.push_back(end);
    }
    d.text.truncate(used);
    return d;
}

// Makes chunks of kept[i, n) without changing the source. The caller sees to it that neither edge
// of the stretch parts a CR from its LF.
void KeptText::chunksOf(QStringView kept, qsizetype i, qsizetype n, std::vector<ChunkRef>& out) {
    const char16_t* in = kept.utf16();
    while (i < n) {
        // A chunk of about the usual size; a CR LF is never split between two.
        qsizetype end = std::min(n, i + kTargetChunk);
        if (end < n && in[end - 1] == kCR && in[end] == kLF)
            ++end;
        Chunk chunk;
        chunk.text.reserve(end - i); // exactly: resize alone would round it up
        chunk.text.resize(end - i);
        char16_t* shown = reinterpret_cast<char16_t*>(chunk.text.data());
        qsizetype used = 0;
        for (qsizetype j = i; j < end;) {
            qsizetype run = j;
            while (run < end && !kLineEnds.is[in[run]])
                ++run;
            std::copy(in + j, in + run, shown + used);
            used += run - j;
            if (run == end)
                break;
            // Looking no further than `end` is enough, as the cut above keeps a CR and its LF in
            // one chunk.
            const std::uint8_t lineEnd = lineEndStarting(in, run, end);
            shown[used++] = kSeparator.unicode();
            chunk.ends.push_back(lineEnd);
            j = run + (lineEnd == CrLf ? 2 : 1);
        }
        chunk.text.truncate(used);
        chunk.settle();
        out.push_back(std::make_shared<const Chunk>(std::move(chunk)));
        i = end;
    }
}

KeptText KeptText::fromKept(QStringView kept) {
    const qsizetype n = kept.size();
    // A large text is made into chunks on several threads at once, each a stretch of it (cut
    // where no CR LF is split): most of the time goes to touching new memory, which they share.
    constexpr qsizetype kStretch = qsizetype(8) << 20;
    // A text below 16 Mi characters stays in one part. One of 30 million gives 3, if that many
    // threads are useful, cut near 10 and 20 million; with two parts or more a cut is always above
    // 0, so the look at cut - 1 stays inside the text.
    const std::size_t parts =
        std::clamp<std::size_t>(static_cast<std::size_t>(n / kStretch), 1, usefulThreads());
    std::vector<qsizetype> cuts{0};
    for (std::size_t p = 1; p < parts; ++p) {
        qsizetype cut = n * static_cast<qsizetype>(p) / static_cast<qsizetype>(parts);
        if (kept[cut - 1] == QLatin1Char('\r') && kept[cut] == QLatin1Char('\n'))
            ++cut;
        cuts.push_back(cut);
    }
    cuts.push_back(n);
    // One list for each part: a thread writes only its own, so no lock is needed, and joining them
    // by index keeps the order of the text.
    std::vector<std::vector<ChunkRef>> made(parts);
    // An allocation that fails on a helper is thrown again here, as one on this thread.
    inParallel(
        parts, [&](std::size_t p) { chunksOf(kept, cuts[p], cuts[p + 1], made[p]); }, usefulThreads());
    return ofChunks(made);
}

KeptText KeptText::fromKeptPieces(std::vector<QString> pieces) {
    // A CR LF cut between two pieces goes whole into the first.
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].endsWith(QLatin1Char('\r')) && pieces[i + 1].startsWith(QLatin1Char('\n'))) {
            pieces[i] += QLatin1Char('\n');
            // A piece that was only this LF is now empty and yields no chunk.
            pieces[i + 1].remove(0, 1);
        }
    }
    std::vector<std::vector<ChunkRef>> made(pieces.size());
    // Each piece becomes its own chunks where it lies: the text is never held twice over.
    inParallel(
        pieces.size(), [&](std::size_t i) { chunksSharing(pieces[i], made[i]); }, usefulThreads());
    return ofChunks(made);
}

void KeptText::chunksSharing(QString& piece, std::vector<ChunkRef>& out) {
    const qsizetype n = piece.size();
    if (n == 0)
        return;
    // The piece is made display form where it lies (a CR LF becomes one separator, so what is
    // written never passes what is still to be read), then cut into chunks that share its
    // storage: one allocation of the text, not one a chunk, which on several threads at once
    // spend their time growing the allocator's heaps.
    char16_t* const text = reinterpret_cast<char16_t*>(piece.data()); // the caller's own: no copy
    struct Cut {
        qsizetype from = 0, to = 0;
        std::size_t separators = 0;
        std::uint8_t same = CrLf;
        std::vector<std::uint8_t> ends; // only once the line ends differ
    };
    std::vector<Cut> cuts;
    cuts.reserve(static_cast<std::size_t>(n / kTargetChunk) + 1);
    // r is where the next character is read and w where it is written; w falls one behind r at
    // each CR LF and never passes it.
    qsizetype r = 0, w = 0;
    while (r < n) {
        Cut& cut = cuts.emplace_back();
        cut.from = w;
        const qsizetype limit = w + kTargetChunk;
        while (r < n && w < limit) {
            // A run stops at the text's end or where the chunk is full, whichever comes first.
            const qsizetype stop = std::min(n, r + (limit - w));
            qsizetype run = r;
            while (run < stop && !kLineEnds.is[text[run]])
                ++run;
            // Until the first CR LF the two are equal and the characters already lie where they
            // belong.
            if (w != r)
                std::copy(text + r, text + run, text + w); // forwards, onto what was read already
            w += run - r;
            r = run;
            if (r == stop)
                break;
            // Looks on to the piece's end, not the chunk's, so a CR LF at the edge of a chunk is
            // still read whole. What lies ahead of r has not been overwritten yet.
            const std::uint8_t end = lineEndStarting(text, r, n);
            r += end == CrLf ? 2 : 1;
            text[w++] = kSeparator.unicode();
            // The list of codes starts only at the first line end that differs, and is then filled
            // in for those before it: LF, LF, CR LF has same Lf and two counted when the third
            // comes, and the list becomes Lf, Lf, CrLf.
            if (cut.separators == 0)
                cut.same = end;
            else if (!cut.ends.empty())
                cut.ends.push_back(end);
            else if (end != cut.same) {
                cut.ends.assign(cut.separators, cut.same);
                cut.ends.push_back(end);
            }
            ++cut.separators;
        }
        cut.to = w;
    }
    piece.truncate(w);
    piece.squeeze(); // the room of the line feeds taken out (before any chunk shares it)
    // Taken only now, because squeeze() may move the storage and leave `text` pointing at the old
    // one.
    const QString::DataPointer& whole = piece.data_ptr();
    out.reserve(out.size() + cuts.size());
    for (Cut& cut : cuts) {
        Chunk chunk;
        QString::DataPointer part(whole); // the piece's storage, counted once more
        // The part is a window on the piece's storage, which lives as long as one of its chunks
        // does. What follows a part is usually the next part's first character and not a null, so
        // a chunk's text must be read by its length.
        part.ptr += cut.from;
        part.size = cut.to - cut.from;
        chunk.text = QString(std::move(part));
        if (cut.ends.empty()) {
            chunk.same = cut.same;
            chunk.separators = cut.separators;
            // The same sum as keptWidth(), for one kind of line end: 4096 characters with 100 CR
            // LFs among them are 4196 kept.
            chunk.kept = chunk.text.size() +
                         static_cast<qsizetype>(cut.separators) * (lineEndText(cut.same).size() - 1);
        } else {
            chunk.ends = std::move(cut.ends);
            chunk.settle();
        }
        out.push_back(std::make_shared<const Chunk>(std::move(chunk)));
    }
    piece = QString();
}

// Moves the chunks out of `made`, list after list, so the lists must be in the order of the text.
KeptText KeptText::ofChunks(std::vector<std::vector<ChunkRef>>& made) {
    KeptText out;
    out.m_chunks.clear();
    for (std::vector<ChunkRef>& part : made)
        out.m_chunks.insert(out.m_chunks.end(), std::make_move_iterator(part.begin()),
                            std::make_move_iterator(part.end()));
    // A text has at least one chunk, if an empty one; the lookups by position rely on it.
    if (out.m_chunks.empty())
        out.m_chunks.push_back(std::make_shared<const Chunk>());
    out.recount(0);
    return out;
}

qsizetype KeptText::separatorCount() const {
    qsizetype count = 0;
    for (const ChunkRef& chunk : m_chunks)
        count += static_cast<qsizetype>(chunk->separators);
    return count;
}

// Display text that comes without codes, such as typed text, gets CR LF for each separator.
KeptText::Display KeptText::typed(QStringView display) {
    Display d;
    d.text = display.toString();
    d.ends.assign(static_cast<std::size_t>(display.count(kSeparator)), CrLf);
    return d;
}

// The totals have one entry more than there are chunks, the last being the length of the whole.
KeptText::KeptText() : m_chunks{std::make_shared<const Chunk>()}, m_displayStart{0, 0}, m_keptStart{0, 0} {}

// A position where two chunks meet belongs to the later one. The last total is left out of the
// search, so the text's end falls in the last chunk: with totals 0, 4096, 8192, both 4096 and 8192
// give chunk 1.
std::size_t KeptText::chunkAtDisplay(qsizetype pos) const {
    const auto last = m_displayStart.begin() + static_cast<std::ptrdiff_t>(m_chunks.size());
    const auto it = std::upper_bound(m_displayStart.begin(), last, pos);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - m_displayStart.begin() - 1, 0));
}

std::size_t KeptText::chunkAtKept(qsizetype index) const {
    const auto last = m_keptStart.begin() + static_cast<std::ptrdiff_t>(m_chunks.size());
    const auto it = std::upper_bound(m_keptStart.begin(), last, index);
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - m_keptStart.begin() - 1, 0));
}

// The number of separators in the first `count` characters, which is also the index, within the
// chunk, of the next line end's code.
std::size_t KeptText::separatorsBefore(const Chunk& c, qsizetype count) {
    return static_cast<std::size_t>(std::count(c.text.constBegin(), c.text.constBegin() + count, kSeparator));
}

qsizetype KeptText::keptIndex(qsizetype displayPos) const {
    displayPos = std::clamp<qsizetype>(displayPos, 0, displayLength());
    const std::size_t c = chunkAtDisplay(displayPos);
    const Chunk& chunk = *m_chunks[c];
    const qsizetype offset = displayPos - m_displayStart[c];
    qsizetype index = m_keptStart[c] + offset;
    const std::size_t seps = separatorsBefore(chunk, offset);
    // Each line end before the position adds what it is wider than its separator. In "ab", CR LF,
    // "cd" the c is at 3 in the display text and at 4 in the kept text.
    for (std::size_t j = 0; j < seps; ++j)
        index += lineEndText(chunk.end(j)).size() - 1;
    return index;
}

// The way back from keptIndex(). An index on the LF of a CR LF has no position of its own: it
// gives the separator's, with `inside` set to 1. In "ab", CR LF, "cd" index 3 gives position 2,
// inside 1. An index below 0 counts as 0, one past the end gives the display text's end.
qsizetype KeptText::displayPosition(qsizetype index, qsizetype* inside) const {
    if (inside)
        *inside = 0;
    if (index >= keptLength())
        return displayLength();
    index = std::max<qsizetype>(index, 0);
    const std::size_t c = chunkAtKept(index);
    const Chunk& chunk = *m_chunks[c];
    qsizetype kept = m_keptStart[c];
    std::size_t sep = 0;
    for (qsizetype i = 0; i < chunk.text.size(); ++i) {
        const qsizetype width = chunk.text[i] == kSeparator ? lineEndText(chunk.end(sep++)).size() : 1;
        if (index < kept + width) {
            if (inside)
                *inside = index - kept;
            return m_displayStart[c] + i;
        }
        kept += width;
    }
    return m_displayStart[c + 1];
}

// For a position that is not on a separator this is the next line end in the same chunk, or CR LF
// when the chunk has none left.
std::uint8_t KeptText::lineEndAt(qsizetype displayPos) const {
    const std::size_t c = chunkAtDisplay(displayPos);
    const Chunk& chunk = *m_chunks[c];
    const std::size_t j = separatorsBefore(chunk, displayPos - m_displayStart[c]);
    return j < chunk.separators ? chunk.end(j) : std::uint8_t(CrLf);
}

QString KeptText::keptMid(qsizetype index, qsizetype count) const {
    index = std::clamp<qsizetype>(index, 0, keptLength());
    count = std::clamp<qsizetype>(count, 0, keptLength() - index);
    QString out;
    out.reserve(count);
    qsizetype inside = 0;
    const qsizetype pos = displayPosition(index, &inside);
    std::size_t c = chunkAtDisplay(pos);
    qsizetype i = pos - m_displayStart[c];
    std::size_t sep = separatorsBefore(*m_chunks[c], i);
    // Only the first chunk is entered part way; those after it start at their first character and
    // first code.
    for (; out.size() < count && c < m_chunks.size(); ++c, i = 0, sep = 0) {
        const Chunk& chunk = *m_chunks[c];
        while (i < chunk.text.size() && out.size() < count) {
            if (chunk.text[i] == kSeparator) {
                // `inside` drops the half of a CR LF that lies before the index, and can only
                // apply to the first line end met. From "a", CR LF, "b", two characters at index 2
                // are the LF and the b. The count may likewise cut a CR LF after its CR.
                const QStringView end = lineEndText(chunk.end(sep++)).mid(inside);
                out.append(end.left(count - out.size()));
                inside = 0;
                ++i;
                continue;
            }
            qsizetype next = chunk.text.indexOf(kSeparator, i);
            if (next < 0)
                next = chunk.text.size();
            const qsizetype run = std::min(next - i, count - out.size());
            out.append(QStringView(chunk.text).mid(i, run));
            i += run;
        }
    }
    return out;
}

QString KeptText::displayMid(qsizetype pos, qsizetype count) const {
    pos = std::clamp<qsizetype>(pos, 0, displayLength());
    count = std::clamp<qsizetype>(count, 0, displayLength() - pos);
    QString out;
    out.reserve(count);
    std::size_t c = chunkAtDisplay(pos);
    qsizetype i = pos - m_displayStart[c];
    for (; out.size() < count && c < m_chunks.size(); ++c, i = 0)
        out.append(QStringView(m_chunks[c]->text).mid(i, count - out.size()));
    return out;
}

QString KeptText::keptText() const {
    return keptMid(0, keptLength());
}

// Copies references to the chunks, not their text. Later edits put other chunks in this text's
// list and leave these as they are.
KeptText::Pieces KeptText::pieces() const {
    Pieces p;
    p.m_chunks = m_chunks;
    p.m_length = keptLength();
    return p;
}

// Hands over the kept text chunk by chunk, in order. The view is good only during the call to
// `take`, since one buffer is filled again for each chunk that has line ends.
void KeptText::Pieces::forEach(const std::function<void(QStringView)>& take) const {
    QString kept;
    for (const ChunkRef& chunk : m_chunks) {
        // With no line ends the display text and the kept text are the same, so it is passed on
        // without a copy.
        if (chunk->separators == 0) {
            take(chunk->text);
            continue;
        }
        kept.resize(0);
        kept.reserve(chunk->kept);
        std::size_t sep = 0;
        for (qsizetype i = 0; i < chunk->text.size();) {
            qsizetype next = chunk->text.indexOf(kSeparator, i);
            if (next < 0)
                next = chunk->text.size();
            kept.append(QStringView(chunk->text).mid(i, next - i));
            if (next < chunk->text.size())
                kept.append(lineEndText(chunk->end(sep++)));
            i = next + 1;
        }
        take(kept);
    }
}

std::vector<KeptText::Pieces> KeptText::Pieces::split(std::size_t parts) const {
    std::vector<Pieces> out;
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(m_chunks.size(), 1));
    std::size_t from = 0;
    for (std::size_t p = 1; p <= parts && from < m_chunks.size(); ++p) {
        // Each part gets at least one chunk and the last takes what is left: 10 chunks in 3 parts
        // go 3, 3, 4. The step below can move a boundary on, so fewer parts than asked for may
        // come out.
        std::size_t to = p == parts ? m_chunks.size() : std::max(from + 1, m_chunks.size() * p / parts);
        // A chunk may end between the two halves of a pair (its text ends where the edit cut it).
        while (to < m_chunks.size() && !m_chunks[to - 1]->text.isEmpty() &&
               m_chunks[to - 1]->text.back().isHighSurrogate() && !m_chunks[to]->text.isEmpty() &&
               m_chunks[to]->text.front().isLowSurrogate())
            ++to;
        Pieces part;
        part.m_chunks.assign(m_chunks.begin() + static_cast<std::ptrdiff_t>(from),
                             m_chunks.begin() + static_cast<std::ptrdiff_t>(to));
        for (const ChunkRef& chunk : part.m_chunks)
            part.m_length += chunk->kept;
        out.push_back(std::move(part));
        from = to;
    }
    if (out.empty())
        out.push_back(*this);
    return out;
}

// `with` must hold one code for each separator in its text, as the codes are dealt out again below
// by counting separators. The old chunks are not changed, since other texts may share them.
void KeptText::replace(qsizetype pos, qsizetype removed, const Display& with) {
    pos = std::clamp<qsizetype>(pos, 0, displayLength());
    removed = std::clamp<qsizetype>(removed, 0, displayLength() - pos);
    const std::size_t first = chunkAtDisplay(pos);
    std::size_t last = chunkAtDisplay(pos + removed);
    const Chunk& a = *m_chunks[first];
    const Chunk& b = *m_chunks[last];
    const qsizetype offA = pos - m_displayStart[first];
    const qsizetype offB = pos + removed - m_displayStart[last];

    // The edited chunks become one text, split again into chunks of the usual size.
    QString text;
    text.reserve(offA + with.text.size() + b.text.size() - offB);
    text.append(QStringView(a.text).left(offA)).append(with.text).append(QStringView(b.text).mid(offB));
    std::vector<std::uint8_t> ends;
    a.endsTo(ends, 0, separatorsBefore(a, offA));
    ends.insert(ends.end(), with.ends.begin(), with.ends.end());
    b.endsTo(ends, separatorsBefore(b, offB), b.separators);
    if (text.size() < kMinChunk && last + 1 < m_chunks.size()) { // no crumbs left behind by deletions
        // Moving `last` on also takes this chunk into the range erased below, or its text would be
        // there twice.
        const Chunk& next = *m_chunks[++last];
        text += next.text;
        next.endsTo(ends, 0, next.separators);
    }

    std::vector<ChunkRef> pieces;
    // Rounded up, then cut evenly so that no short piece is left at the end: 10000 characters make
    // 3 pieces of about 3333.
    const qsizetype count = text.size() <= kMaxChunk ? 1 : (text.size() + kTargetChunk - 1) / kTargetChunk;
    std::size_t sep = 0;
    for (qsizetype p = 0; p < count; ++p) {
        const qsizetype from = text.size() * p / count, to = text.size() * (p + 1) / count;
        Chunk piece;
        piece.text = text.mid(from, to - from);
        const std::size_t n = separatorsBefore(piece, piece.text.size());
        // `sep` walks the joined codes alongside the text, so each piece takes just those of its
        // own separators.
        piece.ends.assign(ends.begin() + static_cast<std::ptrdiff_t>(sep),
                          ends.begin() + static_cast<std::ptrdiff_t>(sep + n));
        sep += n;
        piece.settle();
        // When the edit leaves no text, nothing is put back here, and a text left without chunks
        // gets its empty one below.
        if (!piece.text.isEmpty())
            pieces.push_back(std::make_shared<const Chunk>(std::move(piece)));
    }
    m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(first),
                   m_chunks.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(first),
                    std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
    if (m_chunks.empty())
        m_chunks.push_back(std::make_shared<const Chunk>());
    // The total at `first` is still right, as the chunks before it did not change. When the last
    // chunks are gone, `first` is past the end and the count starts one chunk earlier.
    recount(std::min(first, m_chunks.size() - 1));
}

// Takes in the chunks of `with` by reference, so a large text goes in without its characters being
// copied; at most one chunk of this text is split for it.
void KeptText::replace(qsizetype pos, qsizetype removed, const KeptText& with) {
    if (removed > 0)
        replace(pos, removed, Display{});
    if (with.displayLength() == 0)
        return;
    // Clamped after the removal, against the text as it is now.
    pos = std::clamp<qsizetype>(pos, 0, displayLength());
    // The chunk at pos is split there (unless pos is on its edge) and with's chunks go between.
    std::size_t at = chunkAtDisplay(pos);
    const qsizetype offset = pos - m_displayStart[at];
    std::vector<ChunkRef> between;
    if (offset > 0 && offset < m_chunks[at]->text.size()) {
        const Chunk& whole = *m_chunks[at];
        const std::size_t seps = separatorsBefore(whole, offset);
        Chunk left, right;
        left.text = whole.text.left(offset);
        whole.endsTo(left.ends, 0, seps);
        left.settle();
        right.text = whole.text.mid(offset);
        whole.endsTo(right.ends, seps, whole.separators);
        right.settle();
        between.push_back(std::make_shared<const Chunk>(std::move(left)));
        between.insert(between.end(), with.m_chunks.begin(), with.m_chunks.end());
        between.push_back(std::make_shared<const Chunk>(std::move(right)));
        // Only once both halves are made: this may free the chunk that `whole` refers to.
        m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        between = with.m_chunks;
        if (m_chunks[at]->text.isEmpty()) // the one empty chunk of an empty text
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(at));
        else if (offset > 0)
            ++at;
    }
    m_chunks.insert(m_chunks.begin() + static_cast<std::ptrdiff_t>(at), between.begin(), between.end());
    recount(at);
}

// The entries up to and including `from` must be right already; those after it are summed again
// from there. Starting at the first changed chunk spares the ones before an edit.
void KeptText::recount(std::size_t from) {
    m_displayStart.resize(m_chunks.size() + 1);
    m_keptStart.resize(m_chunks.size() + 1);
    for (std::size_t i = from; i < m_chunks.size(); ++i) {
        m_displayStart[i + 1] = m_displayStart[i] + m_chunks[i]->text.size();
        m_keptStart[i + 1] = m_keptStart[i] + m_chunks[i]->kept;
    }
}

} // namespace parlevo
