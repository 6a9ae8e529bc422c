/*
 * Tests reading day logs back from disk, from a bare file name up to a file's whole text. A name
 * is first parsed into date, number and extension, and a folder is listed by such names. A summary
 * then takes a title and first post from the start of a log, and a full read returns the text with
 * its undecodable bytes kept. The tests that need files build them in a temporary application
 * directory, including a directory and a FIFO that carry valid log names.
 */
#include "formats/DayLogs.h"
#include "core/Cp932.h"
#include "durability/FileErrors.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace parlevo;
using test::TempAppDir;

namespace {

// The title is whatever stands at %T, so a line with 雑談 there gives 雑談. The date must fit too:
// 2025/1/3, without its zeros, does not match and yields no title.
const QString kSampleHeader = QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】");

// A name is eight ASCII digits forming a real date, an optional "-n", a dot and an extension. The
// extension runs from the first dot, so "20250103.tar.gz" gives "tar.gz". Backup endings are
// refused whatever their case, but only as the whole ending: ".bak2" passes.
TEST(DayLogNames, TheProgramsOwnNamesAndNoOthers) {
    struct Case {
        const char* name;
        bool matches;
        // The defaults let rows for refused names stop after `matches`. A name without a suffix
        // has number 1, which is why "-1" is refused as a second spelling of it.
        int year = 0, month = 0, day = 0, number = 0;
        const char* extension = "";
    } cases[] = {
        {"20250103.txt", true, 2025, 1, 3, 1, "txt"},
        {"20250103-2.txt", true, 2025, 1, 3, 2, "txt"},
        {"20250103-13.html", true, 2025, 1, 3, 13, "html"},
        {"20240229.log", true, 2024, 2, 29, 1, "log"},
        {"20250103.tar.gz", true, 2025, 1, 3, 1, "tar.gz"},
        {"20250103.ログ", true, 2025, 1, 3, 1, "ログ"},
        {"20250103.txt~", false}, // an editor's backup or swap file
        {"20250103.txt.bak", false},
        {"20250103.TXT.BAK", false},
        {"20250103.bak", false},
        {"20250103.txt.swp", false},
        {"20250103.txt.bak2", true, 2025, 1, 3, 1, "txt.bak2"},
        {"20250103.", true, 2025, 1, 3, 1, ""}, // a room whose extension is empty
        {"20230229.txt", false},                // no such day
        {"20251301.txt", false},
        {"20250100.txt", false},
        {"2025013.txt", false},
        {"20250103", false},
        {"20250103txt", false},
        {"x20250103.txt", false},
        {".20250103.txt", false},
        {"20250103-1.txt", false}, // the close numbers from 2
        {"20250103-02.txt", false},
        {"20250103-.txt", false},
        {"20250103-2", false},
        {"20250103_2.txt", false},
        {"２０２５0103.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DayLogName> name = parseDayLogName(QString::fromUtf8(c.name));
        // This must be an ASSERT: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_EQ(name.has_value(), c.matches);
        if (!c.matches)
            continue;
        EXPECT_EQ(name->date, QDate(c.year, c.month, c.day));
        EXPECT_EQ(name->number, c.number);
        EXPECT_EQ(name->extension, QString::fromUtf8(c.extension));
    }
}

TEST(DayLogNames, TheFolderIsListedNewestFirstWithWhatEachEntryIs) {
    TempAppDir dir;
    const QString log = dir.file(QStringLiteral("log/"));
    QDir().mkpath(log);
    for (const char* name :
         {"20240105.txt", "20250103.txt", "20250103-2.txt", "20250103.html", "20241231-3.txt", "notes.txt",
          "20250103 .txt", "2025-01-03.txt", ".parlevo-ab12cd"})
        dir.write(QStringLiteral("log/") + QString::fromUtf8(name), "x");
    // The size of 300 differs from the one byte in the other files, so a stat taken from the wrong
    // entry shows up.
    dir.write(QStringLiteral("log/20240101.txt"), QByteArray(300, 'y'));
    QDir().mkpath(log + QStringLiteral("20240102.txt"));
    // A FIFO without a writer blocks a plain open for reading, so a listing that opened its
    // entries that way would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(log + QStringLiteral("20240103.txt")).constData(), 0600), 0);

    QStringList names;
    QList<EntryStat::Type> types;
    // Names and types are gathered in step, so index i of both lists describes the same entry.
    for (const DayLogEntry& e : listDayLogs(log)) {
        names << e.fileName;
        types << e.stat.type;
        EXPECT_EQ(e.path, log + e.fileName);
        if (e.fileName == QLatin1String("20240101.txt")) {
            EXPECT_EQ(e.stat.size, 300);
        }
    }
    // Dates run from newest to oldest. Within 20250103 the higher number comes first, then html
    // before txt. The four names that do not parse are left out, while the directory and the FIFO
    // stay, told apart by type.
    EXPECT_EQ(names, QStringList({"20250103-2.txt", "20250103.html", "20250103.txt", "20241231-3.txt",
                                  "20240105.txt", "20240103.txt", "20240102.txt", "20240101.txt"}));
    EXPECT_EQ(types, QList<EntryStat::Type>({EntryStat::Regular, EntryStat::Regular, EntryStat::Regular,
                                             EntryStat::Regular, EntryStat::Regular, EntryStat::Other,
                                             EntryStat::Directory, EntryStat::Regular}));
    EXPECT_TRUE(listDayLogs(dir.file(QStringLiteral("missing/"))).isEmpty());
}

TEST(DayLogSummaries, TitleAndFirstPostFromTheStartOfTheLog) {
    // Must be longer than kFirstWordsLength, or the cut-short case would have nothing to cut.
    const QString longPost = QString(60, u'あ');
    struct Case {
        const char* what;
        QString text;
        // More than one template may be given: the two-line case matches only the second, whose %N
        // spans the line break, and the post is then sought below both lines.
        QStringList templates;
        bool html;
        QString title;
        QString firstPost;
    } cases[] = {
        {"the sample's header",
         QStringLiteral("【チャット 雑談 ルーム - 2025/01/03(金)】\r\n大翔 > こんにちは\r\n"),
         {kSampleHeader},
         false,
         QStringLiteral("雑談"),
         QStringLiteral("大翔 > こんにちは")},
        {"a header over two lines, the first post after it",
         QStringLiteral("== 夜の部 ==\r\n2025/01/03\r\n\r\n葵 > やあ  どうも\r\n"),
         {kSampleHeader, QStringLiteral("== %T ==%N%Y/%M/%D")},
         false,
         QStringLiteral("夜の部"),
         QStringLiteral("葵 > やあ どうも")},
        {"a header of no template known: no title, the post on the next line",
         QStringLiteral("ようこそ\r\n陽菜 > はじめまして\r\n"),
         {kSampleHeader},
         false,
         QString(),
         QStringLiteral("陽菜 > はじめまして")},
        {"an HTML log's title, its post without tags",
         QStringLiteral(
             "<html><head><title>月の部屋</title></head><body>\r\n<b>大翔</b> &gt; 1 &lt; 2<br>\r\n"),
         {kSampleHeader},
         true,
         QStringLiteral("月の部屋"),
         QStringLiteral("大翔 > 1 < 2")},
        {"an HTML header line in markup of its own lines",
         QStringLiteral("<html><head><title>x</title></head><body>\r\n<h3>【チャット 聖夜 ルーム - "
                        "2024/12/24(火)】</h3>\r\n"
                        "<b>大翔</b> &gt; メリー<br>\r\n"),
         {kSampleHeader},
         true,
         QStringLiteral("聖夜"),
         QStringLiteral("大翔 > メリー")},
        {"a long post cut short",
         QStringLiteral("【チャット t ルーム - 2025/01/03(金)】\r\n") + longPost,
         {kSampleHeader},
         false,
         QStringLiteral("t"),
         QString(kFirstWordsLength, u'あ') + QStringLiteral("…")},
        {"a header only",
         QStringLiteral("【チャット t ルーム - 2025/01/03(金)】"),
         {kSampleHeader},
         false,
         QStringLiteral("t"),
         QString()},
        {"a date that is not one",
         QStringLiteral("【チャット t ルーム - 2025/1/3(金)】\r\nx\r\n"),
         {kSampleHeader},
         false,
         QString(),
         QStringLiteral("x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // When no template matches, the first line is still passed over: ようこそ is skipped and the
        // next line is the post. In HTML a matching header line wins over <title>, which serves
        // only when there is none. Runs of spaces shrink to one, tags go and entities are decoded.
        const DayLogSummary s = summarizeDayText(c.text, c.templates, c.html);
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.firstPost, c.firstPost);
        EXPECT_FALSE(s.invalidBytes);
    }
}

TEST(DayLogSummaries, BadFilesSayWhyWithoutWaiting) {
    TempAppDir dir;
    const QString log = dir.file(QStringLiteral("log/"));
    // Also creates log/ itself, which the FIFO and the sparse file below need.
    QDir().mkpath(log + QStringLiteral("20240102.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(log + QStringLiteral("20240103.txt")).constData(), 0600), 0);
    // A file far over the read limit, holding no data (sparse).
    QFile sparse(log + QStringLiteral("20240104.txt"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // 64 GiB; the cast comes before the shift because 64 << 30 does not fit a 32-bit int.
    ASSERT_TRUE(sparse.resize(qint64(64) << 30));
    sparse.close();
    // 82 A0 is あ and 82 A2 is い; 80 and FF between them do not decode.
    dir.write(QStringLiteral("log/20240105.txt"), "\x82\xA0\x80\xFF\r\n\x82\xA2\r\n");

    for (const char* name : {"20240102.txt", "20240103.txt"}) {
        SCOPED_TRACE(name);
        // A directory and a FIFO are both answered with the same error, from the summary and the
        // full read alike.
        EXPECT_EQ(summarizeDayLog(log + QLatin1String(name), {kSampleHeader}, false).error,
                  FileError::PermissionDenied);
        EXPECT_EQ(readDayLog(log + QLatin1String(name)).error, FileError::PermissionDenied);
    }
    // Its start can be read and shown; the whole of it is refused, not read.
    EXPECT_EQ(summarizeDayLog(log + QStringLiteral("20240104.txt"), {kSampleHeader}, false).error, 0);
    EXPECT_EQ(readDayLog(log + QStringLiteral("20240104.txt")).error, FileError::DeviceIO);

    const DayLogSummary invalid =
        summarizeDayLog(log + QStringLiteral("20240105.txt"), {kSampleHeader}, false);
    EXPECT_EQ(invalid.error, 0);
    EXPECT_TRUE(invalid.invalidBytes);
    // The damaged first line matches no template but still counts as the header line, so the post
    // is い from the second.
    EXPECT_EQ(invalid.firstPost, QStringLiteral("い"));
    // A byte that is not CP932 after a good header line leaves the title as it reads.
    dir.write(QStringLiteral("log/20240106.txt"),
              toCp932(QStringLiteral("【チャット 雑談 ルーム - 2024/01/06(土)】\r\n")) +
                  "\x82\xA0\x80\xFF\r\n");
    const DayLogSummary titled =
        summarizeDayLog(log + QStringLiteral("20240106.txt"), {kSampleHeader}, false);
    EXPECT_TRUE(titled.invalidBytes);
    EXPECT_EQ(titled.title, QStringLiteral("雑談"));
    // 0xDC80 is a lone low surrogate, standing in the text for the undecodable byte 80. One inside
    // <title> must not keep the header line below from giving the title.
    const DayLogSummary html = summarizeDayText(
        QStringLiteral("<title>夜") + QChar(0xDC80) +
            QStringLiteral("</title>\r\n<h3>【チャット 網 ルーム - 2024/01/06(土)】</h3>\r\n") +
            QChar(0xDC80),
        {kSampleHeader}, true);
    EXPECT_EQ(html.title, QStringLiteral("網"));
    // No test step creates this name, so absence is reported differently from an entry of the
    // wrong kind.
    EXPECT_EQ(readDayLog(log + QStringLiteral("20240109.txt")).error, FileError::FileNotFound);
}

TEST(DayLogs, AReadKeepsEveryByte) {
    TempAppDir dir;
    // Mixes CR LF, CR CR LF, a lone LF and a lone CR with undecodable bytes, and ends in a lead
    // byte without its second half. ED 40 is a character CP932 also has at FA 5C, so plain
    // decoding and encoding could return the other code.
    const QByteArray bytes("\x82\xA0\r\n\r\r\n\n\r\x80 \xFF\xED\x40\r\n\x82");
    dir.write(QStringLiteral("log/20240105.txt"), bytes);
    const DayLogText day = readDayLog(dir.file(QStringLiteral("log/20240105.txt")));
    ASSERT_EQ(day.error, 0);
    EXPECT_TRUE(hasInvalidBytes(day.text));
    // Equality here rules out any tidying of line ends or replacement of bad bytes during the
    // read, since either would change the bytes written back.
    EXPECT_EQ(toCp932(day.text), bytes);
}

} // namespace
