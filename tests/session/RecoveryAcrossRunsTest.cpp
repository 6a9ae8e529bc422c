// The recovery over whole runs without a window: a run posts and is killed (its journal left),
// the next start finds the journal, asks, and restores into the log or a file; the close after.
#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/JournalFormat.h"
#include "durability/RecoveryJournal.h"
#include "tests/session/SessionRun.h"
#include "tests/support/JournalThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Plays whole runs one after another over the same application folder: a run posts and is
// destroyed without a close, which stands for a kill, and the next start finds the journal it
// left. Some tests write that journal from single records or damage its bytes instead. The
// questions come up inside start(), so the answers are queued with dialogs.pick() before it;
// afterwards the tests compare the prompts, the view, the files and the new run's own journal.
// Time comes from the fixture's clock, which makes stamps and prompts exact. Loops remove the
// journals and logs of the case before, since a leftover would change what the next start asks.
const QString kJournal = QStringLiteral("parlevo-recovery.journal");

// Rebuilds the program's posts and prompts word for word, so a changed wording there has to be
// changed here as well.
struct RecoveryAcrossRuns : SessionRunTest {
    /** A post as the chat window appends it: the first speaker, the words, the clock's time. */
    void post(const QString& words) {
        const QDateTime t = clock.time;
        // Qt counts the days from 1 for Monday, hence the minus one. 3 January 2025 is a Friday,
        // day 5, which picks index 4, 金.
        const QChar weekday = QStringLiteral("月火水木金土日")[t.date().dayOfWeek() - 1];
        // The arg() with several strings replaces the marks in one pass, so a "%1" within the
        // words would stay as it is.
        run->log.append(QStringLiteral("大翔 > %1(%2 %3 %4)")
                            .arg(words, t.toString(QStringLiteral("MM/dd")), QString(weekday),
                                 t.toString(QStringLiteral("hh:mm:ss"))) +
                        NL);
    }
    /** A run that posts these words and then ends as a kill would: no close, its journal left. */
    void killedRunPosting(const QStringList& words) {
        start();
        for (const QString& w : words)
            post(w);
        run.reset();
        // What the next start shows is counted from nothing. Callers queue their answers after
        // this helper, not before it.
        dialogs.clear();
    }
    QString question(const QString& logPath, bool today) const {
        // Today's log goes back into the view, another day's straight into its file, and the last
        // line of the question tells the two apart.
        return QStringLiteral("前回は正しく終了しなかったため、ログが保存されていません。") + NL + logPath +
               NL +
               (today ? QStringLiteral("このログを復元しますか？")
                      : QStringLiteral("このログを復元して、このファイルに保存しますか？"));
    }
    QString line(const QString& words) const {
        // The stamp is fixed, so this matches only what was posted while the clock stood at
        // 9:05:07 on 3 January 2025.
        return QStringLiteral("大翔 > ") + words + QStringLiteral("(01/03 金 09:05:07)") + NL;
    }
    /** A killed run whose i-th post came at 9:05:07 plus i minutes. */
    void killedRunPostingAtMinutes(int posts) {
        start();
        for (int i = 0; i < posts; ++i) {
            // The minute is 5 + i, so up to 55 posts fit; beyond that the time would no longer be
            // valid.
            clock.time = QDateTime(QDate(2025, 1, 3), QTime(9, 5 + i, 7));
            post(QStringLiteral("第%1").arg(i));
        }
        run.reset();
        dialogs.clear();
        // Put back so that later posts match line() again and the next start falls on the same
        // day.
        clock.time = QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7));
    }
    QString postAtMinute(int i) const {
        // Must give what the helper above posts for the same i: postAtMinute(2) ends with
        // "09:07:07".
        return QStringLiteral("大翔 > 第%1(01/03 金 09:%2:07)").arg(i).arg(5 + i, 2, 10, QLatin1Char('0')) +
               NL;
    }
    /** Where the records of a type start in a journal's bytes. */
    static QList<qsizetype> recordsOfType(const QByteArray& bytes, journal::RecordType type) {
        QList<qsizetype> at;
        // A record begins with its length in four bytes, and its type stands at offset 8. The
        // length counts from the type byte on, so the next record lies 8 + length further. Nine
        // bytes must be left for the type to be read. The walk relies on the lengths, so it has to
        // run before a test damages them.
        for (qsizetype i = journal::kMagicSize; i + 9 <= bytes.size();) {
            const auto length = qFromLittleEndian<quint32>(bytes.constData() + i);
            if (static_cast<unsigned char>(bytes[i + 8]) == static_cast<unsigned char>(type))
                at << i;
            i += 8 + length;
        }
        return at;
    }
    QStringList journals() const {
        // The pattern also finds the journals put aside under a dated name, so a list with
        // kJournal alone proves that nothing was put aside.
        return QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString todayLogPath() const { return QStringLiteral("log/20250103.txt"); }
    /** What the run's window would do next: the events waiting (a box after a change) run. */
    static void settle() {
        // Several rounds, because an event handled in one round can post another that only the
        // next one delivers.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static QString journalWarning(int error) {
        return QStringLiteral("ログの控えの書き込み時に、エラー") + QString::number(error) +
               QStringLiteral("が発生しました。") + NL +
               QStringLiteral("ログは終了時に保存されますが、それまでに異常終了すると失われます。");
    }
};

