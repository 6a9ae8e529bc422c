/*
 * Turns a log view's lines into a PNG, a PDF or rich clipboard data. An export settles its
 * questions first (picture width, path, replacement), then copies what it needs from the view into
 * an ExportRequest, runs an ExportJob under a progress dialog and reports the outcome. A run that
 * stops because the picture needs too many files is repeated with permission if the user agrees.
 * Rich copy needs no job and fills the clipboard directly. The shortcuts fetch a new ExportContext
 * at each key press and call the same two commands.
 */
#include "export/ExportCommand.h"

#include "durability/FileAccess.h"
#include "export/ExportJob.h"
#include "export/ExportTexts.h"
#include "export/LogSelection.h"
#include "export/PictureWidth.h"
#include "export/RichCopy.h"
#include "log_view/LogView.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QMimeData>
#include <QRegularExpression>
#include <QShortcut>
#include <QStatusBar>

namespace parlevo {

using namespace export_texts;

namespace {

/**
 * A numbered part of this picture's name is in its folder already (from a picture split
 * before): a tall picture is written as such parts, so the question about replacing covers them.
 */
bool picturePartsThere(const QString& path) {
    // The parts are named as partPath names them: "-<n>" before the extension.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash lastIndexOf gives -1, so this takes the whole path as the name.
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place starts no extension: ".png" is all stem, while "a.b.png" splits into
    // "a.b" and ".png".
    const qsizetype at = dot > 0 ? dot : name.size();
    // Both halves are escaped so that dots and brackets in a name match only themselves. For
    // "20261222.png" the pattern takes "20261222-1.png" and "20261222-12.png", but not
    // "20261222-1a.png".
    const QRegularExpression part(QLatin1Char('^') + QRegularExpression::escape(name.left(at)) +
                                  QStringLiteral("-[0-9]+") + QRegularExpression::escape(name.mid(at)) +
                                  QLatin1Char('$'));
    const QDir folder(slash >= 0 ? path.left(slash + 1) : QStringLiteral("."));
    // Hidden and system entries are asked for because QDir leaves them out otherwise, and they
    // occupy a part's name just as well.
    const QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString& entry) { return part.match(entry).hasMatch(); });
}

constexpr int kWrittenNoteMs = 15000;

/** A quick export shows no progress box: it comes after this long. */
constexpr int kProgressShownAfterMs = 1000;

QString extensionOf(ExportFormat format) {
    return format == ExportFormat::Png ? QStringLiteral(".png") : QStringLiteral(".pdf");
}

/** The width for a picture: asked, with the last one offered; 0 when the user cancelled. */
int askPictureWidth(const ExportContext& context) {
    QString offered = QString::number(rememberedPictureWidth(context.applicationDirectory));
    for (;;) {
        const QString typed = context.dialogs.input(kWidthPrompt, offered);
        // Blank input counts as a cancel, the same as an empty answer.
        if (typed.trimmed().isEmpty())
            return 0;
        // A zero from pictureWidthFrom means the text was refused, which leaves 0 free to tell the
        // caller of a cancel.
        if (const int width = pictureWidthFrom(typed))
            return width;
        context.dialogs.message(kWidthOutOfRange, Buttons::Ok);
        // The refused text is offered again, so the user can correct it instead of starting over.
        offered = typed;
    }
}

/** Where the file went, in the window's status line for a while (no box to close). */
void tellWritten(const ExportContext& context, const QString& path) {
    // The cast gives null for a null window as well as for one that is no QMainWindow; either way
    // the note is dropped.
    auto* window = qobject_cast<QMainWindow*>(context.window);
    if (!window)
        return;
    QStatusBar* bar = window->statusBar();
    // The object name marks a bar that is set up already. Without it each export would add one
    // more connection to the same bar.
    if (bar->objectName() != QLatin1String("exportStatus")) {
        bar->setObjectName(QStringLiteral("exportStatus"));
        // The line shows while it says something: the window keeps its height otherwise.
        QObject::connect(bar, &QStatusBar::messageChanged, bar,
                         [bar](const QString& message) { bar->setVisible(!message.isEmpty()); });
    }
    bar->show();
    // When the time is up QStatusBar clears the text and emits messageChanged with an empty
    // string, and the connection above then hides the bar.
    bar->showMessage(exported(path, QStringLiteral(" ")), kWrittenNoteMs);
}

// Shows one message at most, for the first case that fits, so an error takes precedence over files
// listed as written. A cancelled outcome with no error and no files fits no case and ends
// silently.
void tellOutcome(const ExportContext& context, const ExportOutcome& outcome) {
    if (outcome.nothingToExport)
        context.dialogs.message(kEmptyLog, Buttons::Ok);
    else if (!outcome.unavailable.isEmpty())
        context.dialogs.message(outcome.unavailable, Buttons::Ok);
    else if (outcome.error)
        context.dialogs.message(
            exportFailed(outcome.error, QDir::toNativeSeparators(outcome.failedPath), context.newLine),
            Buttons::Ok);
    else if (outcome.written.size() > 1)
        context.dialogs.message(
            pictureSplit(int(outcome.written.size()), QDir::toNativeSeparators(outcome.written.front()),
                         QDir::toNativeSeparators(outcome.written.back()), context.newLine),
            Buttons::Ok);
    else if (outcome.written.size() == 1)
        tellWritten(context, QDir::toNativeSeparators(outcome.written.front()));
}

} // namespace

