/*
 * Keeps the days in three SQLite tables that share one id: days says what the file was, texts
 * holds its words, and grams finds ids by trigram. open() checks the version and, for a writer,
 * makes the database anew when it cannot be used. A writer puts add, drop and touch between
 * begin() and commit() and calls rollback() when one fails, since a day is spread over several
 * statements. A reader asks candidates() for ids, then words() for a text. An SQLite error in
 * these calls leaves its code in m_error and comes back as false or nullopt.
 */
#include "day_index/IndexStore.h"

#include "platform/QuietLog.h"

#include <QFile>
#include <sqlite3.h>

namespace parlevo {

namespace {

/** A statement finalized when it goes out of scope. */
struct Statement {
    sqlite3_stmt* s = nullptr;
    // Finalizing a null statement does nothing, so a failed prepare needs no care of its own.
    ~Statement() { sqlite3_finalize(s); }
    explicit operator bool() const { return s != nullptr; }
};

/** How long a connection waits for another's lock before the index counts as locked. */
constexpr int kBusyMs = 2000;

/** Room the readers map of the file at most (the text is read straight from the mapping). */
constexpr qint64 kMapBytes = qint64(16) << 30;

} // namespace

IndexStore::~IndexStore() {
    sqlite3_close_v2(m_db);
}

// The files go together: a write-ahead log left behind could be taken for that of the new database
// at the same path. A file that is not there is passed over.
void IndexStore::remove(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

std::unique_ptr<IndexStore> IndexStore::open(const QString& path, Mode mode, QString* why) {
    const QByteArray name = QFile::encodeName(path);
    // The second attempt is for a writer, after the files were deleted; a reader returns within
    // the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        // NOMUTEX has SQLite leave out the connection's own lock, which is why one connection must
        // not be used from two threads at once.
        const int flags =
            (mode == Mode::Write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
            SQLITE_OPEN_NOMUTEX;
        const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
        // Owned before rc is looked at, because SQLite mostly hands back a handle for a failed
        // open too, and that one must be closed as well.
        std::unique_ptr<IndexStore> store(new IndexStore(db));
        QString problem;
        if (rc != SQLITE_OK) {
            problem = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        } else {
            sqlite3_busy_timeout(db, kBusyMs);
            const QByteArray map = "PRAGMA mmap_size=" + QByteArray::number(kMapBytes);
            // The result is not looked at: without the mapping SQLite reads the file in the
            // ordinary way.
            store->exec(map.constData());
            // -1 stays when the version could not be read; SQLite gives 0 for a database where
            // none was set. The inner block finalizes the statement before the journal mode is
            // changed or the store is closed.
            int found = -1;
            {
                Statement version;
                if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &version.s, nullptr) == SQLITE_OK &&
                    sqlite3_step(version.s) == SQLITE_ROW)
                    found = sqlite3_column_int(version.s, 0);
            }
            if (found == kVersion) {
                if (mode == Mode::Read || store->exec("PRAGMA journal_mode=WAL"))
                    return store;
                problem = store->lastMessage();
            } else if (found == 0 && mode == Mode::Write) {
                if (store->createSchema())
                    return store;
                problem = store->lastMessage();
            } else {
                problem = found < 0 ? store->lastMessage()
                                    : QStringLiteral("version %1, not %2").arg(found).arg(kVersion);
            }
        }
        if (why)
            *why = problem;
        if (mode == Mode::Read)
            return nullptr;
        // Damaged, locked, half made or of another version: a cache, so it is made anew.
        qCInfo(quietLog) << "the index of days" << path << "is made anew:" << problem;
        // The connection is closed before its files are deleted. The message in problem is a copy,
        // so it outlives the connection.
        store.reset();
        remove(path);
    }
    return nullptr;
}

// The journal mode cannot change to WAL inside a transaction, so it comes before begin(). The
// version is written in the same transaction as the tables: a database that bears it has them all,
// and one cut short still says 0. The text comes already folded, hence case_sensitive 1. With
// detail='none' FTS5 cannot match a phrase of several tokens, so a query must quote each trigram
// by itself.
bool IndexStore::createSchema() {
    return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") && begin() &&
           exec("CREATE TABLE days(id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,"
                " modified INTEGER NOT NULL, crc INTEGER NOT NULL, html INTEGER NOT NULL)") &&
           exec("CREATE TABLE texts(id INTEGER PRIMARY KEY, words BLOB NOT NULL)") &&
           exec("CREATE VIRTUAL TABLE grams USING fts5(folded, tokenize='trigram case_sensitive 1',"
                " content='', detail='none', columnsize=0)") &&
           exec(QByteArray("PRAGMA user_version=" + QByteArray::number(kVersion)).constData()) && commit();
}

