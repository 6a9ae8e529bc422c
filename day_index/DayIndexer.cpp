#include "day_index/DayIndexer.h"

#include "core/Cp932.h"
#include "day_index/IndexStore.h"
#include "durability/JournalFormat.h"
#include "platform/Parallel.h"
#include "platform/QuietLog.h"
#include "search/DayText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <mutex>

namespace parlevo {

namespace {

/** What one day of a batch needs done. */
struct Work {
    const DayFile* file = nullptr;
    const IndexedDay* held = nullptr;
    bool same = false; // the same bytes as held: its time only changed
    bool unread = false;
    IndexedDay day;
    QString words;
};

void readDay(Work& w) {
    const FileBytes bytes = readWholeFile(w.file->path);
    if (bytes.error) {
        w.unread = true; // searched from the file, which says why it cannot be read
        return;
    }
    const FileDigest digest = digestOf(bytes.bytes);
    w.day.name = w.file->name;
    w.day.size = w.file->stat.size;
    w.day.modifiedNs = w.file->stat.modifiedNs;
    w.day.crc = digest.crc;
    w.day.html = w.file->html;
    if (w.held && w.held->crc == digest.crc && w.held->size == digest.size && w.held->html == w.file->html) {
        w.same = true;
        w.day.id = w.held->id;
        return;
    }
    const QString text = fromCp932(bytes.bytes);
    w.words = w.file->html ? htmlWords(text) : text;
}

/** One pass over the days; false when the index failed under it (then it is made anew). */
bool bringUpToDate(IndexStore& store, const QList<DayFile>& days, const BackgroundTask::Token& token,
                   const std::function<void(int)>& done) {
    const std::optional<QList<IndexedDay>> held = store.days();
    if (!held)
        return false;
    QHash<QString, const IndexedDay*> byName;
    for (const IndexedDay& d : *held)
        byName.insert(d.name, &d);
    QSet<QString> listed;
    for (const DayFile& f : days)
        listed.insert(f.name);
    if (!store.begin())
        return false;
    for (const IndexedDay& d : *held)
        if (!listed.contains(d.name) && !store.drop(d))
            return store.rollback(), false;
    if (!store.commit())
        return false;

    std::vector<Work> todo;
    int upToDate = 0;
    for (const DayFile& f : days) {
        const IndexedDay* h = byName.value(f.name);
        if (f.stat.type != EntryStat::Regular || f.stat.size > kMaxReadBytes ||
            (h && h->size == f.stat.size && h->modifiedNs == f.stat.modifiedNs && h->html == f.html)) {
            ++upToDate;
            continue;
        }
        todo.push_back({&f, h, false, false, {}, {}});
    }
    done(upToDate);
    const std::size_t threads = usefulThreads();
    for (std::size_t next = 0; next < todo.size() && !token.cancelled();) {
        std::size_t end = next + 1;
        qint64 bytes = todo[next].file->stat.size;
        while (end < todo.size() && end - next < 2 * threads &&
               bytes + todo[end].file->stat.size <= DayIndexer::kBatchBytes)
            bytes += todo[end++].file->stat.size;
        // A cancel (the window closing) stops the reading too: a day not read is never written,
        // since the writing below stops at the cancel as well.
        inParallel(
            end - next,
            [&](std::size_t i) {
                if (!token.cancelled())
                    readDay(todo[next + i]);
            },
            threads);
        if (!store.begin())
            return false;
        std::size_t written = next;
        // A cancel (the window closing) waits for one day's writing at most.
        for (std::size_t i = next; i < end && !token.cancelled(); ++i, ++written) {
            Work& w = todo[i];
            if (w.unread)
                continue;
            const bool ok =
                w.same ? store.touch(w.day) : (!w.held || store.drop(*w.held)) && store.add(w.day, w.words);
            if (!ok)
                return store.rollback(), false;
            w.words.clear();
        }
        if (!store.commit())
            return false;
        upToDate += int(written - next);
        done(upToDate);
        next = end;
    }
    return true;
}

std::mutex& writing() {
    static std::mutex m;
    return m;
}

} // namespace

DayIndexer::DayIndexer(QString indexPath, QObject* parent) : QObject(parent), m_path(std::move(indexPath)) {}

DayIndexer::~DayIndexer() = default;

QString DayIndexer::defaultPath(const QString& logDir) {
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    QString dir = QDir::cleanPath(QDir(logDir).absolutePath());
    const QByteArray key =
        QCryptographicHash::hash(QFile::encodeName(dir), QCryptographicHash::Sha1).toHex().left(16);
    return cache + QStringLiteral("/Parlevo/days-") + QString::fromLatin1(key) + QStringLiteral(".sqlite");
}

void DayIndexer::update(QList<DayFile> days) {
    if (m_path.isEmpty()) {
        emit finished(false);
        return;
    }
    m_running = true;
    auto work = [this, days = std::move(days), path = m_path](const BackgroundTask::Token& token) {
        const int count = static_cast<int>(days.size());
        auto done = [&](int n) { token.post([this, n, count] { emit progress(n, count); }); };
        bool ok = false;
        // One writer at a time in this program: a run replaced ends its day's writing before the
        // next begins, so only another program's lock is a lock here.
        std::lock_guard one(writing());
        QDir().mkpath(path.left(path.lastIndexOf(u'/')));
        // A pass that fails under the index (damaged while in use, say) has the index made anew once.
        for (int attempt = 0; attempt < 2 && !ok && !token.cancelled(); ++attempt) {
            QString why;
            std::unique_ptr<IndexStore> store = IndexStore::open(path, IndexStore::Mode::Write, &why);
            if (!store) {
                qCInfo(quietLog) << "the index of days" << path << "cannot be had:" << why;
                break;
            }
            ok = bringUpToDate(*store, days, token, done);
            if (!ok && !token.cancelled()) {
                qCInfo(quietLog) << "the index of days" << path
                                 << "failed, made anew:" << store->lastMessage();
                store.reset();
                IndexStore::remove(path);
            }
        }
        token.post([this, ok = ok && !token.cancelled()] {
            m_running = false;
            emit finished(ok);
        });
    };
    if (!m_task.start(std::move(work))) {
        m_running = false;
        emit finished(false);
    }
}

} // namespace parlevo