// A selection exported as a picture at 09:05 gives "20261222-0905.png", the whole log
// "20261222.png".
QString proposedExportName(const QString& logDate, bool selection, const QTime& now, ExportFormat format) {
    return logDate + (selection ? QLatin1Char('-') + now.toString(QStringLiteral("HHmm")) : QString()) +
           extensionOf(format);
}

void exportFromWindow(ExportFormat format, const ExportContext& context) {
    const std::optional<TextSpan> selection = selectedLines(context.view);
    int width = kDefaultPictureWidth;
    // The assignment runs for pictures only; a PDF keeps the default width and is asked nothing.
    if (format == ExportFormat::Png && !(width = askPictureWidth(context)))
        return;

    QString path = context.logDir + proposedExportName(context.logDate, selection.has_value(),
                                                       context.clock.now().time(), format);
    // The chooser comes back, with the name given, while the user does not want it replaced.
    for (;;) {
        path = context.dialogs.saveFileName(format == ExportFormat::Png ? kPictureCaption : kPdfCaption, path,
                                            format == ExportFormat::Png ? kPictureFilter : kPdfFilter);
        if (path.isEmpty())
            return;
        ExportFormat named;
        // The extension is added, not swapped: a picture named "a.pdf" becomes "a.pdf.png".
        if (!formatOfPath(path, &named) || named != format)
            path += extensionOf(format);
        // This comes after the extension is added, because the chooser saw only the name as typed
        // and the final one may exist already.
        const bool replacing = pathExists(path) || (format == ExportFormat::Png && picturePartsThere(path));
        if (!replacing)
            break;
        const Answer answer =
            context.dialogs.message(kOverwriteQuestion, Buttons::YesNoCancel, Answer::No, Answer::Cancel);
        if (answer == Answer::Yes)
            break;
        if (answer == Answer::Cancel)
            return;
    }
    // The width is stored only once the path is settled, so giving up in the chooser leaves the
    // earlier width remembered.
    if (format == ExportFormat::Png)
        rememberPictureWidth(context.applicationDirectory, width);

    ExportRequest request;
    request.format = format;
    request.path = path;
    request.kept = context.view.keptSnapshot();
    request.keptBegin = selection ? selection->begin : 0;
    // The end is exclusive. With no selection it is the view's length now, after the dialogs, not
    // when the command began.
    request.keptEnd = selection ? selection->end : context.view.length();
    request.html = context.html;
    // Only a range that begins later lacks the markup before it. At most kHeadUnits + 1 units of
    // the start are handed over, while the second argument still gives the true distance.
    if (context.html && request.keptBegin > 0)
        request.head =
            sceneHead(context.view.mid(0, std::min(request.keptBegin, kHeadUnits + 1)), request.keptBegin);
    request.baseDirectory = context.logDir;
    request.font = context.view.font();
    request.pictureWidth = width;
    request.pageSize = pageSizeForLocale(QLocale());
    ExportOutcome outcome;
    {
        // The job gets a copy, since a second run may need the request. The block destroys this
        // job before the question below is put.
        ExportJob job(request);
        outcome = runWithProgress(job, context.window, kProgressShownAfterMs);
    }
    if (outcome.tooManyParts) {
        // Every part is what was asked for: making them is the answer that loses nothing.
        if (context.dialogs.choose(manyPartsQuestion(outcome.tooManyParts, context.newLine),
                                   {kWriteAllParts, kCancel}, 0, 1) != 0)
            return;
        request.manyPartsAllowed = true;
        // No third run follows, so the request can be moved.
        ExportJob job(std::move(request));
        outcome = runWithProgress(job, context.window, kProgressShownAfterMs);
    }
    tellOutcome(context, outcome);
}

void copySelectionRich(const ExportContext& context) {
    const std::optional<TextSpan> selection = selectedLines(context.view);
    if (!selection) {
        context.dialogs.message(kNothingSelected, Buttons::Ok);
        return;
    }
    const QString lines = context.view.mid(selection->begin, selection->end - selection->begin);
    const QString head =
        context.html
            ? sceneHead(context.view.mid(0, std::min(selection->begin, kHeadUnits + 1)), selection->begin)
            : QString();
    QGuiApplication::clipboard()->setMimeData(richCopyData(lines, context.html, context.view.font(), head));
}

void addExportKeys(QWidget* window, std::function<std::optional<ExportContext>()> context) {
    // The slot outlives this call, so it captures the context function and the command by value.
    // The shortcut is a child of the window and goes with it.
    const auto key = [&](const QKeySequence& sequence, std::function<void(const ExportContext&)> command) {
        auto* shortcut = new QShortcut(sequence, window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window, [context, command] {
            if (const std::optional<ExportContext> c = context())
                command(*c);
        });
    };
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
        [](const ExportContext& c) { exportFromWindow(ExportFormat::Png, c); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
        [](const ExportContext& c) { exportFromWindow(ExportFormat::Pdf, c); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [](const ExportContext& c) { copySelectionRich(c); });
}

} // namespace parlevo
