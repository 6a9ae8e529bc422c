#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

namespace parlevo {

/**
 * Shared by an export's worker and the window that waits for it: the progress, and the cancel.
 * A cancel is taken only before the files are written; from then on the export runs to its end,
 * so a cancelled export never leaves a file, and a written one is never taken back half-way.
 */
class ExportControl {
public:
    /** Asks the export to stop; true when it will write nothing, false when it is writing already. */
    bool cancel();
    bool isCancelled() const { return m_state.load() == Cancelled || (m_parent && m_parent->isCancelled()); }
    /** A part of a larger export: cancelled also when that one is. */
    void setParent(const ExportControl* parent) { m_parent = parent; }
    /** Called by the worker before writing: false when cancelled first (then it writes nothing). */
    bool beginWriting();
    bool isWriting() const { return m_state.load() == Writing; }

    void setProgress(qint64 done, qint64 total);
    /** The part done, 0 to 1. */
    double progress() const;

private:
    enum State { Running, Cancelled, Writing };
    std::atomic<int> m_state{Running};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{1};
    const ExportControl* m_parent = nullptr;
};

/** One file an export makes, rendered whole before anything is written (or a file holding a piece of it). */
struct RenderedFile {
    QString path;
    QByteArray bytes;
};

/** How an export ended. */
struct ExportOutcome {
    int error = 0;      ///< the file error of the first failure (0: none)
    QString failedPath; ///< the file the failure was about
    bool cancelled = false;
    bool nothingToExport = false;
    /** The export stopped before making this many picture files, more than it may unasked (about). */
    int tooManyParts = 0;
    QString unavailable; ///< why the engine cannot render here (its packages missing), in words for the user
    QStringList written; ///< the files written, in order
};

/**
 * Writes the files, each atomically; after a failure the ones this call created are removed again
 * (a split picture is whole or absent). A cancel that comes first writes nothing.
 */
ExportOutcome writeRendered(const std::vector<RenderedFile>& files, ExportControl& control);

} // namespace parlevo
