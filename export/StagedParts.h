#pragma once
#include "export/ExportControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace parlevo {

/**
 * The parts of a picture written as they are made, so a long export holds one part at a time:
 * each goes to a hidden file in the folder of its final name (named as the atomic writer's
 * temporary files are, so a run that ends half-way leaves what the next start clears away),
 * and commit() gives them their names once all are there. Until then nothing the user sees
 * changed; a render that is cancelled or fails takes the hidden files back.
 */
class StagedParts {
public:
    /** path: the file one part is written to; several go to partPath(path, 1), 2, ... */
    explicit StagedParts(QString path);
    /** Takes back what commit() did not name. */
    ~StagedParts();
    StagedParts(const StagedParts&) = delete;
    StagedParts& operator=(const StagedParts&) = delete;

    /** Writes the next part; 0, or the error (the parts so far are taken back then). */
    int add(const QByteArray& bytes);
    /**
     * Writes bytes to a new hidden file beside path, on any thread: its name, or empty and the
     * error. adopt() then takes it as the next part (parts encoded at once stay in their order).
     */
    static QString writeHidden(const QString& path, const QByteArray& bytes, int* error);
    void adopt(const QString& hidden) { m_staged << hidden; }
    /** Gives up on the parts: the error, and the hidden files taken back. */
    void fail(int error);
    const QString& path() const { return m_path; }
    int count() const { return int(m_staged.size()); }
    /** The error of the add that failed, 0 while none did. */
    int error() const { return m_error; }
    /**
     * Names the parts (a cancel first: none); after a failure the files this call created are
     * removed and the rest taken back.
     */
    ExportOutcome commit(ExportControl& control);
    /** Takes the hidden files back. */
    void discard();

private:
    QString m_path;
    QStringList m_staged;
    int m_error = 0;
};

} // namespace parlevo
