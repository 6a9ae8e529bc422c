/*
 * Walks a list of days on a worker thread, turns the matches in each text into hits with some
 * context, and hands them back in batches as calls queued to this object's thread. Both threads
 * touch the cancel flag in Run; hits and totals travel by value inside the queued calls. A serial
 * number decides whether such a call still counts when it arrives. The worker's last call joins
 * and deletes the thread before finished is emitted, so a slot on finished can start the next
 * search.
 */
#include "search/DaySearch.h"

#include <QPointer>
#include <QThread>

namespace parlevo {

// Held by shared_ptr in the worker as well, so a replaced search keeps its own flag after m_run
// points to the next one.
struct DaySearch::Run {
    std::atomic<bool> cancelled{false};
};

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

// The workers post to this object, so all of them must have ended before it goes. Replaced
// searches were told to cancel in start; the wait covers what they still had in hand.
DaySearch::~DaySearch() {
    stopThread();
    for (const QPointer<QThread>& old : m_retired) {
        if (old) {
            old->wait();
            delete old.data();
        }
    }
}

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
        // A low half at from means the limit fell inside a surrogate pair: the half is dropped.
        // The same goes for the end of the context below, without cutting into the match.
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
        // Taken while context holds just the ellipsis or nothing: a match 16 units after a cut
        // start gets 1 + 16 = 17.
        hit.inContext = {hit.context.size() + (m.start - from), m.length};
        hit.context += text.mid(from, to - from);
        if (cutAfter)
            hit.context += QStringLiteral("…");
        return take(std::move(hit));
    });
}

void DaySearch::start(QList<SearchDay> days, const QString& words, Folding folding, DayReader reader) {
    // The search replaced ends by itself, maybe inside a long file: the window does not wait for it.
    if (m_thread) {
        m_run->cancelled = true;
        connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
        m_retired.removeAll(nullptr);
        m_retired.append(m_thread);
        m_thread = nullptr;
    }
    auto run = std::make_shared<Run>();
    m_run = run;
    const int serial = ++m_serial;
    // Everything the thread posts carries the serial: what comes from a search replaced since is dropped.
    auto post = [this, serial](auto&& signal) {
        QMetaObject::invokeMethod(
            this,
            [this, serial, signal = std::move(signal)] {
                if (serial == m_serial)
                    signal();
            },
            Qt::QueuedConnection);
    };
    m_thread = QThread::create([this, run, post, days = std::move(days), search = LogSearch(words, folding),
                                reader = std::move(reader)] {
        qsizetype total = 0;
        qsizetype kept = 0;
        QList<DayHit> batch;
        // total goes along as it stands at this moment; the worker keeps counting while the call
        // waits in the queue.
        auto send = [&] {
            post([this, hits = std::move(batch), total] { emit found(hits, total); });
            batch.clear();
        };
        const int count = static_cast<int>(days.size());
        for (int d = 0; d < count && !run->cancelled; ++d) {
            QString read;
            QStringView text;
            if (days[d].text) {
                text = *days[d].text;
            } else {
                DayRead r = reader(days[d].path);
                if (r.error) {
                    post([this, d, error = r.error] { emit skipped(d, error); });
                    // An unreadable day counts as done too, so progress still reaches count.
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
                    if (run->cancelled)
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
                    // The last hit kept marks where plain counting takes over. With 9990 kept and
                    // 25 matches in this day, 10 become hits and the other 15 are added by count
                    // below.
                    countFrom = end;
                    return false;
                });
            }
            if (countFrom >= 0 && !run->cancelled)
                total += search.count(text, countFrom, text.size());
            // A changed total is sent even with no hits left to send, so found may carry an empty
            // list.
            if (!batch.isEmpty() || total != before)
                send();
            post([this, d, count] { emit progress(d + 1, count); });
        }
        // The flag is read here, in the worker, because stopThread sets it and would make every
        // search look cancelled.
        post([this, total, cancelled = run->cancelled.load()] {
            stopThread();
            emit finished(total, cancelled);
        });
    });
    m_thread->start();
}

// Returns at once: the worker looks at the flag before each day, at each match and before the
// plain count, so a read under way is finished first.
void DaySearch::cancel() {
    if (m_run)
        m_run->cancelled = true;
}

// Waiting here cannot deadlock, since the worker's posts are queued and never wait for this
// thread.
void DaySearch::stopThread() {
    if (!m_thread)
        return;
    if (m_run)
        m_run->cancelled = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

} // namespace parlevo