// Always false, so that a caller can record the code and return in one expression. drop() reads
// the code kept here.
bool IndexStore::fail(int code) {
    m_error = code;
    return false;
}

bool IndexStore::exec(const char* sql) {
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK || fail(rc);
}

QString IndexStore::lastMessage() const {
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

bool IndexStore::begin() {
    // IMMEDIATE takes the write lock at once, so another writer is met here, after waiting up to
    // kBusyMs, and not halfway through the day's statements.
    return exec("BEGIN IMMEDIATE");
}

bool IndexStore::commit() {
    return exec("COMMIT");
}

void IndexStore::rollback() {
    // Goes round exec(), so m_error keeps the code of the failure that led here.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

std::optional<QList<IndexedDay>> IndexStore::days() {
    Statement q;
    int rc =
        sqlite3_prepare_v2(m_db, "SELECT id, name, size, modified, crc, html FROM days", -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc), std::nullopt;
    QList<IndexedDay> out;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        IndexedDay d;
        d.id = sqlite3_column_int64(q.s, 0);
        d.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)),
                                   sqlite3_column_bytes(q.s, 1));
        d.size = sqlite3_column_int64(q.s, 2);
        d.modifiedNs = sqlite3_column_int64(q.s, 3);
        // Read as 64 bits, since a CRC can be as high as 4294967295, past what a signed 32-bit
        // integer holds.
        d.crc = quint32(sqlite3_column_int64(q.s, 4));
        d.html = sqlite3_column_int(q.s, 5) != 0;
        out.append(std::move(d));
    }
    // A loop ended by anything but DONE gives no list at all, so a part of the days is not taken
    // for the whole.
    if (rc != SQLITE_DONE)
        return fail(rc), std::nullopt;
    return out;
}

std::optional<QString> IndexStore::words(qint64 id) {
    Statement q;
    int rc = sqlite3_prepare_v2(m_db, "SELECT words FROM texts WHERE id = ?", -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc), std::nullopt;
    sqlite3_bind_int64(q.s, 1, id);
    rc = sqlite3_step(q.s);
    // No row is told as SQLITE_NOTFOUND, which lets drop() tell a text that is not held from a
    // real error.
    if (rc != SQLITE_ROW)
        return fail(rc == SQLITE_DONE ? SQLITE_NOTFOUND : rc), std::nullopt;
    const void* data = sqlite3_column_blob(q.s, 0);
    const int bytes = sqlite3_column_bytes(q.s, 0);
    // UTF-16 takes two bytes a unit, so an odd length means damage.
    if (bytes % 2)
        return fail(SQLITE_CORRUPT), std::nullopt;
    // Copied out, as SQLite's pointer ends with the statement: 10 bytes make 5 units. For an empty
    // blob that pointer is null, so the copy is skipped.
    QString text(bytes / 2, Qt::Uninitialized);
    if (bytes)
        memcpy(text.data(), data, size_t(bytes));
    return text;
}

std::optional<QSet<qint64>> IndexStore::candidates(const QString& query) {
    Statement q;
    int rc = sqlite3_prepare_v2(m_db, "SELECT rowid FROM grams WHERE grams MATCH ?", -1, &q.s, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc), std::nullopt;
    const QByteArray utf8 = query.toUtf8();
    // SQLITE_STATIC makes no copy, so utf8 has to live until the last step.
    sqlite3_bind_text(q.s, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    QSet<qint64> ids;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW)
        ids.insert(sqlite3_column_int64(q.s, 0));
    if (rc != SQLITE_DONE)
        return fail(rc), std::nullopt;
    return ids;
}

