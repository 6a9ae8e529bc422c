#pragma once
#include "platform/BackgroundTask.h"
#include "search/LogSearch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace parlevo {

/** One day a search goes over: a file read when its turn comes, or a text held already. */
struct SearchDay {
    QString path;
    std::optional<QString> text;
};

/** A day's text as the reader gives it: error 0 and the text, or the number of the failure. */
struct DayRead {
    int error = 0;
    QString text;
};
using DayReader = std::function<DayRead(const QString& path)>;

/** One match of a search across days. */
struct DayHit {
    /** The day's index in the list searched. */
    int day = 0;
    /** The line the match is on, from 0 (CR LF, CR, LF, U+2028 and U+2029 end a line). */
    qsizetype line = 0;
    /** The match in the day's text. */
    SearchMatch match;
    /** A few words around the match, from its line only, and the match's place in them. */
    QString context;
    SearchMatch inContext;
};

/**
 * A search for words over many days, off the window's thread: the days are read and searched
 * one at a time, in the order given (newest first), so no more than one day's text is held
 * besides the results. Results arrive on the object's thread in order, a day at a time (a
 * long day in batches); the matches fold as the find bar's do and never run across a line end.
 */
class DaySearch : public QObject {
    Q_OBJECT
public:
    explicit DaySearch(QObject* parent = nullptr);
    /** Cancels a search running and waits for its thread (and those of searches replaced). */
    ~DaySearch() override;

    /**
     * Starts a search; one running is cancelled and says nothing more (the window does not
     * wait for it). Results go to the signals below.
     */
    void start(QList<SearchDay> days, const QString& words, Folding folding, DayReader reader);
    /** Stops the search running: finished(count, true) follows. */
    void cancel();
    bool running() const { return m_running; }

    /** Results kept at most; matches past them are counted, not kept. */
    static constexpr qsizetype kMaxHits = 10000;
    /** Units of the line shown before and after a match. */
    static constexpr qsizetype kContextBefore = 16;
    static constexpr qsizetype kContextAfter = 40;

    /**
     * The matches of one day's text, in order, to take (day left 0) until take returns false:
     * the search's work on each day.
     */
    static void searchText(QStringView text, const LogSearch& search,
                           const std::function<bool(DayHit&&)>& take);

signals:
    /** Results in order; total is the count so far (kept or not). */
    void found(const QList<parlevo::DayHit>& hits, qsizetype total);
    /** A day that could not be read, with the number of the failure: it is left out. */
    void skipped(int day, int error);
    /** Days searched so far, of all. */
    void progress(int done, int days);
    /** The search ended (cancelled or not), with the count of matches. */
    void finished(qsizetype total, bool cancelled);

private:
    /** From start() until finished() is emitted. */
    bool m_running = false;
    BackgroundTask m_task{this};
};

} // namespace parlevo