TEST_F(RecoveryAcrossRuns, TheFirstButtonRestoresTheTextAndTheNextCloseWritesIt) {
    killedRunPosting({QStringLiteral("一"), QStringLiteral("二")});
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250103.txt", true));
    EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
    // The header the run started with belongs to the text as well: the journal holds the whole
    // log, not just the posts.
    const QString both = kSampleHeader + NL + line(QStringLiteral("一")) + line(QStringLiteral("二"));
    EXPECT_EQ(log(), both);
    EXPECT_EQ(replayJournal(dir.read(kJournal)).text, both) << "this run's journal starts from it";

    // The log file does not exist until this close, because the restore put today's text into the
    // view only.
    ASSERT_FALSE(run->close());
    EXPECT_EQ(dir.read(todayLogPath()), toCp932(both));
    EXPECT_TRUE(journals().isEmpty()) << "a clean close removes the journal";
}

TEST_F(RecoveryAcrossRuns, DecliningOrEscapeKeepsTheJournalAsideWithItsDate) {
    killedRunPosting({QStringLiteral("一")});
    dialogs.pick(1); // いいえ
    // Refusing the restore shows a second box, which names the file the old journal was moved to.
    start();
    EXPECT_EQ(log(), kSampleHeader + NL) << "the view starts as usual";
    ASSERT_EQ(dialogs.shown.size(), 2);
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    EXPECT_EQ(dialogs.messages()[1],
              QStringLiteral("復元しなかったログは、") + aside + QStringLiteral("に残してあります。"));
    EXPECT_EQ(replayJournal(dir.read("parlevo-recovery-20250103.journal")).text,
              kSampleHeader + NL + line(QStringLiteral("一")));

    // A second lost run on the same day: its dated name is already taken, so this journal must get
    // "-2" and leave the first one as it was.
    post(QStringLiteral("三"));
    run.reset();
    dialogs.clear();
    // Closing the question must count as No. Taken as Yes, it would put the lost text into the
    // view unasked.
    dialogs.pick(-1); // Escape or the close box
    start();
    EXPECT_EQ(log(), kSampleHeader + NL);
    EXPECT_EQ(journals(), (QStringList{"parlevo-recovery-20250103-2.journal",
                                       "parlevo-recovery-20250103.journal", kJournal}));
    EXPECT_EQ(replayJournal(dir.read("parlevo-recovery-20250103-2.journal")).text,
              kSampleHeader + NL + line(QStringLiteral("三")));
}

TEST_F(RecoveryAcrossRuns, NothingIsAskedWhenNothingWasLost) {
    struct Case {
        const char* what;
        std::function<void(RecoveryAcrossRuns&)> prepare;
    } cases[] = {
        {"the log file already holds the text (killed after the close wrote it)",
         [](RecoveryAcrossRuns& t) {
             // The journal's text and the log file agree byte for byte, so a restore would bring
             // back nothing that is missing.
             t.killedRunPosting({QStringLiteral("一")});
             t.dir.write(t.todayLogPath(), toCp932(kSampleHeader + NL + t.line(QStringLiteral("一"))));
         }},
        {"killed before any change", [](RecoveryAcrossRuns& t) { t.killedRunPosting({}); }},
        {"the run ended cleanly but its journal could not be removed",
         [](RecoveryAcrossRuns& t) {
             // The end record is appended by hand. It marks a finished run, so the journal must be
             // passed over although the log file lacks its post.
             t.killedRunPosting({QStringLiteral("一")});
             QFile f(t.dir.file(kJournal));
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(journal::endRecord());
         }},
    };
    for (const Case& c : cases) {
        c.prepare(*this);
        start();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
        // The old journal is neither asked about nor put aside; this run's own takes its place.
        EXPECT_EQ(journals(), QStringList{kJournal}) << c.what;
        EXPECT_EQ(replayJournal(dir.read(kJournal)).text, log()) << c.what;
        // Closing removes this run's journal, and the written log is deleted after it, so the next
        // case starts from a folder with neither.
        ASSERT_FALSE(run->close());
        QFile::remove(dir.file(todayLogPath()));
    }
}

