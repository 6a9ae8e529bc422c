#include "search/DaySearch.h"

namespace parlevo {

namespace {

/** Results posted to the window's thread at a time, at most. */
constexpr qsizetype kBatch = 256;

bool isLowSurrogate(QChar c) {
    return c.isLowSurrogate();
}

} // namespace

DaySearch::DaySearch(QObject* parent) : QObject(parent) {
    qRegisterMetaType<QList<parlevo::DayHit>>();
}

DaySearch::~DaySearch() = default;

void DaySearch::searchText(QStringView text, const LogSearch& search,
                           const std::function<bool(DayHit&&)>& take) {
    qsizetype line = 0;
    qsizetype counted = 0;
    search.forEach(text, 0, text.size(), [&](const SearchMatch& m) {
        qsizetype i = counted;
        for (; i < m.start; ++i) {
            if (!isLineEnd(text[i].unicode()))
                continue;
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++line;
        }
        counted = std::max(i, m.start);

        qsizetype from = m.start;
        while (from > 0 && m.start - from < kContextBefore && !isLineEnd(text[from - 1].unicode()))
            --from;
        if (from > 0 && isLowSurrogate(text[from]))
            ++from;
        qsizetype to = m.end();
        while (to < text.size() && to - m.end() < kContextAfter && !isLineEnd(text[to].unicode()))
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
        return take(std::move(hit));
    });
}

void DaySearch::start(QList<SearchDay> days, const QString& words, Folding folding, DayReader reader) {
    // The search replaced ends by itself, maybe inside a long file: the window does not wait
    // for it, and nothing it finds arrives any more.
    m_running = true;
    auto work = [this, days = std::move(days), search = LogSearch(words, folding),
                 reader = std::move(reader)](const BackgroundTask::Token& token) {
        auto post = [&token](auto&& signal) { token.post(std::move(signal)); };
        const auto cancelled = [&token] { return token.cancelled(); };
        qsizetype total = 0;
        qsizetype kept = 0;
        QList<DayHit> batch;
        auto send = [&] {
            post([this, hits = std::move(batch), total] { emit found(hits, total); });
            batch.clear();
        };
        const int count = static_cast<int>(days.size());
        for (int d = 0; d < count && !cancelled(); ++d) {
            QString read;
            QStringView text;
            if (days[d].text) {
                text = *days[d].text;
            } else {
                DayRead r = reader(days[d].path);
                if (r.error) {
                    post([this, d, error = r.error] { emit skipped(d, error); });
                    post([this, d, count] { emit progress(d + 1, count); });
                    continue;
                }
                read = std::move(r.text);
                text = read;
            }
            const qsizetype before = total;
            // Past the results kept, matches are only counted: no line, no words around them.
            qsizetype countFrom = kept < kMaxHits ? -1 : 0;
            if (countFrom < 0) {
                searchText(text, search, [&](DayHit&& hit) {
                    if (cancelled())
                        return false;
                    ++total;
                    ++kept;
                    hit.day = d;
                    const qsizetype end = hit.match.end();
                    batch.append(std::move(hit));
                    if (batch.size() >= kBatch)
                        send();
                    if (kept < kMaxHits)
                        return true;
                    countFrom = end;
                    return false;
                });
            }
            if (countFrom >= 0 && !cancelled())
                total += search.count(text, countFrom, text.size());
            if (!batch.isEmpty() || total != before)
                send();
            post([this, d, count] { emit progress(d + 1, count); });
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
