/*
 * Hands queued day files to one worker thread and posts each summary back as ready(). request()
 * and clear() change m_jobs under m_mutex and work() takes jobs from its front; a file is read
 * outside the lock, so a caller does not wait for it.
 */
#include "log_browser/SummaryLoader.h"

#include "platform/QuietLog.h"

namespace parlevo {

SummaryLoader::SummaryLoader(QStringList headerTemplates, QObject* parent)
    : QObject(parent), m_templates(std::move(headerTemplates)) {
    qRegisterMetaType<parlevo::DayLogSummary>();
    // The wake takes the lock between the cancel and the notify, so the worker cannot miss it.
    m_task.start([this](const BackgroundTask::Token& token) { work(token); },
                 [this] {
                     { std::lock_guard lock(m_mutex); }
                     m_wake.notify_all();
                 });
}

SummaryLoader::~SummaryLoader() {
    clear(); // the task, destroyed first, stops the thread after the file it is reading
}

// Among urgent requests the latest is read first: A, then B, gives B, A. A path asked for twice is
// read twice.
void SummaryLoader::request(const QString& path, bool html, bool urgent) {
    {
        std::lock_guard lock(m_mutex);
        if (urgent)
            m_jobs.push_front({path, html});
        else
            m_jobs.push_back({path, html});
    }
    m_wake.notify_one();
}

void SummaryLoader::clear() {
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}

void SummaryLoader::work(const BackgroundTask::Token& token) {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return token.cancelled() || !m_jobs.empty(); });
            // Checked before the queue, so jobs still waiting do not delay the end.
            if (token.cancelled())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const DayLogSummary summary = summarizeDayLog(job.path, m_templates, job.html);
        if (summary.error)
            qCWarning(quietLog).nospace() << "past days: the summary of " << job.path
                                          << " was not read (error " << summary.error << ")";
        // A summary that failed is posted too, its error set.
        token.post([this, path = job.path, summary] { emit ready(path, summary); });
    }
}

} // namespace parlevo