// A journal that cannot be used is said once, at the start that finds it, with where it went.
TEST_F(RecoveryAcrossRuns, AJournalThatCannotBeUsedIsSaidOnceAndKept) {
    // The dated name is expected even where the bytes hold no date at all, as in the file that is
    // no journal; there it can only be the day of the fixture's clock.
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    const QString broken = QStringLiteral("前回のログの控えが壊れていたため、ログを復元できませんでした。") +
                           NL + QStringLiteral("控えは、") + aside + QStringLiteral("に残してあります。");
    // Built from a pointer and a size, so the magic is taken at its full length and not up to a
    // zero byte.
    const QByteArray magic(journal::kMagic, journal::kMagicSize);
    // A valid record for the cases below, which cut off or leave out what should follow it.
    // Without a whole snapshot there is no text to start from, so those journals count as broken.
    const QByteArray begin = journal::beginRecord(1, "20250103", dir.appDir() + "log/20250103.txt");
    struct Case {
        // The last three cases hold no record at all, at most a part of the magic: no run had got
        // as far as writing its text, so nothing is said and nothing is kept.
        const char* what;
        QByteArray bytes;
        qint64 sparseSize; // instead of bytes: a file this large that holds nothing
        int readFault;
        QString said; // empty: nothing said, nothing kept
    } cases[] = {
        {"another file", "not a journal at all", 0, 0, broken},
        {"a damaged snapshot", magic + begin + journal::snapshotRecord(u"text").chopped(1), 0, 0, broken},
        {"a begin without a snapshot", magic + begin, 0, 0, broken},
        {"unreadable", magic + begin + journal::snapshotRecord(u"x"), 0, FileError::PermissionDenied,
         QStringLiteral(
             "前回のログの控えの読み込み時に、エラー70が発生したため、ログを復元できませんでした。") +
             NL + QStringLiteral("控えは、") + aside + QStringLiteral("に残してあります。")},
        {"over the size limit",
         {},
         kMaxReadBytes + 1,
         0,
         QStringLiteral(
             "前回のログの控えの読み込み時に、エラー57が発生したため、ログを復元できませんでした。") +
             NL + QStringLiteral("控えは、") + aside + QStringLiteral("に残してあります。")},
        {"empty", "", 0, 0, {}},
        {"the magic alone", magic, 0, 0, {}},
        {"a part of the magic (torn as it was made)", magic.left(3), 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Takes away what the last case put aside too; otherwise the next file would get a "-2"
        // name and the expected message would be wrong.
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        if (c.sparseSize) {
            QFile f(dir.file(kJournal));
            // resize() sets the size without writing the content, so the file passes the reading
            // limit cheaply.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(c.sparseSize)) << c.what;
        } else {
            dir.write(kJournal, c.bytes);
        }
        const QString journalPath = dir.file(kJournal);
        // Applies to opening the journal at its usual place for reading, so a whole journal can
        // play an unreadable one. In the other cases the fault code is 0 and nothing is refused.
        ScopedFileFault fault([&](FileOp op, const QString& p) {
            return op == FileOp::OpenRead && p == journalPath ? c.readFault : 0;
        });
        dialogs.clear();
        start();
        EXPECT_EQ(dialogs.messages(), c.said.isEmpty() ? QStringList() : QStringList{c.said}) << c.what;
        EXPECT_EQ(log(), kSampleHeader + NL) << c.what;
        EXPECT_TRUE(replayJournal(dir.read(kJournal)).usable) << c.what << ": this run's journal runs";
        if (c.said.isEmpty()) {
            EXPECT_EQ(journals(), QStringList{kJournal}) << c.what << ": nothing of a run was there";
        } else if (c.sparseSize) {
            // Compared by size because the file is larger than the reading limit.
            EXPECT_EQ(QFileInfo(aside).size(), c.sparseSize) << c.what;
        } else {
            EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), c.bytes) << c.what;
        }
        // Said once: the next start leaves what was put aside alone.
        ASSERT_FALSE(run->close()) << c.what;
        // The close has removed this run's journal and the dated file stays. The second start must
        // not take that one for a lost run.
        dialogs.clear();
        start();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.what;
        ASSERT_FALSE(run->close()) << c.what;
        QFile::remove(dir.file(todayLogPath()));
    }
}

// Each record of a run that posted six lines at six minutes, damaged in turn.
TEST_F(RecoveryAcrossRuns, AJournalDamagedInTheMiddleRestoresUpToTheDamageSaysWhenAndKeepsTheFile) {
    // One name is enough for all rounds, since each begins by removing what the one before put
    // aside.
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    for (bool zeroLength : {false, true}) {
        for (int damaged = 1; damaged <= 6; ++damaged) {
            const std::string what =
                "edit " + std::to_string(damaged) + (zeroLength ? " length zeroed" : " flipped");
            for (const QString& f : journals())
                QFile::remove(dir.file(f));
            killedRunPostingAtMinutes(6);
            QByteArray bytes = dir.read(kJournal);
            const QList<qsizetype> edits = recordsOfType(bytes, journal::RecordType::Edit);
            ASSERT_EQ(edits.size(), 6) << what << ": one record per post";
            // A zeroed length leaves no way to find the next record. The flipped bit lies at
            // offset 20, behind the length and the type, so there the way on is still known and
            // just the content is wrong. Both must end the restore at the same post.
            if (zeroLength)
                bytes.replace(edits[damaged - 1], 4, QByteArray(4, '\0'));
            else
                bytes[edits[damaged - 1] + 20] = char(bytes[edits[damaged - 1] + 20] ^ 1);
            dir.write(kJournal, bytes);
            // The start comes at 10:00, so the minute in the prompt can only have come from the
            // journal and not from the clock.
            clock.time = QDateTime(QDate(2025, 1, 3), QTime(10, 0));
            // With the first edit damaged, what remains is the text the run began with. There is
            // no post to offer, so the user gets a message in place of the question.
            if (damaged == 1) {
                // Only the text the run began with is whole: nothing to give back, and it is said.
                start();
                EXPECT_EQ(
                    dialogs.messages(),
                    QStringList{
                        QStringLiteral("前回のログの控えが壊れていたため、ログを復元できませんでした。") +
                        NL + QStringLiteral("控えは、") + aside + QStringLiteral("に残してあります。")})
                    << what;
                EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), bytes) << what;
                run.reset();
                continue;
            }
            dialogs.pick(0);
            start();
            ASSERT_EQ(dialogs.shown.size(), 1) << what;
            // The minute is that of the last whole post. With damaged 2, post 0 at 09:05 is left
            // and 3 + 2 gives 05; with damaged 6 it is post 4 at 09:09.
            EXPECT_EQ(dialogs.shown[0].prompt,
                      QStringLiteral("前回は正しく終了しなかったため、ログが保存されていません。") + NL +
                          dir.appDir() + "log/20250103.txt" + NL +
                          QStringLiteral("ログの控えが途中から壊れていたため、2025年01月03日 "
                                         "09時%1分までの変更しか復元できません。")
                              .arg(3 + damaged, 2, 10, QLatin1Char('0')) +
                          NL + QStringLiteral("壊れた控えは、") + aside +
                          QStringLiteral("に残してあります。") + NL +
                          QStringLiteral("このログを復元しますか？"))
                << what;
            // The posts before the damaged one, damaged - 1 of them. Those behind it are whole but
            // are left out, because their positions count on the missing edit.
            QString upTo = kSampleHeader + NL;
            for (int i = 0; i < damaged - 1; ++i)
                upTo += postAtMinute(i);
            EXPECT_EQ(log(), upTo) << what;
            // Put aside although the restore was accepted: the posts after the damage exist
            // nowhere else.
            EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), bytes) << what << ": kept as it was";
            EXPECT_EQ(replayJournal(dir.read(kJournal)).text, upTo) << what << ": this run's journal";
            run.reset();
        }
    }
}

