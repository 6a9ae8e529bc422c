#pragma once
#include <QHash>
#include <QString>

#include <optional>

namespace parlevo {

/** What tells one file from another at a path: its identity and its last change. */
struct FileStamp {
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

/** The stamp of the file at path (links followed), or none when nothing is there. */
std::optional<FileStamp> stampOf(const QString& path);

/**
 * The record of the files this run read or wrote itself (or was told it may replace), by
 * path: what is at a path now may be replaced without a question only when it is the file
 * recorded there. One run owns one and hands it to what reads, writes or asks.
 */
class KnownFiles {
public:
    void remember(const QString& path, const FileStamp& stamp);
    /** Records the file now at path; nothing when no file is there. */
    void rememberNow(const QString& path);
    std::optional<FileStamp> recorded(const QString& path) const;

private:
    QHash<QString, FileStamp> records;
};

} // namespace parlevo
