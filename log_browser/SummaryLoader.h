#pragma once
#include "formats/DayLogs.h"
#include "platform/BackgroundTask.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace parlevo {

/**
 * Reads the summaries of the days (title, first post) on a thread of its own, one file at a
 * time: first those asked for with `urgent` (the rows on screen), then the rest in the order
 * queued. Each arrives as ready() on the loader's thread.
 */
class SummaryLoader : public QObject {
    Q_OBJECT
public:
    SummaryLoader(QStringList headerTemplates, QObject* parent = nullptr);
    /** Stops the thread after the file it is reading. */
    ~SummaryLoader() override;

    void request(const QString& path, bool html, bool urgent);
    /** Forgets every request not yet read. */
    void clear();

signals:
    void ready(const QString& path, const parlevo::DayLogSummary& summary);

private:
    struct Job {
        QString path;
        bool html = false;
    };
    void work(const BackgroundTask::Token& token);

    const QStringList m_templates;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    BackgroundTask m_task{this};
};

} // namespace parlevo
