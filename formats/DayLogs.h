#pragma once
#include "durability/FileAccess.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace parlevo {

/**
 * The name of one of the program's daily logs: the log date (YYYYMMDD, a real date), then for
 * a log written beside one already there "-n" (n from 2 on, as the close names it), then "."
 * and the room's extension, whatever it is.
 */
struct DayLogName {
    QDate date;
    int number = 1;
    QString extension;
    friend bool operator==(const DayLogName&, const DayLogName&) = default;
};
std::optional<DayLogName> parseDayLogName(const QString& fileName);
/** Newest first: the later date, then the later of two logs of one day, then by extension. */
bool newerFirst(const DayLogName& a, const DayLogName& b);

/** An entry of the log folder with a daily log's name, whatever it is (a directory too). */
struct DayLogEntry {
    QString path;
    QString fileName; // as shown
    DayLogName name;
    EntryStat stat;
};
/** The entries of logDir named as daily logs, newest first; empty when it cannot be read. */
QList<DayLogEntry> listDayLogs(const QString& logDir);

/** A day's log read for reading only: the whole file within the read limit, CP932, every byte kept. */
struct DayLogText {
    int error = 0;
    QString text;
};
DayLogText readDayLog(const QString& path);

/** True when text holds a byte that was not valid CP932 (kept as U+DC00 + the byte). */
bool hasInvalidBytes(QStringView text);

/** What the list of days shows of a log beside its name. */
struct DayLogSummary {
    int error = 0;
    /** The room's title as the header line holds it; empty when it cannot be read there. */
    QString title;
    /** The first words of the first post. */
    QString firstPost;
    /** The part read holds bytes that are not CP932. */
    bool invalidBytes = false;
};

/** Bytes read from the start of a log for its summary: the header and the first posts. */
inline constexpr qsizetype kSummaryBytes = 16 * 1024;
/** Characters of the first post shown. */
inline constexpr qsizetype kFirstWordsLength = 40;

/**
 * The summary of the log at path from its first kSummaryBytes. The title is read with the
 * header templates given (the room's own and the sample's, say: "%T" the title, "%Y" and the
 * other date and time parts digits, "%W" a weekday, "%N" a line end), else from an HTML
 * <title>. HTML logs (extension htm or html) have their first post's tags left out.
 */
DayLogSummary summarizeDayLog(const QString& path, const QStringList& headerTemplates, bool html);
/** The same from the text of a log (today's, held by the chat window). */
DayLogSummary summarizeDayText(QStringView text, const QStringList& headerTemplates, bool html);

/** True for the extensions of HTML logs. */
bool isHtmlExtension(const QString& extension);

} // namespace parlevo
