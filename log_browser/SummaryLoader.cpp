/*
 * Reads day summaries on one background thread. request() queues a job under the mutex and wakes
 * work(), which reads the file with the lock released, so callers don't wait for the disk. The
 * result is posted to this object's thread, where ready() is emitted.
 */
#include "log_browser/SummaryLoader.h"

namespace parlevo {

SummaryLoader::SummaryLoader(QStringList headerTemplates, QObject* parent)
    : QObject(parent), m_templates(std::move(headerTemplates)) {
    qRegisterMetaType<parlevo::DayLogSummary>();
    m_thread = std::thread([this] { work(); });
}

SummaryLoader::~SummaryLoader() {
    {
        // Setting m_stop under the lock keeps work() from missing it between its check and its
        // sleep. The join below must end before the members are destroyed.
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    m_thread.join();
}

void SummaryLoader::request(const QString& path, bool html, bool urgent) {
    {
        std::lock_guard lock(m_mutex);
        // Of several urgent jobs waiting, the last asked for is read first.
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

void SummaryLoader::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        const DayLogSummary summary = summarizeDayLog(job.path, m_templates, job.html);
        QMetaObject::invokeMethod(
            this, [this, path = job.path, summary] { emit ready(path, summary); }, Qt::QueuedConnection);
    }
}

} // namespace parlevo