TEST_F(RecoveryAcrossRuns, ADamagedJournalDeclinedIsKeptAndSaidSo) {
    killedRunPostingAtMinutes(3);
    QByteArray bytes = dir.read(kJournal);
    // One byte short is enough to lose the whole record, so of the posts at 09:05, 09:06 and 09:07
    // the first two remain and the prompt says 09時06分.
    bytes.chop(1); // the last post's record torn
    dir.write(kJournal, bytes);
    dialogs.pick(1);
    start();
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(
        QStringLiteral("2025年01月03日 09時06分までの変更しか復元できません。") + NL +
        QStringLiteral("壊れた控えは、") + aside));
    EXPECT_EQ(dialogs.messages()[1],
              QStringLiteral("復元しなかったログは、") + aside + QStringLiteral("に残してあります。"));
    // What is kept is the damaged file itself, byte for byte, and not a new journal of the part
    // that could be read.
    EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), bytes);
    EXPECT_EQ(log(), kSampleHeader + NL);
}

TEST_F(RecoveryAcrossRuns, ADamagedJournalOfAnEarlierVersionSaysWhenItWasLastWritten) {
    const QString logPath = dir.appDir() + "log/20250103.txt";
    // These edits are built without a time. The first goes in at 3, behind "a\r\n", the second at
    // 6; the second is cut two bytes short, so the text ends after "b".
    const QByteArray old = QByteArray(journal::kMagic, journal::kMagicSize) +
                           journal::beginRecord(1, "20250103", logPath) + journal::snapshotRecord(u"a\r\n") +
                           journal::editRecord(3, 0, u"b\r\n") +
                           journal::editRecord(6, 0, u"c\r\n").chopped(2);
    dir.write(kJournal, old);
    {
        QFile f(dir.file(kJournal));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The records give no time, so the prompt must fall back on when the file was last
        // written. It is set last, since writing the file would replace it, and the file must be
        // open for the call. The 30 seconds are dropped in the prompt.
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2025, 1, 2), QTime(22, 10, 30)),
                                  QFileDevice::FileModificationTime));
    }
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(
        QStringLiteral("ログの控えが途中から壊れていたため、途中までの変更しか復元できません（控えの最後の書"
                       "き込み：2025年01月02日 22時10分）。")))
        << dialogs.shown[0].prompt.toStdString();
    EXPECT_EQ(log(), "a\r\nb\r\n");
}

TEST_F(RecoveryAcrossRuns, AfterDamageAWholeSnapshotLaterGivesBackTheLastChange) {
    killedRunPostingAtMinutes(2);
    QByteArray bytes = dir.read(kJournal);
    const QList<qsizetype> edits = recordsOfType(bytes, journal::RecordType::Edit);
    // Damages the first of two edits, so the second cannot be applied either and the edits alone
    // would give back no post.
    bytes[edits[0] + 20] = char(bytes[edits[0] + 20] ^ 1);
    // Holds a line that no edit contains, so finding it in the view proves that the text came from
    // the later snapshot.
    const QString last =
        kSampleHeader + NL + postAtMinute(0) + postAtMinute(1) + QStringLiteral("手で書いた行") + NL;
    bytes += journal::snapshotRecord(last);
    dir.write(kJournal, bytes);
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_TRUE(dialogs.shown[0].prompt.contains(
        QStringLiteral("ログの控えの一部が壊れていましたが、最後の変更まで復元できます。") + NL +
        QStringLiteral("壊れた控えは、") + dir.appDir() + "parlevo-recovery-20250103.journal"));
    EXPECT_EQ(log(), last);
    // The text is complete this time, yet the damaged journal is still kept as it was.
    EXPECT_EQ(dir.read("parlevo-recovery-20250103.journal"), bytes);
}

