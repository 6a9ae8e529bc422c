/*
 * Writes the parts of an export under hidden names first and renames them to their final names in
 * one last step. Parts come in through add, or through writeHidden and then adopt, and their order
 * in m_staged decides their numbers. commit asks the control for leave to write, then renames each
 * part and undoes what it can if one rename fails. discard is the shared way back, used by fail,
 * commit and the destructor.
 */
#include "export/StagedParts.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/NativeNames.h"
#include "export/ExportRequest.h"

#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>

namespace parlevo {

namespace {

/** A name in path's folder that the start-up's clean-up of temporary files recognises. */
QString hiddenNameBeside(const QString& path) {
    // sizeof counts the closing zero byte, so 1 is taken off below: bounded(62) picks an index
    // from 0 to 61.
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    QString name = QString::fromLatin1(kTempNameTemplate, kTempNamePrefixLength);
    for (;;) {
        QString candidate = name;
        for (int i = 0; i < kTempNameRandomLength; ++i)
            candidate +=
                QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof kAlphabet) - 1)]);
        candidate = path.left(slash + 1) + candidate;
        // Draws again until the name is free, so an existing file is not overwritten.
        if (!pathExists(candidate))
            return candidate;
    }
}

int renameOver(const QString& from, const QString& to) {
    const EntryStat target = statEntry(to);
    if (target.type != EntryStat::Missing && target.type != EntryStat::Regular)
        return FileError::PermissionDenied; // a directory or a special file is no picture to replace
    if (const int fault = injectedFault(FileOp::Rename, to))
        return fault;
    QByteArray source;
    QByteArray targetName;
    if (!nativePath(from, source) || !nativePath(to, targetName))
        return FileError::BadFileName;
    if (std::rename(source.constData(), targetName.constData()) == 0)
        return 0;
    // errno is read directly after the failed rename, before another call can change it.
    return errorFromErrno(errno, to);
}

} // namespace

StagedParts::StagedParts(QString path) : m_path(std::move(path)) {}

StagedParts::~StagedParts() {
    discard();
}

QString StagedParts::writeHidden(const QString& path, const QByteArray& bytes, int* error) {
    const QString hidden = hiddenNameBeside(path);
    *error = writeFileAtomically(hidden, bytes);
    return *error ? QString() : hidden;
}

int StagedParts::add(const QByteArray& bytes) {
    // Once a part has failed, later adds return the same error and write nothing, so no set with a
    // gap can build up.
    if (m_error)
        return m_error;
    int error = 0;
    const QString hidden = writeHidden(m_path, bytes, &error);
    if (error)
        fail(error);
    else
        adopt(hidden);
    return error;
}

void StagedParts::fail(int error) {
    discard();
    m_error = error;
}

ExportOutcome StagedParts::commit(ExportControl& control) {
    ExportOutcome outcome;
    // From here on a cancel no longer applies; if it came first, no part gets its final name.
    if (!control.beginWriting()) {
        outcome.cancelled = true;
        discard();
        return outcome;
    }
    QStringList created;
    for (qsizetype i = 0; i < m_staged.size(); ++i) {
        const QString path = m_staged.size() == 1 ? m_path : partPath(m_path, int(i) + 1);
        // Must be asked before the rename, after which the path exists either way. Only files that
        // were not there before are removed on failure; one that replaced an older file stays, as
        // the older content is gone.
        const bool existed = pathExists(path);
        if (const int error = renameOver(m_staged[i], path)) {
            for (const QString& made : created)
                removeFile(made);
            discard();
            outcome.written.clear();
            outcome.error = error;
            outcome.failedPath = path;
            return outcome;
        }
        // Emptied rather than removed: discard then skips this part, while the list's size and the
        // part numbers stay right for the rest of the loop. If part 2 of 3 fails, discard removes
        // hidden files 2 and 3.
        m_staged[i].clear();
        outcome.written << path;
        if (!existed)
            created << path;
    }
    m_staged.clear();
    return outcome;
}

void StagedParts::discard() {
    for (const QString& hidden : m_staged)
        if (!hidden.isEmpty())
            removeFile(hidden);
    m_staged.clear();
}

} // namespace parlevo
