#pragma once
#include "export/ExportControl.h"
#include "export/ExportRequest.h"
#include "export/HtmlRenderer.h"
#include "export/StagedParts.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

class QThread;
class QTimer;
class QTimer;
class QWidget;

namespace parlevo {

/**
 * One export, run off the window's thread where the work is the program's own (laying out and
 * drawing plain text, encoding, writing), on the preview's engine for an HTML log. done() comes
 * on the thread that started it, once, when the files are written or the export gave up.
 */
class ExportJob : public QObject {
    Q_OBJECT
public:
    explicit ExportJob(ExportRequest request, QObject* parent = nullptr);
    /** Cancels what still runs and waits for the worker. */
    ~ExportJob() override;

    void start();
    ExportControl& control() { return m_control; }
    bool isDone() const { return m_done; }
    const ExportOutcome& outcome() const { return m_outcome; }

signals:
    void done();

private:
    void startPlainText();
    void startHtml();
    void finish(ExportOutcome outcome);
    /** Joins a PDF's pieces and writes it, or names the staged picture parts, on a worker; then finishes. */
    void writeOffThread(std::vector<RenderedFile> pieces);

    /** Where an HTML log's pieces are rendered, one after another: a PDF's go through a few at once. */
    struct Lane {
        ExportRequest request; ///< the piece it renders
        ExportControl control;
        HtmlRenderer* render = nullptr;
        size_t piece = 0;
    };
    /** The lane takes the next piece not started yet, if any. */
    void startNextPiece(Lane& lane);
    void pieceDone(Lane& lane, std::optional<std::vector<RenderedFile>> pieces, ExportOutcome stopped);
    /** Ends the renders still running and takes back the pieces made. */
    void dropLanes();

    ExportRequest m_request;
    ExportControl m_control;
    StagedParts m_parts;
    ExportOutcome m_outcome;
    QThread* m_worker = nullptr;
    std::vector<std::unique_ptr<Lane>> m_lanes;
    CreateHtmlRenderer m_create = nullptr;
    std::vector<qsizetype> m_pieceEnds;
    std::vector<std::vector<RenderedFile>> m_pieceFiles; ///< by piece: a PDF's piece in its hidden file
    size_t m_nextPiece = 0;
    size_t m_piecesDone = 0;
    qsizetype m_doneLength = 0;
    QString m_dayStart; ///< the head and the first of the text: what later pieces' heads come from
    QTimer* m_progress = nullptr;
    bool m_done = false;
};

/**
 * Runs the job to its end while the window goes on answering: after showAfterMs a progress
 * dialog over parent with キャンセル (which stops the export unless it is writing already).
 */
ExportOutcome runWithProgress(ExportJob& job, QWidget* parent, int showAfterMs = 1000);
/** Runs the job to its end with no window (the command line). */
ExportOutcome runQuietly(ExportJob& job);

} // namespace parlevo