// Post and close; start, post, kill; a line added to today's log by hand; start again.
TEST_F(RecoveryAcrossRuns, TodaysLogChangedSinceTheKilledRunReadItIsNotReplacedUnasked) {
    const QString logPath = dir.appDir() + "log/20250103.txt";
    const QString one = kSampleHeader + NL + line(QStringLiteral("一"));
    const QString byHand = one + QStringLiteral("手で足した行") + NL;
    const QString restored = one + line(QStringLiteral("二"));
    const QString aside = dir.appDir() + "parlevo-recovery-20250103.journal";
    // The view is what the start shows, logAtClose what the next close leaves in today's file,
    // beside the content of the "-2" file, and said the message that follows the questions, if
    // there is one.
    const struct {
        int pick; // 上書きする, 両方残す, キャンセル, closed
        QString view, logAtClose, beside, said;
    } cases[] = {
        {0, restored, restored, {}, {}},
        {1, byHand, byHand, restored,
         QStringLiteral("ログを") + dir.appDir() + "log/20250103-2.txt" + QStringLiteral("に保存しました。")},
        {2,
         byHand,
         byHand,
         {},
         QStringLiteral("復元しなかったログは、") + aside + QStringLiteral("に残してあります。")},
        {-1,
         byHand,
         byHand,
         {},
         QStringLiteral("復元しなかったログは、") + aside + QStringLiteral("に残してあります。")},
    };
    for (const auto& c : cases) {
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        QFile::remove(dir.file("log/20250103-2.txt"));
        QFile::remove(dir.file(todayLogPath()));
        start();
        post(QStringLiteral("一"));
        // This close writes the first post to today's log. The next run reads that file at its
        // start, posts again and is killed, so its journal knows the file as it was before the
        // line added by hand.
        ASSERT_FALSE(run->close());
        killedRunPosting({QStringLiteral("二")});
        {
            // Appended as CP932, the encoding of the log files, so the new line reads back as
            // text.
            QFile f(dir.file(todayLogPath()));
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(toCp932(QStringLiteral("手で足した行") + NL));
        }
        // Two answers in the order of the questions: yes to the restore, then what to do with the
        // changed file.
        dialogs.pick(0);
        dialogs.pick(c.pick);
        start();
        // Overwriting needs no word afterwards. Keeping both says where the text went, and a
        // cancel says where the journal is, which makes a third box.
        ASSERT_EQ(dialogs.shown.size(), c.said.isEmpty() ? 2 : 3) << c.pick;
        EXPECT_EQ(
            dialogs.shown[1].prompt,
            logPath + QStringLiteral("は、前回の起動で読み込んだ後に変更されています。") + NL +
                QStringLiteral("上書きする：復元したログを表示し、終了時にそのファイルを置き換えます。") +
                NL + QStringLiteral("両方残す：復元したログを") + dir.appDir() + "log/20250103-2.txt" +
                QStringLiteral("に保存し、そのファイルを表示します。") + NL +
                QStringLiteral("キャンセル：復元せず、ログの控えを残します。"))
            << c.pick;
        EXPECT_EQ(dialogs.shown[1].captions, (QStringList{"上書きする", "両方残す", "キャンセル"}));
        // Enter takes the answer that loses neither text, and Escape the one that changes nothing.
        EXPECT_EQ(dialogs.shown[1].enterCaption(), QStringLiteral("両方残す"));
        EXPECT_EQ(dialogs.shown[1].escapeCaption(), QStringLiteral("キャンセル"));
        if (!c.said.isEmpty()) {
            EXPECT_EQ(dialogs.shown[2].prompt, c.said) << c.pick;
        }
        EXPECT_EQ(log(), c.view) << c.pick;
        // Reading a file that is not there gives no bytes, so this also checks that no second file
        // was made.
        EXPECT_EQ(dir.read("log/20250103-2.txt"), c.beside.isEmpty() ? QByteArray() : toCp932(c.beside))
            << c.pick;
        // The old journal stays only where its text was not restored. With the first two answers
        // the text is in the view or in the second file.
        EXPECT_EQ(dir.exists("parlevo-recovery-20250103.journal"), c.pick >= 2 || c.pick < 0) << c.pick;
        dialogs.clear();
        // The question was settled at the start and the close must not ask it again. With the
        // first answer this is the moment at which the hand-written line is replaced.
        ASSERT_FALSE(run->close()) << c.pick;
        EXPECT_EQ(dir.read(todayLogPath()), toCp932(c.logAtClose)) << c.pick;
        EXPECT_TRUE(dialogs.shown.isEmpty()) << c.pick;
    }
}

TEST_F(RecoveryAcrossRuns, ALogFileAsTheKilledRunReadItIsReplacedWithoutAQuestion) {
    // Read at the killed run's start, unchanged since: today's into the view, another day's written.
    for (bool anotherDay : {false, true}) {
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        QFile::remove(dir.file("log/20250102.txt"));
        QFile::remove(dir.file(todayLogPath()));
        // The day of the first two runs. Starting the last run on the 3rd then makes a journal of
        // the 2nd another day's journal, as if midnight had passed in between.
        clock.time = QDateTime(QDate(2025, 1, 2), QTime(9, 5, 7));
        if (!anotherDay)
            clock.time = QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7));
        start();
        post(QStringLiteral("一"));
        ASSERT_FALSE(run->close());
        // Taken between the two runs, this is exactly what the second one reads at its start.
        const QByteArray read = dir.read(anotherDay ? "log/20250102.txt" : todayLogPath());
        killedRunPosting({QStringLiteral("二")});
        // The digest in the journal is what lets the next start recognise the file as unchanged.
        // Without it or with another one, the overwrite question would have to come up.
        EXPECT_EQ(replayJournal(dir.read(kJournal)).logRead, digestOf(read))
            << "the journal says what was read";
        clock.time = QDateTime(QDate(2025, 1, 3), QTime(9, 5, 7));
        dialogs.pick(0);
        start();
        // The second box for another day is the message that the log was saved, not a question:
        // that file is replaced at once, while today's waits for the close.
        ASSERT_EQ(dialogs.shown.size(), anotherDay ? 2 : 1) << anotherDay;
        EXPECT_EQ(dialogs.shown[0].captions, (QStringList{"はい", "いいえ"}));
        if (anotherDay) {
            EXPECT_EQ(dialogs.shown[1].prompt, QStringLiteral("ログを") + dir.appDir() + "log/20250102.txt" +
                                                   QStringLiteral("に保存しました。"));
            EXPECT_TRUE(fromCp932(dir.read("log/20250102.txt"))
                            .endsWith(QStringLiteral("二(01/02 木 09:05:07)") + NL));
            // The restored text belongs to the day before, so today's view starts as a new log.
            EXPECT_EQ(log(), kSampleHeader + NL);
        } else {
            EXPECT_TRUE(log().endsWith(QStringLiteral("二(01/03 金 09:05:07)") + NL));
        }
        run.reset();
    }
}

