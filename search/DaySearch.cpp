#include "search/DaySearch.h"

#include "platform/Parallel.h"
#include "search/DayText.h"

#include <algorithm>

namespace parlevo {

namespace {

/** Results posted to the window's thread at a time, at most. */
constexpr qsizetype kBatch = 256;
/** Past the first screenful, results go in larger batches: fewer turns of the window's loop. */
constexpr qsizetype kLaterBatch = 4096;

bool isLowSurrogate(QChar c) {
    return c.isLowSurrogate();
}

} // namespace

DaySearch::DaySearch(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QList<parlevo::DayHit>>();
}

DaySearch::~DaySearch() = default;

namespace {

/** The result of a match on line `line`: the words around it from its line only. */
DayHit hitAt(QStringView text, const SearchMatch& m, qsizetype line) {
    qsizetype from = m.start;
    while (from > 0 && m.start - from < DaySearch::kContextBefore && !isLineEnd(text[from - 1].unicode()))
        --from;
    if (from > 0 && isLowSurrogate(text[from]))
        ++from;
    qsizetype to = m.end();
    while (to < text.size() && to - m.end() < DaySearch::kContextAfter && !isLineEnd(text[to].unicode()))
        ++to;
    if (to < text.size() && to > m.end() && isLowSurrogate(text[to]))
        --to;
    DayHit hit;
    hit.line = line;
    hit.match = m;
    const bool cutBefore = from > 0 && !isLineEnd(text[from - 1].unicode());
    const bool cutAfter = to < text.size() && !isLineEnd(text[to].unicode());
    if (cutBefore)
        hit.context = QStringLiteral("…");
    hit.inContext = {hit.context.size() + (m.start - from), m.length};
    hit.context += text.mid(from, to - from);
    if (cutAfter)
        hit.context += QStringLiteral("…");
    return hit;
}

/** Counts the lines from `counted` up to `upTo`, moving counted on (a CR LF is one line end). */
void countLinesTo(QStringView text, qsizetype upTo, qsizetype& counted, qsizetype& line) {
    qsizetype i = counted;
    for (; i < upTo; ++i) {
        if (!isLineEnd(text[i].unicode()))
            continue;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        ++line;
    }
    counted = std::max(i, upTo);
}

qsizetype endOfLine(QStringView text, qsizetype from) {
    while (from < text.size() && !isLineEnd(text[from].unicode()))
        ++from;
    return from;
}

/**
 * The lines from `from` on holding every word: visit(match of the first word, its line's
 * start) for each, until visit returns false.
 */
void forEachLine(QStringView text, qsizetype from, const QList<LogSearch>& words,
                 const std::function<bool(const SearchMatch&)>& visit) {
    qsizetype lineEnd = -1;
    words.first().forEach(text, from, text.size(), [&](const SearchMatch& m) {
        if (m.start < lineEnd)
            return true; // this line was had already
        qsizetype lineStart = m.start;
        while (lineStart > 0 && !isLineEnd(text[lineStart - 1].unicode()))
            --lineStart;
        lineEnd = endOfLine(text, m.end());
        for (qsizetype w = 1; w < words.size(); ++w)
            if (!words[w].findForward(text, lineStart, lineEnd).found())
                return true;
        return visit(m);
    });
}

} // namespace

void DaySearch::searchText(QStringView text, const LogSearch& search,
                           const std::function<bool(DayHit&&)>& take) {
    qsizetype line = 0;
    qsizetype counted = 0;
    search.forEach(text, 0, text.size(), [&](const SearchMatch& m) {
        countLinesTo(text, m.start, counted, line);
        return take(hitAt(text, m, line));
    });
}

void DaySearch::searchLines(QStringView text, const QList<LogSearch>& words,
                            const std::function<bool(DayHit&&)>& take) {
    if (words.isEmpty())
        return;
    if (words.size() == 1) {
        searchText(text, words.first(), take);
        return;
    }
    qsizetype line = 0;
    qsizetype counted = 0;
    forEachLine(text, 0, words, [&](const SearchMatch& m) {
        countLinesTo(text, m.start, counted, line);
        return take(hitAt(text, m, line));
    });
}

qsizetype DaySearch::countLines(QStringView text, qsizetype from, const QList<LogSearch>& words) {
    if (words.isEmpty())
        return 0;
    if (words.size() == 1)
        return words.first().count(text, from, text.size());
    qsizetype n = 0;
    forEachLine(text, from, words, [&](const SearchMatch&) {
        ++n;
        return true;
    });
    return n;
}

QStringList DayQuery::wordsOf(const QString& field) {
    QStringList words;
    QString word;
    bool quoted = false;
    auto end = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    for (QChar c : field) {
        if (c == u'"') {
            end();
            quoted = !quoted;
        } else if (!quoted && (c == u' ' || c == u'\t' || c == QChar(0x3000))) {
            end();
        } else {
            word += c;
        }
    }
    end();
    return words;
}

void FileDaySource::prepare(const QList<SearchDay>& days, const DayQuery& query) {
    Q_UNUSED(query);
    m_days = days;
}

DayRead FileDaySource::read(int day) {
    const SearchDay& d = m_days[day];
    DayRead r = d.text ? DayRead{0, *d.text, DayRead::Held} : m_reader(d.path);
    if (r.error == 0 && d.html && r.origin != DayRead::Index)
        r.text = htmlWords(r.text);
    return r;
}

namespace {

/** What one day of a block gave. */
struct DayResult {
    bool looked = false;
    bool read = false;
    int error = 0;
    bool fromFile = false;
    std::vector<DayHit> hits;
    qsizetype count = 0;
};

/** Bytes of files read at a time, at most (past one day). */
constexpr qint64 kBlockBytes = 64 * 1024 * 1024;

} // namespace

void DaySearch::start(QList<SearchDay> days, const QString& words, Folding folding, DayReader reader) {
    DayQuery query;
    query.words = QStringList{words};
    query.folding = folding;
    start(std::move(days), std::move(query), std::make_shared<FileDaySource>(std::move(reader)));
}

void DaySearch::start(QList<SearchDay> days, DayQuery query, std::shared_ptr<DaySource> source) {
    // The search replaced ends by itself, maybe inside a long file: the window does not wait
    // for it, and nothing it finds arrives any more.
    m_running = true;
    QList<LogSearch> searches;
    for (const QString& w : query.words)
        searches.append(LogSearch(w, query.folding));
    if (searches.isEmpty() ||
        std::any_of(searches.begin(), searches.end(), [](const LogSearch& s) { return !s.searchable(); }))
        searches.clear(); // a word that matches nothing: no line holds them all
    auto work = [this, days = std::move(days), query = std::move(query), searches = std::move(searches),
                 source = std::move(source)](const BackgroundTask::Token& token) {
        auto post = [&token](auto&& signal) { token.post(std::move(signal)); };
        const auto cancelled = [&token] { return token.cancelled(); };
        const int count = static_cast<int>(days.size());
        if (!searches.isEmpty())
            source->prepare(days, query);
        qsizetype total = 0;
        qsizetype kept = 0;
        int fromFiles = 0;
        QList<DayHit> batch;
        auto send = [&] {
            post([this, hits = std::move(batch), total] { emit found(hits, total); });
            batch.clear();
        };
        const std::size_t threads = source->parallel() ? usefulThreads() : 1;
        for (int next = 0; next < count && !cancelled() && !searches.isEmpty();) {
            // The first day alone, for the first results soon; then a day a thread, then twice
            // that, within kBlockBytes of files.
            int end = next + 1;
            qint64 bytes = days[next].size;
            const int most = next == 0 ? 1 : next <= int(threads) ? int(threads) : int(2 * threads);
            while (end < count && end - next < most && bytes + days[end].size <= kBlockBytes)
                bytes += days[end++].size;
            std::vector<DayResult> results(static_cast<size_t>(end - next));
            const qsizetype room = std::max<qsizetype>(0, kMaxHits - kept);
            inParallel(
                results.size(),
                [&](std::size_t i) {
                    const int d = next + int(i);
                    DayResult& r = results[i];
                    if (cancelled())
                        return;
                    r.looked = true;
                    if (!source->mayMatch(d))
                        return;
                    DayRead text = source->read(d);
                    r.read = true;
                    r.error = text.error;
                    r.fromFile = text.origin == DayRead::File;
                    if (text.error || text.leftOut)
                        return;
                    // Past the results kept, matches are only counted: no line, no words around them.
                    if (room == 0) {
                        r.count = countLines(text.text, 0, searches);
                        return;
                    }
                    bool full = false;
                    qsizetype resume = 0;
                    searchLines(text.text, searches, [&](DayHit&& hit) {
                        if (cancelled())
                            return false;
                        hit.day = d;
                        // One word: every match past the last kept; several: every line past its line.
                        resume =
                            searches.size() == 1 ? hit.match.end() : endOfLine(text.text, hit.match.end());
                        r.hits.push_back(std::move(hit));
                        full = qsizetype(r.hits.size()) >= room;
                        return !full;
                    });
                    r.count = qsizetype(r.hits.size());
                    if (full && !cancelled())
                        r.count += countLines(text.text, resume, searches);
                },
                threads);
            for (std::size_t i = 0; i < results.size(); ++i) {
                const int d = next + int(i);
                DayResult& r = results[i];
                if (!r.looked)
                    break; // cancelled before its turn
                if (r.error) {
                    post([this, d, error = r.error] { emit skipped(d, error); });
                } else {
                    fromFiles += r.fromFile ? 1 : 0;
                    qsizetype taken = 0;
                    for (DayHit& h : r.hits) {
                        if (kept >= kMaxHits)
                            break;
                        batch.append(std::move(h));
                        ++kept;
                        ++taken;
                        ++total;
                        if (batch.size() >= (kept <= kBatch ? kBatch : kLaterBatch))
                            send();
                    }
                    total += r.count - taken;
                    if (!batch.isEmpty() || r.count > taken)
                        send();
                }
                post([this, d, count, fromFiles] { emit progress(d + 1, count, fromFiles); });
            }
            next = end;
        }
        post([this, total, wasCancelled = cancelled()] {
            m_running = false;
            emit finished(total, wasCancelled);
        });
    };
    if (!m_task.start(std::move(work))) {
        m_running = false; // no thread to be had: the search ends at once, having found nothing
        emit finished(0, true);
    }
}

void DaySearch::cancel() {
    m_task.cancel();
}

} // namespace parlevo
