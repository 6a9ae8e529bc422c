#pragma once
#include "export/ExportControl.h"
#include "export/ExportRequest.h"

#include <QObject>
#include <memory>

class QThread;
class QWidget;

namespace parlevo {

class HtmlRenderer;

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
    /** Writes rendered files on a worker, then finishes. */
    void writeOffThread(std::vector<RenderedFile> files);

    ExportRequest m_request;
    ExportControl m_control;
    ExportOutcome m_outcome;
    QThread* m_worker = nullptr;
    HtmlRenderer* m_engine = nullptr;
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
