#include "app/CommandLineExport.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "export/ExportJob.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>

namespace parlevo {

namespace {

std::string failure(const QString& japanese, const QString& english, const QString& path, int error) {
    return (QStringLiteral("parlevo: ") + japanese + QStringLiteral("（エラー") + QString::number(error) +
            QStringLiteral(": ") + fileErrorWording(error) + QStringLiteral("） / ") + english +
            QStringLiteral(": ") + path + QStringLiteral("\n"))
        .toStdString();
}

} // namespace

CommandLineExportResult runCommandLineExport(const ExportArguments& arguments) {
    CommandLineExportResult result;
    const FileBytes log = readWholeFile(arguments.log);
    if (log.error) {
        result.exitCode = 1;
        result.err = failure(QStringLiteral("ログを読み込めません: ") + arguments.log,
                             QStringLiteral("cannot read the log"), arguments.log, log.error);
        return result;
    }
    ExportRequest request;
    formatOfPath(arguments.out, &request.format);
    request.path = arguments.out;
    request.text = fromCp932(log.bytes);
    request.html = isHtmlLogPath(arguments.log);
    request.baseDirectory = QFileInfo(arguments.log).absolutePath() + QLatin1Char('/');
    request.font = QApplication::font();
    request.pageSize = pageSizeForLocale(QLocale());
    ExportJob job(std::move(request));
    const ExportOutcome outcome = runQuietly(job);
    if (outcome.nothingToExport) {
        result.exitCode = 1;
        result.err = (QStringLiteral("parlevo: 書き出す行がありません / the log holds no lines: ") +
                      arguments.log + QStringLiteral("\n"))
                         .toStdString();
    } else if (!outcome.unavailable.isEmpty()) {
        result.exitCode = 1;
        result.err = (QStringLiteral("parlevo: ") + outcome.unavailable + QStringLiteral("\n")).toStdString();
    } else if (outcome.error) {
        result.exitCode = 1;
        result.err = failure(QStringLiteral("書き出せません: ") + outcome.failedPath,
                             QStringLiteral("cannot write"), outcome.failedPath, outcome.error);
    } else if (outcome.written.size() > 1) {
        for (const QString& file : outcome.written)
            result.out += (file + QStringLiteral("\n")).toStdString();
    }
    return result;
}

} // namespace parlevo
