/*
 * Takes one export from its request to finished files. Plain text is rendered and written on a
 * worker thread; an HTML log is cut into pieces that lanes render with the engine, and a worker
 * only joins and writes them. Both routes end in finish, which is queued to the job's thread when
 * a worker calls for it, disposes of that worker and emits done once. The job's control carries
 * cancel and progress between the job, its lanes and the progress dialog. The two run functions
 * start a job and wait in a nested event loop.
 */
#include "export/ExportJob.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "export/ExportTexts.h"
#include "export/HtmlRenderer.h"
#include "export/PdfPieces.h"
#include "export/TextRender.h"
#include "preview/EngineModule.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace parlevo {

namespace {

/** How many pages of the engine print a long HTML log's pieces at once (each its own process). */
constexpr size_t kPdfLanes = 3;

/** The render stopped before there was anything to write. */
bool endedEarly(const ExportOutcome& outcome) {
    return outcome.cancelled || outcome.nothingToExport || outcome.tooManyParts || outcome.error;
}

} // namespace

// The parts take the path from m_request, as the parameter has been moved from by then. This
// relies on m_request being declared before m_parts.
ExportJob::ExportJob(ExportRequest request, QObject* parent)
    : QObject(parent), m_request(std::move(request)), m_parts(m_request.path) {}

ExportJob::~ExportJob() {
    // The cancel comes before the wait, which could otherwise last for the whole render. A worker
    // that is writing already refuses it, and the wait then lasts until it ends.
    m_control.cancel();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    dropLanes();
}

void ExportJob::dropLanes() {
    // The renders go before the lanes, because each was given its lane's request and control.
    // Clearing the pointer first keeps a render from being disposed of twice.
    for (const auto& lane : m_lanes)
        if (lane->render)
            std::exchange(lane->render, nullptr)->dispose();
    m_lanes.clear();
    // This list is empty once the pieces have been handed to the worker, so files being joined are
    // not removed here.
    for (const auto& files : m_pieceFiles)
        for (const RenderedFile& piece : files)
            removeFile(piece.path);
    m_pieceFiles.clear();
}

void ExportJob::start() {
    if (m_request.html)
        startHtml();
    else
        startPlainText();
}