// Writes the days row first, since SQLite chooses the id there and the other two rows are stored
// under it. A failure midway leaves the earlier rows in the transaction, for the caller to roll
// back.
bool IndexStore::add(IndexedDay& day, QStringView words) {
    Statement d;
    int rc = sqlite3_prepare_v2(
        m_db, "INSERT INTO days(name, size, modified, crc, html) VALUES(?, ?, ?, ?, ?)", -1, &d.s, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    const QByteArray name = day.name.toUtf8();
    sqlite3_bind_text(d.s, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(d.s, 2, day.size);
    sqlite3_bind_int64(d.s, 3, day.modifiedNs);
    sqlite3_bind_int64(d.s, 4, day.crc);
    sqlite3_bind_int(d.s, 5, day.html ? 1 : 0);
    if ((rc = sqlite3_step(d.s)) != SQLITE_DONE)
        return fail(rc);
    day.id = sqlite3_last_insert_rowid(m_db);

    Statement t;
    if ((rc = sqlite3_prepare_v2(m_db, "INSERT INTO texts(id, words) VALUES(?, ?)", -1, &t.s, nullptr)) !=
        SQLITE_OK)
        return fail(rc);
    sqlite3_bind_int64(t.s, 1, day.id);
    // The length is in bytes, two for each unit; words() halves it again.
    sqlite3_bind_blob64(t.s, 2, words.utf16(), sqlite3_uint64(words.size()) * 2, SQLITE_STATIC);
    if ((rc = sqlite3_step(t.s)) != SQLITE_DONE)
        return fail(rc);

    Statement g;
    if ((rc = sqlite3_prepare_v2(m_db, "INSERT INTO grams(rowid, folded) VALUES(?, ?)", -1, &g.s, nullptr)) !=
        SQLITE_OK)
        return fail(rc);
    const QByteArray folded = indexFold(words).toUtf8();
    sqlite3_bind_int64(g.s, 1, day.id);
    sqlite3_bind_text64(g.s, 2, folded.constData(), sqlite3_uint64(folded.size()), SQLITE_STATIC,
                        SQLITE_UTF8);
    if ((rc = sqlite3_step(g.s)) != SQLITE_DONE)
        return fail(rc);
    return true;
}

bool IndexStore::drop(const IndexedDay& day) {
    // A contentless full-text table forgets a row given the text it was made from.
    const std::optional<QString> old = words(day.id);
    int rc = SQLITE_OK;
    // The text is folded again to name the same trigrams that add() put in. This holds because an
    // index of another folding version is not opened. If no text is held, just the rows below are
    // deleted; another error ends the call.
    if (old) {
        Statement g;
        if ((rc = sqlite3_prepare_v2(m_db, "INSERT INTO grams(grams, rowid, folded) VALUES('delete', ?, ?)",
                                     -1, &g.s, nullptr)) != SQLITE_OK)
            return fail(rc);
        const QByteArray folded = indexFold(*old).toUtf8();
        sqlite3_bind_int64(g.s, 1, day.id);
        sqlite3_bind_text64(g.s, 2, folded.constData(), sqlite3_uint64(folded.size()), SQLITE_STATIC,
                            SQLITE_UTF8);
        if ((rc = sqlite3_step(g.s)) != SQLITE_DONE)
            return fail(rc);
    } else if (m_error != SQLITE_NOTFOUND) {
        return false;
    }
    for (const char* sql : {"DELETE FROM texts WHERE id = ?", "DELETE FROM days WHERE id = ?"}) {
        Statement s;
        if ((rc = sqlite3_prepare_v2(m_db, sql, -1, &s.s, nullptr)) != SQLITE_OK)
            return fail(rc);
        sqlite3_bind_int64(s.s, 1, day.id);
        if ((rc = sqlite3_step(s.s)) != SQLITE_DONE)
            return fail(rc);
    }
    return true;
}

// The id stays, and with it the text and grams stored under it. An id that is not held changes no
// row and still counts as done.
bool IndexStore::touch(const IndexedDay& day) {
    Statement s;
    int rc =
        sqlite3_prepare_v2(m_db, "UPDATE days SET size = ?, modified = ? WHERE id = ?", -1, &s.s, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_bind_int64(s.s, 1, day.size);
    sqlite3_bind_int64(s.s, 2, day.modifiedNs);
    sqlite3_bind_int64(s.s, 3, day.id);
    return (rc = sqlite3_step(s.s)) == SQLITE_DONE || fail(rc);
}

} // namespace parlevo
