#pragma once
#include "platform/BackgroundTask.h"
#include "search/LogSearch.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace parlevo {

/** One day a search goes over: a file read when its turn comes, or a text held already. */
struct SearchDay {
    QString path;
    std::optional<QString> text;
    /** An HTML log: searched by its words (htmlWords), not its markup. */
    bool html = false;
    /** The file's size, for how many days are read at a time (0 when not known). */
    qint64 size = 0;
};

/** A day's searchable text as a source gives it: error 0 and the text, or the number of the failure. */
struct DayRead {
    enum Origin { File, Index, Held };
    int error = 0;
    QString text;
    Origin origin = File;
    /** The day does not pass the search's filters (known once it was read): no match in it. */
    bool leftOut = false;
};
using DayReader = std::function<DayRead(const QString& path)>;

/** What a search looks for: every one of the words in one line, folded as given. */
struct DayQuery {
    QStringList words;
    Folding folding = Folding::WidthAndKana;
    /** Only the days whose room's title holds this (folded as the words; empty: every room). */
    QString room;
    /**
     * The words of a search field: split at spaces (ASCII or ideographic) outside double quotes,
     * words in quotes one phrase; empty ones left out.
     */
    static QStringList wordsOf(const QString& field);
};

/**
 * Where a search across days gets each day's text (the files, or an index of them). prepare()
 * runs first on the search's thread; mayMatch() and read() then run on several threads at once.
 */
class DaySource {
public:
    virtual ~DaySource() = default;
    virtual void prepare(const QList<SearchDay>& days, const DayQuery& query) {
        Q_UNUSED(days);
        Q_UNUSED(query);
    }
    /** False when the day surely holds no match: it is left out unread. */
    virtual bool mayMatch(int day) const {
        Q_UNUSED(day);
        return true;
    }
    /** The day's searchable text (an HTML day's words). */
    virtual DayRead read(int day) = 0;
    /** Whether read() may run on several threads at once (else the days go one at a time, in order). */
    virtual bool parallel() const { return false; }
};

/** Reads a day's file with a reader (an HTML day made into its words); a held text as it is. */
class FileDaySource : public DaySource {
public:
    /** parallel: the reader may be called on several threads at once. */
    explicit FileDaySource(DayReader reader, bool parallel = false)
        : m_reader(std::move(reader)), m_parallel(parallel) {}
    void prepare(const QList<SearchDay>& days, const DayQuery& query) override;
    DayRead read(int day) override;
    bool parallel() const override { return m_parallel; }

private:
    DayReader m_reader;
    bool m_parallel;
    QList<SearchDay> m_days;
};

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
 * A search for words over many days, off the window's thread, in the order given (newest
 * first, or oldest). A source that reads in parallel has a few days read and searched at once
 * (the first alone, within kBlockBytes of files); else they go one at a time, so no more than
 * one day's text is held besides the results. Results arrive on the object's thread in order,
 * a day at a time (a long day in batches); the matches fold as the find bar's do and never run
 * across a line end.
 */
class DaySearch : public QObject {
    Q_OBJECT
public:
    explicit DaySearch(QObject* parent = nullptr);
    /** Cancels a search running and waits for its thread (and those of searches replaced). */
    ~DaySearch() override;

    /**
     * Starts a search; one running is cancelled and says nothing more (the window does not
     * wait for it). Results go to the signals below. A held text of an HTML day is searched by
     * its words; the source gives the others' words.
     */
    void start(QList<SearchDay> days, DayQuery query, std::shared_ptr<DaySource> source);
    /** The same for one phrase, each day read with reader. */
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
    /**
     * The lines of text that hold every one of words, in order, one result each (its first
     * match of the first word marked), to take until take returns false. One word: searchText.
     */
    static void searchLines(QStringView text, const QList<LogSearch>& words,
                            const std::function<bool(DayHit&&)>& take);
    /** The results searchLines would give from text[from, ...): counted only. */
    static qsizetype countLines(QStringView text, qsizetype from, const QList<LogSearch>& words);

signals:
    /** Results in order; total is the count so far (kept or not). */
    void found(const QList<parlevo::DayHit>& hits, qsizetype total);
    /** A day that could not be read, with the number of the failure: it is left out. */
    void skipped(int day, int error);
    /** Days searched so far, of all; of them read from their files (not from an index or held). */
    void progress(int done, int days, int fromFiles);
    /** The search ended (cancelled or not), with the count of matches. */
    void finished(qsizetype total, bool cancelled);

private:
    /** From start() until finished() is emitted. */
    bool m_running = false;
    BackgroundTask m_task{this};
};

} // namespace parlevo
