#pragma once
#include "export/ExportControl.h"
#include "export/ExportJob.h"
#include "export/ExportRequest.h"
#include "platform/qt/UiFont.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace parlevo::test {

/** The interface's Japanese font, as the log view has it. */
inline QFont logFont() {
    QFont font = japaneseUiFont(QApplication::font());
    font.setPointSize(10);
    return font;
}

inline ExportRequest textRequest(ExportFormat format, const QString& path, const QString& text) {
    ExportRequest r;
    r.format = format;
    r.path = path;
    r.text = text;
    r.font = logFont();
    return r;
}

/** Runs an export to its end as the command line does. */
inline ExportOutcome exportNow(const ExportRequest& request) {
    ExportJob job(request);
    return runQuietly(job);
}

/** Numbered lines of Japanese words, CR LF after each. */
inline QString numberedLines(int count, const QString& words = QStringLiteral("こんにちは、今日は晴れです")) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("行%1：").arg(i) + words + QStringLiteral("\r\n");
    return text;
}

/** Whether a pixel is ink (dark), not paper. */
inline bool isInk(QRgb p) {
    return qGray(p) < 128;
}

/** Per row of the image, whether it holds any ink. */
inline std::vector<bool> inkRows(const QImage& image) {
    std::vector<bool> rows(size_t(image.height()), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() && !rows[size_t(y)]; ++x)
            rows[size_t(y)] = isInk(image.pixel(x, y));
    return rows;
}

/** Runs a poppler tool; empty when it is missing (the caller skips). */
inline std::optional<QString> poppler(const QString& tool, const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace parlevo::test
