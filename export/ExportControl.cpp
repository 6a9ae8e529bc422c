/*
 * Decides between a cancel and the start of writing through one atomic state, which leaves Running
 * at most once, and writes the rendered files.
 */
#include "export/ExportControl.h"

#include "durability/FileAccess.h"

#include <algorithm>

namespace parlevo {

// A failed exchange puts the state it found into expected, so a repeated cancel still returns true
// and only Writing gives false.
bool ExportControl::cancel() {
    int expected = Running;
    return m_state.compare_exchange_strong(expected, Cancelled) || expected == Cancelled;
}

bool ExportControl::beginWriting() {
    int expected = Running;
    return m_state.compare_exchange_strong(expected, Writing);
}

void ExportControl::setProgress(qint64 done, qint64 total) {
    // A total of at least 1 keeps progress() from dividing by zero.
    m_total.store(std::max<qint64>(total, 1));
    m_done.store(std::clamp<qint64>(done, 0, std::max<qint64>(total, 1)));
}

double ExportControl::progress() const {
    return double(m_done.load()) / double(m_total.load());
}

ExportOutcome writeRendered(const std::vector<RenderedFile>& files, ExportControl& control) {
    ExportOutcome outcome;
    if (!control.beginWriting()) {
        outcome.cancelled = true;
        return outcome;
    }
    QStringList created; // a file that was there before keeps its new content: its old one is gone anyway
    for (const RenderedFile& file : files) {
        // This is asked before the write, because afterwards the path exists either way.
        const bool existed = pathExists(file.path);
        if (const int error = writeFileAtomically(file.path, file.bytes)) {
            for (const QString& made : created)
                removeFile(made);
            outcome.written.clear();
            outcome.error = error;
            outcome.failedPath = file.path;
            return outcome;
        }
        outcome.written << file.path;
        if (!existed)
            created << file.path;
    }
    return outcome;
}

} // namespace parlevo
