/*
 * Gives the export one way to read its text, whether it is held as a string or as a span of a kept
 * snapshot, and cuts that text where lines end. textLength and textMid choose the source, and
 * wholeText, textIsBlank and pieceEndFrom go through them, so their offsets count from the start
 * of the exported text and not of the snapshot. The remaining functions stand alone: they work on
 * paths, page size and displayed lines.
 */
#include "export/ExportRequest.h"

#include "log_view/KeptText.h"
#include "preview/PageWrites.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>

namespace parlevo {

qsizetype textLength(const ExportRequest& request) {
    return request.kept ? request.keptEnd - request.keptBegin : request.text.size();
}

QString textMid(const ExportRequest& request, qsizetype from, qsizetype count) {
    if (!request.kept)
        return request.text.mid(from, count);
    // Keeps the read inside the span, as the snapshot goes on after keptEnd. With keptBegin 100,
    // keptEnd 150, from 40 and count 64, count becomes 10 and the read starts at 140. from must
    // not exceed textLength, or the upper bound would fall below 0.
    count = std::clamp<qsizetype>(count, 0, textLength(request) - from);
    return request.kept->keptMid(request.keptBegin + from, count);
}

QString wholeText(const ExportRequest& request) {
    return textMid(request, 0, textLength(request));
}

bool textIsBlank(const ExportRequest& request) {
    constexpr qsizetype kStep = 64 * 1024; // a log that is not blank says so in its first characters
    // Reads one step at a time, so a long log with text near its start is never copied whole. An
    // empty text skips the loop and counts as blank.
    for (qsizetype from = 0; from < textLength(request); from += kStep) {
        const QString piece = textMid(request, from, kStep);
        if (!std::all_of(piece.cbegin(), piece.cend(), [](QChar c) { return c.isSpace(); }))
            return false;
    }
    return true;
}

QString sceneHead(QStringView dayStart, qsizetype begin) {
    const qsizetype units = std::min(begin, kHeadUnits);
    return dayStart.left(headEnd(dayStart.left(std::min(begin, kHeadUnits + 1)), units)).toString();
}

qsizetype pieceEndFrom(const ExportRequest& request, qsizetype from) {
    const qsizetype length = textLength(request);
    if (length - from <= request.pieceUnits)
        return length;
    // The last line that ends within the piece's units, else the whole of a longer line.
    const QString piece = textMid(request, from, request.pieceUnits + 1);
    if (const qsizetype end = headEnd(piece, request.pieceUnits))
        return from + end;
    // No line ends within the first pieceUnits, so the search goes on window by window until the
    // long line ends. pieceUnits must be positive, since it is also the step.
    for (qsizetype at = from + request.pieceUnits; at < length; at += request.pieceUnits) {
        const QString more = textMid(request, at, request.pieceUnits);
        const qsizetype lf = more.indexOf(QLatin1Char('\n'));
        const qsizetype cr = more.indexOf(QLatin1Char('\r'));
        if (lf >= 0 || cr >= 0) {
            qsizetype end = at + (lf >= 0 && (cr < 0 || lf < cr) ? lf : cr) + 1;
            // The LF of a CR LF pair may lie in the next window, so it is read by itself;
            // otherwise the next piece would start with a stray LF.
            if (cr >= 0 && (lf < 0 || cr < lf) && textMid(request, end, 1) == QLatin1String("\n"))
                ++end;
            return end;
        }
    }
    return length;
}

bool formatOfPath(const QString& path, ExportFormat* format) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        *format = ExportFormat::Png;
    else if (suffix == QLatin1String("pdf"))
        *format = ExportFormat::Pdf;
    else
        return false;
    return true;
}

bool isHtmlLogPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

QPageSize pageSizeForLocale(const QLocale& locale) {
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

QString partPath(const QString& path, int index) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name or at the start of the file name begins no extension: "/a/log.png"
    // gives "/a/log-2.png", but "/a.b/log" gives "/a.b/log-2".
    const qsizetype at = dot > slash + 1 ? dot : path.size();
    return path.left(at) + QLatin1Char('-') + QString::number(index) + path.mid(at);
}

QStringList shownLines(const QString& kept) {
    QStringList lines = KeptText::toDisplay(kept).text.split(KeptText::kSeparator);
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

} // namespace parlevo