// A journal written before the run recorded what it read: only a file its text goes on from is
// taken as the one that run read.
TEST_F(RecoveryAcrossRuns, AnOlderJournalAsksWhenTheFileIsNotTheStartOfItsText) {
    for (bool continues : {true, false}) {
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        // The journal below begins with "morning\r\n". The first file is exactly that start, the
        // second is something else.
        dir.write(todayLogPath(), continues ? "morning\r\n" : "rewritten\r\n");
        {
            RecoveryJournal j;
            // Started without saying what was read, so the next start has no digest and must
            // compare the file with the text.
            ASSERT_EQ(j.start(recoveryJournalPath(dir.appDir()), 1, "20250103",
                              dir.appDir() + "log/20250103.txt", u"morning\r\n"),
                      0);
            // Position 9 is the end of "morning\r\n", seven letters and the line break.
            ASSERT_EQ(j.recordEdit(9, 0, u"noon\r\n"), 0);
            j.keep();
        }
        dialogs.clear();
        dialogs.pick(0);
        if (!continues)
            dialogs.pick(0); // 上書きする
        start();
        // The second question appears only for the rewritten file. Both cases end with the
        // journal's text, because that question is answered with overwrite.
        ASSERT_EQ(dialogs.shown.size(), continues ? 1 : 2) << continues;
        EXPECT_EQ(log(), "morning\r\nnoon\r\n") << continues;
        run.reset();
    }
}

// How the last run ended is said as it was: a close that could not write the log, a deleted log.
TEST_F(RecoveryAcrossRuns, TheQuestionSaysHowTheLastRunEnded) {
    const struct {
        const char* what;
        bool deleted;
        QString first;
    } cases[] = {
        {"refused, answered yes", false,
         QStringLiteral(
             "前回は、ログファイルに書き込みが出来ないまま終了したため、ログが保存されていません。")},
        {"deleted, closed by a signal", true,
         QStringLiteral("前回は、ログファイルが削除されたまま終了したため、ログが保存されていません。")},
    };
    for (const auto& c : cases) {
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        QFile::remove(dir.file(todayLogPath()));
        start();
        post(QStringLiteral("一"));
        if (c.deleted) {
            // The flag is set directly and no file is removed. With the orderly end the close may
            // not ask, so it ends without writing the log and marks the journal as kept for a
            // deleted log.
            run->state.LogDeleted = true;
            run->orderlyEnd = true; // closed by a signal: nothing is asked
            EXPECT_FALSE(run->close()) << c.what;
        } else {
            const QString path = dir.file(todayLogPath());
            // Lives only in this block: the refusal must be gone before the next start. Nothing
            // but the log's path is refused, so the journal can still record how the run ended.
            ScopedFileFault fault([&](FileOp op, const QString& p) {
                return op == FileOp::OpenWrite && p == path ? FileError::PermissionDenied : 0;
            });
            dialogs.answer(Answer::Yes);
            ASSERT_FALSE(run->close()) << c.what;
        }
        run.reset();
        dialogs.clear();
        dialogs.pick(0);
        start();
        ASSERT_EQ(dialogs.shown.size(), 1) << c.what;
        // Just the first line depends on how the run ended; the path and the last question are
        // those of a killed run.
        EXPECT_EQ(dialogs.shown[0].prompt, c.first + NL + dir.appDir() + "log/20250103.txt" + NL +
                                               QStringLiteral("このログを復元しますか？"))
            << c.what;
        EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("一"))) << c.what;
        run.reset();
    }
}

