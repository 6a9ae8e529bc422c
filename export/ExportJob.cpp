#include "export/ExportJob.h"

#include "export/ExportTexts.h"
#include "export/HtmlRenderer.h"
#include "export/TextRender.h"
#include "preview/EngineModule.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace parlevo {

ExportJob::ExportJob(ExportRequest request, QObject* parent)
    : QObject(parent), m_request(std::move(request)) {}

ExportJob::~ExportJob() {
    m_control.cancel();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
    if (m_engine)
        m_engine->dispose();
}

void ExportJob::start() {
    if (m_request.html)
        startHtml();
    else
        startPlainText();
}

void ExportJob::startPlainText() {
    m_worker = QThread::create([this] {
        auto files = renderPlainText(m_request, m_control);
        ExportOutcome outcome;
        if (!files)
            outcome.cancelled = true;
        else if (files->empty())
            outcome.nothingToExport = true;
        else
            outcome = writeRendered(*files, m_control);
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void ExportJob::startHtml() {
    if (textIsBlank(m_request)) {
        ExportOutcome outcome;
        outcome.nothingToExport = true;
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
    if (create)
        reason = module->unavailableReason();
    if (!create || !reason.isEmpty()) {
        ExportOutcome outcome;
        outcome.unavailable = reason;
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
        return;
    }
    HtmlRenderer* render =
        create(m_request, m_control, [this](std::optional<std::vector<RenderedFile>> files, int error) {
            std::exchange(m_engine, nullptr)->dispose();
            if (files) {
                writeOffThread(std::move(*files));
                return;
            }
            ExportOutcome outcome;
            outcome.cancelled = !error;
            outcome.error = error;
            outcome.failedPath = m_request.path;
            finish(outcome);
        });
    m_engine = render;
    render->start();
}

void ExportJob::writeOffThread(std::vector<RenderedFile> files) {
    m_worker = QThread::create([this, files = std::move(files)] {
        const ExportOutcome outcome = writeRendered(files, m_control);
        QMetaObject::invokeMethod(
            this, [this, outcome] { finish(outcome); }, Qt::QueuedConnection);
    });
    m_worker->start();
}

void ExportJob::finish(ExportOutcome outcome) {
    if (m_done)
        return;
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
    }
    m_outcome = std::move(outcome);
    m_done = true;
    emit done();
}

ExportOutcome runWithProgress(ExportJob& job, QWidget* parent, int showAfterMs) {
    QEventLoop loop;
    QObject::connect(&job, &ExportJob::done, &loop, &QEventLoop::quit);
    QProgressDialog dialog(export_texts::kProgressLabel, export_texts::kCancel, 0, 1000, parent);
    dialog.setObjectName(QStringLiteral("exportProgress"));
    dialog.setWindowModality(Qt::WindowModal);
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
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &dialog, [&] {
        if (job.control().isWriting())
            dialog.setLabelText(export_texts::kWritingLabel);
        dialog.setValue(int(job.control().progress() * 1000));
    });
    ticker.start(50);
    job.start();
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
