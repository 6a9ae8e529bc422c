#pragma once
#include "day_index/IndexFold.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace parlevo {

/** A day as the index holds it: its file's name in the log folder, and what the file was. */
struct IndexedDay {
    qint64 id = 0;
    QString name;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint32 crc = 0;
    bool html = false;
};

/**
 * The index of the days of one log folder: an SQLite database (through libsqlite3) holding
 * each day's searchable text (UTF-16, as searched) and a full-text table of trigrams (FTS5,
 * contentless, rowids only) over its index form (indexFold). A cache: whatever it holds can
 * be thrown away and made again from the files.
 *
 * One object is one connection, used from one thread at a time. A writer and readers on other
 * connections go on side by side (write-ahead log).
 */
class IndexStore {
public:
    enum class Mode { Write, Read };
    ~IndexStore();
    IndexStore(const IndexStore&) = delete;
    IndexStore& operator=(const IndexStore&) = delete;

    /**
     * Opens the index at path. Write: made when missing; one that is damaged, locked past a
     * short wait, or of another version is deleted and made anew. Read: nullptr unless an
     * index of this version is there. `why` gets what went wrong.
     */
    static std::unique_ptr<IndexStore> open(const QString& path, Mode mode, QString* why = nullptr);
    /** Deletes the index's files (the database, its log and shared memory). */
    static void remove(const QString& path);

    /** The days held; nullopt on an error. */
    std::optional<QList<IndexedDay>> days();
    /** A day's searchable text; nullopt when it is not held or on an error. */
    std::optional<QString> words(qint64 id);
    /** The days whose index form holds every gram of the query (see gramQuery). */
    std::optional<QSet<qint64>> candidates(const QString& query);

    bool begin();
    bool commit();
    void rollback();
    /** Adds a day (its id is chosen here); false on an error. */
    bool add(IndexedDay& day, QStringView words);
    /** Takes a day out (its text too); false on an error. */
    bool drop(const IndexedDay& day);
    /** A day's file changed its time only: the same bytes. */
    bool touch(const IndexedDay& day);

    /** What the last SQLite error said. */
    QString lastMessage() const;

    /** The schema (hundreds) and the folding (units) this index is made with. */
    static constexpr int kVersion = 100 + kIndexFoldVersion;

private:
    explicit IndexStore(sqlite3* db) : m_db(db) {}
    bool exec(const char* sql);
    sqlite3_stmt* prepare(const char* sql);
    bool fail(int code);
    bool createSchema();

    sqlite3* m_db;
    int m_error = 0;
};

} // namespace parlevo