// The journal removed, renamed away or replaced while the run goes on (a user tidying up, a sync
// tool): the next change, or a quiet moment, puts the whole text back at its place, so a kill
// after it loses no post.
TEST_F(RecoveryAcrossRuns, AJournalGoneFromItsPlaceMidRunStillRestoresEveryPostAfterAKill) {
    // The actions below work on the file behind the back of a run that still has its journal open.
    const QString journalPath = dir.file(kJournal);
    const struct {
        const char* what;
        std::function<void()> act;
        bool postAfter; // false: nothing is posted after it, the watch alone sees it
    } cases[] = {
        {"removed", [&] { ASSERT_TRUE(QFile::remove(journalPath)); }, true},
        {"renamed away", [&] { ASSERT_TRUE(QFile::rename(journalPath, journalPath + ".bak")); }, true},
        {"replaced by the run's first file",
         [&] {
             // std::rename replaces a file that is already there, which QFile::rename refuses to
             // do.
             ASSERT_EQ(std::rename(QFile::encodeName(journalPath + ".first").constData(),
                                   QFile::encodeName(journalPath).constData()),
                       0);
         },
         true},
        {"removed, nothing posted after", [&] { ASSERT_TRUE(QFile::remove(journalPath)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wide pattern also removes the ".bak" and ".first" files that earlier cases left.
        for (const QString& f : QDir(dir.path()).entryList({"parlevo-recovery*"}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.file(f));
        QFile::remove(dir.file(todayLogPath()));
        dialogs.clear();
        start();
        post(QStringLiteral("alpha"));
        // Copied after the first post, so in the replacing case a journal with good content stands
        // at the usual place but is not the file the run writes to. Looking only for the path
        // would miss that.
        ASSERT_TRUE(QFile::copy(journalPath, journalPath + ".first"));
        c.act();
        if (c.postAfter) {
            post(QStringLiteral("beta"));
            post(QStringLiteral("gamma"));
        } else {
            // With no post to follow, this timer alone can notice the loss. Its interval is
            // checked before start(0), which sets it to 0.
            QTimer* watch = run->feed->findChild<QTimer*>(QStringLiteral("journalWatch"));
            ASSERT_NE(watch, nullptr);
            EXPECT_TRUE(watch->isActive());
            EXPECT_EQ(watch->interval(), 2000);
            watch->start(0); // its time comes
            settle();
        }
        // The whole text is written back outside the posting itself. Killing the run before this
        // is done would test a half-made journal.
        run->feed->journal().waitForSnapshot();
        const QString posted = log();
        EXPECT_TRUE(dialogs.shown.isEmpty()) << "nothing to say: the journal is back";
        run.reset(); // killed
        dialogs.clear();
        dialogs.pick(0);
        start();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].prompt, question(dir.appDir() + "log/20250103.txt", true));
        EXPECT_EQ(log(), posted);
        // The comparison with the saved text could pass on two equally short logs; this makes sure
        // that the last post is among it.
        EXPECT_TRUE(log().endsWith(line(c.postAfter ? QStringLiteral("gamma") : QStringLiteral("alpha"))));
        run.reset();
    }
}

// A restore whose new journal cannot be written (a full disk): the old one stays, so the text is
// safe, and the window says so at once, as a post would, before any change.
TEST_F(RecoveryAcrossRuns, ARestoreWhoseJournalCannotBeWrittenSaysSoAtOnce) {
    // A short text and a long one, so that a small and a large first snapshot both meet the
    // refusal.
    for (qsizetype length : {qsizetype(10), qsizetype(70000)}) {
        SCOPED_TRACE(length);
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        const QString words = QString(length, QLatin1Char('w'));
        killedRunPosting({words});
        const QByteArray old = dir.read(kJournal);
        const QString journalPath = dir.file(kJournal);
        // Refuses the writing but not the opening, so the old journal can be read for the restore.
        // Beginning the new one must not empty the old file before its own text is on the disk.
        ScopedFileFault full([&](FileOp op, const QString& p) {
            return op == FileOp::Write && p == journalPath ? FileError::DiskFull : 0;
        });
        dialogs.pick(0);
        start();
        // The warning waits for the event loop, so it is not yet shown when start() returns.
        settle();
        EXPECT_EQ(log(), kSampleHeader + NL + line(words));
        ASSERT_EQ(dialogs.shown.size(), 2);
        EXPECT_EQ(dialogs.messages()[1], journalWarning(FileError::DiskFull));
        // Until the new journal is whole, the old one is the only copy of the text on the disk.
        EXPECT_EQ(dir.read(kJournal), old) << "the old journal stays as it was";
        EXPECT_TRUE(run->feed->journal().failed());
        // The run goes before the fault does, so its journal cannot try again with the refusal
        // lifted.
        run.reset();
        dialogs.clear();
    }
}

// ulimit -f: a post the journal cannot take (told), then a close whose log cannot be written
// answered はい (told again). The next start says the run ended with the log unwritten, and how
// far the journal goes, never that the run crashed.
TEST_F(RecoveryAcrossRuns, ACloseUnderAFileSizeLimitAnsweredYesIsSaidAsSuchAtTheNextStart) {
    start();
    post(QStringLiteral("一"));
    const qint64 journalSize = QFileInfo(dir.file(kJournal)).size();
    {
        // The limit holds for any file the process writes. The post of 3,000 characters takes
        // 6,000 bytes in CP932, so it stops the journal first and later the log file that the
        // close writes.
        const FileSizeLimit limit(rlim_t(journalSize + 1000)); // settings fit, the long post does not
        ASSERT_TRUE(limit.set());
        post(QString(3000, QChar(u'長')));
        // Lets the journal's warning appear before the close asks its own question; the order of
        // the two messages is checked below.
        settle();
        dialogs.answer(Answer::Yes); // ファイルに書き込みが出来ません。終了しますか？
        ASSERT_FALSE(run->close());
    }
    EXPECT_EQ(dialogs.messages(),
              (QStringList{journalWarning(FileError::DeviceIO),
                           QStringLiteral("ファイルに書き込みが出来ません。終了しますか？")}));
    run.reset();
    dialogs.clear();
    dialogs.pick(0);
    start();
    ASSERT_EQ(dialogs.shown.size(), 1);
    // Two things are said: the log was refused at the close, and the journal had stopped earlier.
    // 09時05分 is the time of the short post, the last change it took.
    EXPECT_EQ(dialogs.shown[0].prompt,
              QStringLiteral(
                  "前回は、ログファイルに書き込みが出来ないまま終了したため、ログが保存されていません。") +
                  NL + dir.appDir() + "log/20250103.txt" + NL +
                  QStringLiteral("ログの控えに書き込みが出来なくなったため、2025年01月03日 "
                                 "09時05分までの変更しか復元できません。") +
                  NL + QStringLiteral("このログを復元しますか？"));
    // The long post reached neither the journal nor the log file, so it is missing here.
    EXPECT_EQ(log(), kSampleHeader + NL + line(QStringLiteral("一")));
    EXPECT_EQ(journals(), QStringList{kJournal}) << "nothing damaged to keep aside";
}

/** Every file under a folder, with its bytes. */
std::map<QString, QByteArray> filesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    // A folder that was moved away counts as holding no files. Without this check the iterator
    // would throw on the missing path.
    if (!QFileInfo::exists(folder))
        return files;
    for (const auto& e :
         std::filesystem::recursive_directory_iterator(QFile::encodeName(folder).toStdString())) {
        if (!e.is_regular_file())
            continue;
        QFile f(QString::fromStdString(e.path().string()));
        if (f.open(QIODevice::ReadOnly))
            files[f.fileName()] = f.readAll();
    }
    return files;
}

// The application folder renamed, or copied and the copy started: the journal names the log in
// the folder as it was, and the restore goes into the running folder's log, today's into the
// view, another day's into that day's file there; nothing outside it is written.
TEST_F(RecoveryAcrossRuns, AMovedOrCopiedFolderRestoresIntoTheRunningFolder) {
    for (bool copied : {false, true}) {
        for (bool anotherDay : {false, true}) {
            const std::string what =
                std::string(copied ? "copied" : "moved") + (anotherDay ? ", another day" : "");
            // Each round has its own root, declared before the runs and so destroyed after them:
            // their files are closed before the folder is deleted.
            QTemporaryDir root;
            const QString first = root.path() + "/x1/app";
            const QString second = root.path() + (copied ? "/x1/flip" : "/x1/app2");
            ASSERT_TRUE(QDir().mkpath(first));
            const QDate killedOn(2025, 1, anotherDay ? 2 : 3);
            const QString name = killedOn.toString(QStringLiteral("yyyyMMdd")) + ".txt";
            clock.time = QDateTime(killedOn, QTime(9, 5, 7));
            QString restored;
            {
                // Built directly and not with start(), because the run needs a folder other than
                // the fixture's. Leaving the block without a close is the kill.
                SessionRun killed(first, dialogs, clock);
                killed.start();
                killed.log.append(QStringLiteral("大翔 > 一") + NL);
                killed.log.append(QStringLiteral("大翔 > 二") + NL);
                restored = killed.log.text();
            } // killed
            ASSERT_TRUE(dialogs.shown.isEmpty()) << what;
            // With an error code the copy and the rename report a failure here and do not throw.
            std::error_code failed;
            if (copied)
                std::filesystem::copy(QFile::encodeName(first).toStdString(),
                                      QFile::encodeName(second).toStdString(),
                                      std::filesystem::copy_options::recursive, failed);
            else
                std::filesystem::rename(QFile::encodeName(first).toStdString(),
                                        QFile::encodeName(second).toStdString(), failed);
            ASSERT_FALSE(failed) << what << failed.message();
            // Taken after the copy or the move. For a copy these are the files of the first folder
            // with their bytes, for a move nothing, and either must be the same at the end.
            const auto original = filesUnder(root.path() + "/x1/app");

            clock.time = QDateTime(QDate(2025, 1, 3), QTime(10, 0));
            dialogs.pick(0);
            SessionRun next(second, dialogs, clock);
            next.start();
            // The journal still names the log under the first folder. The prompt must already show
            // the path in the running one, since that is where the text will go.
            const QString logPath = second + "/log/" + name;
            ASSERT_GE(dialogs.shown.size(), 1) << what;
            EXPECT_EQ(dialogs.shown[0].prompt, question(logPath, !anotherDay)) << what;
            if (anotherDay) {
                ASSERT_EQ(dialogs.shown.size(), 2) << what;
                EXPECT_EQ(dialogs.messages()[1],
                          QStringLiteral("ログを") + logPath + QStringLiteral("に保存しました。"))
                    << what;
                QFile f(logPath);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
                EXPECT_EQ(fromCp932(f.readAll()), restored) << what;
            } else {
                EXPECT_EQ(dialogs.shown.size(), 1) << what;
                EXPECT_EQ(next.log.text(), restored) << what;
                // Today's text reaches the file only with this close, so the file is read after
                // it.
                ASSERT_FALSE(next.close()) << what;
                QFile f(logPath);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << what;
                EXPECT_EQ(fromCp932(f.readAll()), restored) << what;
            }
            EXPECT_EQ(filesUnder(root.path() + "/x1/app"), original) << what << ": nothing written outside";
            // The old folder must not come back either, not even empty, which the file list alone
            // would not show.
            if (!copied) {
                EXPECT_FALSE(QFileInfo::exists(first)) << what;
            }
            dialogs.clear();
        }
    }
}

// A journal whose log is in no log folder of an application folder: written only as the question
// names it, and a file there is never replaced unasked, though it is the one the run read.
TEST_F(RecoveryAcrossRuns, ALogOutsideTheRunningFolderIsNeverReplacedUnasked) {
    QTemporaryDir elsewhere;
    // The parent folder is called notes, so the path cannot be carried over into the running
    // folder's log folder and stays as the journal names it.
    const QString outside = elsewhere.path() + "/notes/20250102.txt";
    ASSERT_TRUE(QDir().mkpath(elsewhere.path() + "/notes"));
    const QByteArray there = "left as it is\r\n";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(there);
    }
    // Both answers mean leave it alone, and both must end in the same way.
    for (int pick : {2, -1}) { // キャンセル, the close box
        for (const QString& f : journals())
            QFile::remove(dir.file(f));
        {
            RecoveryJournal j;
            // The digest matches the file on the disk, which for a log in the running folder would
            // allow replacing it without a question. Here the question must come all the same. It
            // is handed over before start(), so that it is part of the journal from the beginning.
            j.setRunRecords(journal::logReadRecord(outside, digestOf(there)));
            ASSERT_EQ(j.start(dir.file(kJournal), 1, "20250102", outside, u"left as it is\r\n"), 0);
            // Position 15 is the end of "left as it is\r\n", 13 characters and the line break.
            ASSERT_EQ(j.recordEdit(15, 0, u"more\r\n"), 0);
            j.keep();
        }
        dialogs.clear();
        dialogs.pick(0);
        dialogs.pick(pick);
        start();
        // The restore question, the one about the existing file, and the message that follows a
        // cancel.
        ASSERT_EQ(dialogs.shown.size(), 3) << pick;
        EXPECT_EQ(dialogs.shown[0].prompt, question(outside, false)) << pick;
        EXPECT_TRUE(
            dialogs.shown[1].prompt.startsWith(outside + QStringLiteral("には、すでにファイルがあります。")))
            << pick;
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), there) << pick;
        // Named after the day in the journal and not after the day of the start. The text was not
        // restored, so this file still has to hold it.
        EXPECT_TRUE(dir.exists("parlevo-recovery-20250102.journal")) << pick;
        run.reset();
    }
}

} // namespace
