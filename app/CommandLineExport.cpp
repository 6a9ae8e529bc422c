/*
 * Reads the options that go with --export and carries the export out. The option table tells both
 * this reader and the general walk over the command line how many arguments to step over, so the
 * two stay in step. A run checks the log, reads and decodes it, cuts out the lines asked for,
 * fills a request and hands it to an ExportJob; whatever goes wrong ends as exit code 1 with one
 * message. The run relies on options that readExportOptions has accepted and on a running
 * QApplication, whose font it takes.
 */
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

struct ExportOption {
    const char* name;
    // 1 when a value follows as its own argument or after "=", 0 for a plain switch.
    int values;
};
// A new option needs its row here and a branch in readExportOptions; with the row alone it is
// accepted but has no effect.
constexpr ExportOption kExportOptions[] = {{"width", 1}, {"lines", 1}, {"page", 1}, {"many-files", 0}};

} // namespace

// "--lines=3-7" gives "lines", "-width" gives "width", and "-", "--" or a plain word gives an
// empty name.
QString optionName(const QString& argument) {
    if (argument.size() < 2 || !argument.startsWith(u'-'))
        return {};
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    if (const qsizetype equals = name.indexOf(u'='); equals >= 0)
        name.truncate(equals);
    return name;
}

namespace {

/** "A-B", "A-" or "A" (lines from 1): false when it is none of them. */
bool readLines(const QString& value, int* first, int* last) {
    // Splits at the first dash: "12-40" gives 12 and 40, "7" gives 7 and 7, "12-" gives 12 and 0,
    // where 0 means up to the end. "-5" has nothing before the dash and fails as a number.
    const qsizetype dash = value.indexOf(u'-');
    bool ok = true;
    *first = (dash < 0 ? value : value.left(dash)).toInt(&ok);
    if (!ok || *first < 1)
        return false;
    if (dash < 0) {
        *last = *first;
        return true;
    }
    const QString end = value.mid(dash + 1);
    *last = end.isEmpty() ? 0 : end.toInt(&ok);
    // A typed 0 must not pass for the open end, so "5-0" is refused while "5-" is accepted. "9-3"
    // fails as well; "4-4" is one line.
    return ok && (*last == 0 ? end.isEmpty() : *last >= *first);
}

/** Where line `line` (from 1) starts in the text, or -1 past its end; a line ends at CR LF, LF or CR. */
qsizetype lineStart(const QString& text, qsizetype line) {
    qsizetype at = 0;
    for (qsizetype n = 1; n < line; ++n) {
        while (at < text.size() && text[at] != u'\n' && text[at] != u'\r')
            ++at;
        if (at >= text.size())
            return -1;
        // CR LF is taken as one break; stepping by one would count an empty line between the two
        // characters.
        at += text.mid(at, 2) == QLatin1String("\r\n") ? 2 : 1;
    }
    return at < text.size() ? at : -1;
}

// The path is appended to the English half only, so callers put it into the Japanese wording
// themselves.
std::string failure(const QString& japanese, const QString& english, const QString& path, int error) {
    return (QStringLiteral("parlevo: ") + japanese + QStringLiteral("（エラー") + QString::number(error) +
            QStringLiteral(": ") + fileErrorWording(error) + QStringLiteral("） / ") + english +
            QStringLiteral(": ") + path + QStringLiteral("\n"))
        .toStdString();
}

} // namespace

int exportOptionValues(const QString& name) {
    for (const ExportOption& o : kExportOptions)
        if (name == QLatin1String(o.name))
            return o.values;
    return -1;
}

std::optional<QString> exportOptionWithoutExport(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i)
        if (arguments[i].startsWith(u'-') && exportOptionValues(optionName(arguments[i])) >= 0)
            return arguments[i];
    return std::nullopt;
}

// Stops at the first mistake, and the refused value may already be stored by then, so options are
// usable only when nothing is returned. An option given twice keeps its last value.
std::optional<QString> readExportOptions(const QStringList& arguments, ExportArguments* options) {
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i) {
        const QString name = optionName(arguments[i]);
        if (name == QStringLiteral("export")) {
            // OUT and LOG are stepped over so that their names are not read as options.
            i += 2;
            continue;
        }
        const int values = exportOptionValues(name);
        if (values < 0)
            continue;
        // Stays empty when the value is missing, which width, lines and page each refuse below.
        QString value;
        if (const qsizetype equals = arguments[i].indexOf(u'='); equals >= 0)
            value = arguments[i].mid(equals + 1);
        else if (values > 0 && i + 1 < arguments.size())
            value = arguments[++i];
        if (name == QStringLiteral("many-files")) {
            options->manyFiles = true;
        } else if (name == QStringLiteral("width")) {
            bool ok = false;
            options->width = value.toInt(&ok);
            if (!ok || options->width < kMinPictureWidth || options->width > kMaxPictureWidth)
                return QStringLiteral("parlevo: --width は 360 から 1600 までの数で指定してください / "
                                      "--width takes a number from 360 to 1600: ") +
                       value;
        } else if (name == QStringLiteral("lines")) {
            if (!readLines(value, &options->firstLine, &options->lastLine))
                return QStringLiteral("parlevo: --lines は 行の番号で A-B、A-、A のように指定してください / "
                                      "--lines takes line numbers as A-B, A- or A: ") +
                       value;
        } else if (name == QStringLiteral("page")) {
            // Lowered so that "A4" and "Letter" pass; runCommandLineExport compares with the
            // lower-case words.
            options->page = value.toLower();
            if (options->page != QLatin1String("a4") && options->page != QLatin1String("letter"))
                return QStringLiteral("parlevo: --page は a4 か letter です / --page takes a4 or letter: ") +
                       value;
        }
    }
    return std::nullopt;
}