void ExportJob::startPlainText() {
    m_worker = QThread::create([this] {
        std::vector<RenderedFile> pdf;
        ExportOutcome outcome = renderPlainText(m_request, m_control, m_parts, &pdf);
        // A render that ended early passes its outcome on and nothing is written. Otherwise a PDF
        // must have left at least one file in the list, as front() is read unchecked.
        if (!endedEarly(outcome)) {
            if (m_request.format == ExportFormat::Png)
                outcome = m_parts.commit(m_control);
            else
                outcome =
                    writeRendered({{m_request.path, keepCp932Characters(pdf.front().bytes)}}, m_control);
        }
        // finish waits for this thread to end, so it has to run on the job's thread and not here.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void ExportJob::startHtml() {
    if (textIsBlank(m_request)) {
        ExportOutcome outcome;
        outcome.nothingToExport = true;
        // Queued so that done is not emitted from inside start, before the caller waits for it.
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
        return;
    }
    // The engine's module is loaded here, the first time an export needs it.
    QString reason;
    const EngineModule* module = engineModule(&reason);
    const auto create =
        module ? reinterpret_cast<CreateHtmlRenderer>(engineSymbol(kCreateHtmlRendererSymbol, &reason))
               : nullptr;
    // From here an empty reason means the engine can render; a missing module or symbol skips this
    // and leaves create null.
    if (create)
        reason = module->unavailableReason();
    if (!create || !reason.isEmpty()) {
        ExportOutcome outcome;
        outcome.unavailable = reason;
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
        return;
    }
    m_create = create;
    // The pieces' ends: each is rendered on a page (and an engine process) of its own, which goes
    // once it is done: a page that held one piece after another grew by each of them.
    for (qsizetype from = 0; from < textLength(m_request); from = m_pieceEnds.back())
        m_pieceEnds.push_back(pieceEndFrom(m_request, from));
    // Each piece has its own slot, so lanes may finish in any order and the files are still
    // collected in the order of the text.
    m_pieceFiles.resize(m_pieceEnds.size());
    m_dayStart = m_request.head + textMid(m_request, 0, kHeadUnits + 1);
    // A PDF's pieces go through a few at once; a picture's parts come in their order from one.
    const size_t lanes =
        m_request.format == ExportFormat::Pdf ? std::clamp<size_t>(m_pieceEnds.size(), 1, kPdfLanes) : 1;
    for (size_t k = 0; k < lanes; ++k) {
        m_lanes.push_back(std::make_unique<Lane>());
        m_lanes.back()->control.setParent(&m_control);
    }
    m_progress = new QTimer(this);
    connect(m_progress, &QTimer::timeout, this, [this] {
        // Finished pieces count in full, running ones by their share. With 400 of 2000 units done
        // and a lane halfway through 600, that is 700, reported as 350 of 1000.
        double done = double(m_doneLength);
        for (const auto& lane : m_lanes)
            if (lane->render)
                done += lane->control.progress() * double(textLength(lane->request));
        m_control.setProgress(qint64(done * 1000 / std::max<double>(double(textLength(m_request)), 1)), 1000);
    });
    m_progress->start(50);
    for (const auto& lane : m_lanes)
        startNextPiece(*lane);
}

void ExportJob::startNextPiece(Lane& lane) {
    if (m_nextPiece >= m_pieceEnds.size())
        return;
    const size_t index = m_nextPiece++;
    // Each piece starts where the one before ended: ends of 400 and 900 make [0, 400) and [400,
    // 900).
    const qsizetype begin = index ? m_pieceEnds[index - 1] : 0;
    const qsizetype end = m_pieceEnds[index];
    lane.piece = index;
    lane.request = m_request;
    lane.request.pieceUnits = end - begin; // one piece
    lane.request.exportLength = textLength(m_request);
    // Offsets in a kept log count from its beginning, not from the export's: a piece [400, 900) of
    // an export starting at 5000 becomes 5400 to 5900. A request with its own text carries just
    // the cut.
    if (m_request.kept) {
        lane.request.keptBegin = m_request.keptBegin + begin;
        lane.request.keptEnd = m_request.keptBegin + end;
    } else {
        lane.request.text = m_request.text.mid(begin, end - begin);
    }
    // The first piece keeps the request's own head. A later one beginning at 400 behind a head of
    // 100 counts 500 units, or 100 + kHeadUnits if that is less.
    if (begin > 0) {
        // What the day's start opens, as for any piece after the first.
        lane.request.head = sceneHead(
            m_dayStart, std::min(m_request.head.size() + begin, m_request.head.size() + kHeadUnits));
        lane.request.textStartsAt = begin;
    }
    // The callback may hold this pointer because the lanes are allocated one by one, so a growing
    // m_lanes does not move them.
    Lane* l = &lane;
    lane.render = m_create(lane.request, lane.control, m_parts,
                           [this, l](std::optional<std::vector<RenderedFile>> pieces, ExportOutcome stopped) {
                               pieceDone(*l, std::move(pieces), std::move(stopped));
                           });
    lane.render->start();
}

void ExportJob::pieceDone(Lane& lane, std::optional<std::vector<RenderedFile>> pieces,
                          ExportOutcome stopped) {
    std::exchange(lane.render, nullptr)->dispose();
    // One stopped piece ends the whole export: the other renders are dropped and the staged parts
    // discarded before the outcome is reported.
    if (!pieces) {
        if (stopped.error && stopped.failedPath.isEmpty())
            stopped.failedPath = m_request.path;
        m_progress->stop();
        // This destroys the lane passed in, so it must not be used afterwards.
        dropLanes();
        m_parts.discard();
        finish(stopped);
        return;
    }
    m_pieceFiles[lane.piece] = std::move(*pieces);
    // The length is added before startNextPiece overwrites the lane's request with the next piece.
    m_doneLength += textLength(lane.request);
    ++m_piecesDone;
    // A lane that finds no piece left stays idle; whichever piece comes in last carries on below.
    if (m_piecesDone < m_pieceEnds.size())
        return startNextPiece(lane);
    m_progress->stop();
    std::vector<RenderedFile> all;
    for (auto& files : m_pieceFiles)
        all.insert(all.end(), files.begin(), files.end());
    m_pieceFiles.clear(); // the worker owns the files now
    m_lanes.clear();
    writeOffThread(std::move(all));
}

void ExportJob::writeOffThread(std::vector<RenderedFile> pieces) {
    m_worker = QThread::create([this, pieces = std::move(pieces)] {
        ExportOutcome outcome;
        if (m_request.format == ExportFormat::Pdf) {
            // One piece is the PDF; several are joined into a hidden file beside it first.
            int error = 0;
            QString joined = pieces.size() == 1 ? pieces.front().path
                                                : StagedParts::writeHidden(m_request.path, {}, &error);
            if (!error && pieces.size() > 1)
                error = joinPdfPieces(pieces, joined, m_control);
            // The pieces go whether the join worked or not. A single piece is itself the joined
            // file and is kept.
            for (const RenderedFile& piece : pieces)
                if (piece.path != joined)
                    removeFile(piece.path);
            if (!error)
                m_parts.adopt(joined);
            else
                removeFile(joined);
            outcome.error = error;
            outcome.failedPath = m_request.path;
        }
        // Picture parts were staged during rendering and come straight here; a PDF comes only
        // after its file was adopted.
        if (!outcome.error)
            outcome = m_parts.commit(m_control);
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void ExportJob::finish(ExportOutcome outcome) {
    if (m_done)
        return;
    if (m_worker) {
        // Posting the outcome is the worker's last step, so this wait is short, and a QThread must
        // not be deleted while it runs.
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_outcome = std::move(outcome);
    // The outcome and the flag are set before the signal, so a slot can read both.
    m_done = true;
    emit done();
}

ExportOutcome runWithProgress(ExportJob& job, QWidget* parent, int showAfterMs) {
    QEventLoop loop;
    QObject::connect(&job, &ExportJob::done, &loop, &QEventLoop::quit);
    QProgressDialog dialog(export_texts::kProgressLabel, export_texts::kCancel, 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("exportProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    // Left on, these would reset and hide the dialog when progress reaches its maximum, even with
    // files still to be written.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(0);
    dialog.hide();
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
        if (!job.control().cancel()) {
            // Writing already: the files come whole; the dialog stays until they are written.
            dialog.setLabelText(export_texts::kWritingLabel);
            dialog.show();
        }
    });
    QTimer shower;
    shower.setSingleShot(true);
    QObject::connect(&shower, &QTimer::timeout, &dialog, [&] {
        if (!job.isDone() && !job.control().isCancelled())
            dialog.show();
    });
    // The control has no signals, only atomic values, so the dialog polls it.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &dialog, [&] {
        if (job.control().isWriting())
            dialog.setLabelText(export_texts::kWritingLabel);
        dialog.setValue(int(job.control().progress() * 1000));
    });
    ticker.start(50);
    job.start();
    // If the job were done by now, its quit would have met a loop not yet running, and exec would
    // never return.
    if (!job.isDone()) {
        if (showAfterMs <= 0)
            dialog.show();
        else
            shower.start(showAfterMs);
        loop.exec();
    }
    return job.outcome();
}

ExportOutcome runQuietly(ExportJob& job) {
    QEventLoop loop;
    QObject::connect(&job, &ExportJob::done, &loop, &QEventLoop::quit);
    job.start();
    if (!job.isDone())
        loop.exec();
    return job.outcome();
}

} // namespace parlevo