CommandLineExportResult runCommandLineExport(const ExportArguments& arguments) {
    CommandLineExportResult result;
    // What LOG is, told as such: no file to read, or a day too large to read.
    const EntryStat entry = statEntry(arguments.log);
    // A log that does not exist is not caught here; it goes on to readWholeFile, whose error code
    // words the message.
    if (entry.type == EntryStat::Directory || entry.type == EntryStat::Other) {
        result.exitCode = 1;
        result.err = (QStringLiteral("parlevo: ログがファイルではありません（") +
                      (entry.type == EntryStat::Directory ? QStringLiteral("フォルダ")
                                                          : QStringLiteral("特殊ファイル")) +
                      QStringLiteral("） / the log is not a file (") +
                      (entry.type == EntryStat::Directory ? QStringLiteral("a directory")
                                                          : QStringLiteral("a FIFO, socket or device")) +
                      QStringLiteral("): ") + arguments.log + QStringLiteral("\n"))
                         .toStdString();
        return result;
    }
    if (entry.type == EntryStat::Regular && entry.size > kMaxReadBytes) {
        result.exitCode = 1;
        result.err =
            (QStringLiteral("parlevo: ログが大きすぎて読み込めません（%1 MB、上限 %2 MB） / the log is too "
                            "large to read (%1 MB, at most %2 MB): ")
                 .arg(entry.size / (1024 * 1024))
                 .arg(kMaxReadBytes / (1024 * 1024)) +
             arguments.log + QStringLiteral("\n"))
                .toStdString();
        return result;
    }
    const FileBytes log = readWholeFile(arguments.log);
    if (log.error) {
        result.exitCode = 1;
        result.err = failure(QStringLiteral("ログを読み込めません: ") + arguments.log,
                             QStringLiteral("cannot read the log"), arguments.log, log.error);
        return result;
    }
    ExportRequest request;
    // The result is not looked at, because exportMistake lets only .png and .pdf through.
    formatOfPath(arguments.out, &request.format);
    request.path = arguments.out;
    // Decoded before the lines are cut, so the positions from lineStart count characters of the
    // text and not bytes of the file.
    request.text = fromCp932(log.bytes);
    request.html = isHtmlLogPath(arguments.log);
    if (arguments.firstLine > 0) {
        const qsizetype begin = lineStart(request.text, arguments.firstLine);
        const qsizetype end =
            arguments.lastLine > 0 ? lineStart(request.text, qsizetype(arguments.lastLine) + 1) : -1;
        // Only a missing first line is an error; a last line past the end of the log just takes
        // what is there.
        if (begin < 0) {
            result.exitCode = 1;
            result.err = (QStringLiteral("parlevo: ログには %1 行目がありません / the log has no line %1: ")
                              .arg(arguments.firstLine) +
                          arguments.log + QStringLiteral("\n"))
                             .toStdString();
            return result;
        }
        // Has to come before the text is cut, since begin is a position in the whole log.
        if (request.html)
            request.head = sceneHead(request.text, begin);
        request.text = end < 0 ? request.text.mid(begin) : request.text.mid(begin, end - begin);
    }
    request.baseDirectory = QFileInfo(arguments.log).absolutePath() + QLatin1Char('/');
    request.font = QApplication::font();
    // 0 leaves the request's own default width in place.
    if (arguments.width)
        request.pictureWidth = arguments.width;
    // readExportOptions admits only an empty page, "a4" or "letter", so the last branch is A4.
    request.pageSize = arguments.page.isEmpty()                    ? pageSizeForLocale(QLocale())
                       : arguments.page == QLatin1String("letter") ? QPageSize(QPageSize::Letter)
                                                                   : QPageSize(QPageSize::A4);
    request.manyPartsAllowed = arguments.manyFiles;
    // The request is moved away here and must not be used below; the messages take the log's name
    // from arguments.
    ExportJob job(std::move(request));
    const ExportOutcome outcome = runQuietly(job);
    // The first condition that holds gives the only message, so the order of these branches
    // decides what the user is told.
    if (outcome.nothingToExport) {
        result.exitCode = 1;
        result.err = (QStringLiteral("parlevo: 書き出す行がありません / the log holds no lines: ") +
                      arguments.log + QStringLiteral("\n"))
                         .toStdString();
    } else if (outcome.tooManyParts) {
        result.exitCode = 1;
        result.err =
            (QStringLiteral(
                 "parlevo: 画像が約 %1 個のファイルに分かれるため書き出しません。PDF (.pdf) にするか、"
                 "--lines で場面を選んでください（そのまま書き出すには --many-files） / the "
                 "picture would make about %1 files: export a PDF or a scene (--lines), or "
                 "add --many-files\n")
                 .arg(outcome.tooManyParts))
                .toStdString();
    } else if (!outcome.unavailable.isEmpty()) {
        result.exitCode = 1;
        result.err = (QStringLiteral("parlevo: ") + outcome.unavailable + QStringLiteral("\n")).toStdString();
    } else if (outcome.error) {
        result.exitCode = 1;
        result.err = failure(QStringLiteral("書き出せません: ") + outcome.failedPath,
                             QStringLiteral("cannot write"), outcome.failedPath, outcome.error);
    } else if (outcome.written.size() > 1) {
        // Lists the files only when there are several; a single one prints nothing.
        for (const QString& file : outcome.written)
            result.out += (file + QStringLiteral("\n")).toStdString();
    }
    return result;
}

} // namespace parlevo
