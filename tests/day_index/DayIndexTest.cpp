/*
 * Compares two ways of searching day logs, reading the files directly and going through the SQLite
 * index, and requires the same hits from both. The fixture writes CP932 day files into a temporary
 * folder, builds the index with DayIndexer, and runs one query through a FileDaySource and an
 * IndexedSource. The plain scan is the reference, and the number of days read from files shows
 * whether the index was really used. The tests then change, delete, damage or lock files between
 * runs. Two further tests need no fixture: one checks the folding and grams the index rests on,
 * the other where the index file is placed.
 */
#include "core/Cp932.h"
#include "day_index/DayIndexer.h"
#include "day_index/IndexFold.h"
#include "day_index/IndexStore.h"
#include "day_index/IndexedSource.h"
#include "formats/DayLogs.h"
#include "search/DaySearch.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

using namespace parlevo;
using namespace parlevo::test;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

const QString NL = QStringLiteral("\r\n");
const QStringList kTemplates{QStringLiteral("【チャット %T ルーム - %Y/%M/%D(%W)】")};

/** What a search said, in order. */
struct Said {
    std::vector<DayHit> hits;
    qsizetype total = -1;
    int fromFiles = -1;
    // fromFiles is left out on purpose: a scan and an indexed search must give equal answers while
    // reading from different places.
    bool operator==(const Said& o) const {
        if (hits.size() != o.hits.size() || total != o.total)
            return false;
        for (size_t i = 0; i < hits.size(); ++i)
            if (hits[i].day != o.hits[i].day || hits[i].line != o.hits[i].line ||
                hits[i].match != o.hits[i].match || hits[i].context != o.hits[i].context)
                return false;
        return true;
    }
};

std::string shown(const Said& s) {
    QString out = QString::number(s.total) + u(" hits:");
    for (const DayHit& h : s.hits)
        out += QStringLiteral(" %1:%2:%3+%4 %5;")
                   .arg(h.day)
                   .arg(h.line)
                   .arg(h.match.start)
                   .arg(h.match.length)
                   .arg(h.context);
    return out.toStdString();
}

// Turns the signal-driven search into a plain call. The handlers are connected before start() so
// no early signal is missed, and the event loop runs until finished arrives. After 30 seconds
// without it the test fails and total is still -1.
Said run(const QList<SearchDay>& days, const DayQuery& query, std::shared_ptr<DaySource> source) {
    DaySearch search;
    Said said;
    // Hits may arrive in several batches, so each batch is appended; operator== then compares them
    // in order of arrival.
    QObject::connect(&search, &DaySearch::found, [&](const QList<DayHit>& h, qsizetype) {
        said.hits.insert(said.hits.end(), h.begin(), h.end());
    });
    // Each report overwrites the one before, which leaves the last count of days read from files.
    QObject::connect(&search, &DaySearch::progress, [&](int, int, int files) { said.fromFiles = files; });
    bool done = false;
    QObject::connect(&search, &DaySearch::finished, [&](qsizetype total, bool) {
        said.total = total;
        done = true;
    });
    search.start(days, query, std::move(source));
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
    return said;
}

// The member order matters: log and indexPath are initialised from dir, so dir has to be declared
// first.
struct DayIndex : ::testing::Test {
    TempAppDir dir;
    QString log = dir.file(QStringLiteral("log/"));
    QString indexPath = dir.file(QStringLiteral("cache/Parlevo/days.sqlite"));

    void SetUp() override { QDir().mkpath(log); }
    void write(const QString& name, const QByteArray& bytes) const {
        dir.write(QStringLiteral("log/") + name, bytes);
    }
    void write(const QString& name, const QString& text) const { write(name, toCp932(text)); }

    QList<DayLogEntry> entries() const { return listDayLogs(log); }
    // DayHit::day is a position in this list. The list is read from the folder on each call, so a
    // hit can be looked up here only while the folder stays as it was during the search.
    QList<SearchDay> days() const {
        QList<SearchDay> out;
        for (const DayLogEntry& e : entries())
            out.append({e.path, std::nullopt, isHtmlExtension(e.name.extension), e.stat.size});
        return out;
    }
    // Brings the index up to date with the folder as it is now, using a new DayIndexer each time
    // so that nothing carries over in memory between updates. Returns what finished reported, or
    // false if it does not come within a minute.
    bool index() const {
        DayIndexer indexer(indexPath);
        QList<DayFile> files;
        for (const DayLogEntry& e : entries())
            files.append({e.path, e.fileName, e.stat, isHtmlExtension(e.name.extension)});
        bool ok = false;
        bool done = false;
        QObject::connect(&indexer, &DayIndexer::finished, [&](bool r) {
            ok = r;
            done = true;
        });
        indexer.update(files);
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 60000));
        return ok;
    }
    // The reference answer: each day is read from its log file, and the index plays no part.
    Said scan(const DayQuery& q) const {
        return run(days(), q, std::make_shared<FileDaySource>([](const QString& path) {
                       DayLogText t = readDayLog(path);
                       return DayRead{t.error, std::move(t.text), DayRead::File, false};
                   }));
    }
    // A new source is made per query, so each search meets the index file in its present state,
    // including one damaged or deleted just before.
    Said indexed(const DayQuery& q) const {
        return run(days(), q, std::make_shared<IndexedSource>(indexPath, kTemplates));
    }

    /** Every query of the table gives the same from the index as from a scan; fromFiles as said. */
    void expectAgreement(int fromFiles, const char* when) const {
        SCOPED_TRACE(when);
        // The words cover width and kana variants, voiced marks alone and joined, markup, the
        // replacement character U+FFFD, words too short to have a gram, and zzz, which none of the
        // days contains.
        static const char* const words[] = {"ねこ",   "ネコ", "ｶﾀｶﾅ",         "かたかな", "abc",
                                            "ＡＢＣ", "が",   "ｶﾞｯｺｳ",        "猫",       "大翔 > おや",
                                            "<b>",    "gt",   "朝〜夜",       "x",        "合言葉",
                                            "夜明け", "ﾞ",    "\xef\xbf\xbd", "ab",       "zzz"};
        for (Folding folding : {Folding::WidthAndKana, Folding::CaseOnly}) {
            for (const char* w : words) {
                SCOPED_TRACE(w);
                const DayQuery q{{u(w)}, folding, {}};
                const Said a = scan(q);
                const Said b = indexed(q);
                EXPECT_TRUE(a == b) << "scan " << shown(a) << "\nindex " << shown(b);
                // This is an upper bound, and a negative value switches it off. Where the exact
                // count matters, the callers check it with a query of their own.
                if (fromFiles >= 0) {
                    EXPECT_LE(b.fromFiles, fromFiles);
                }
            }
        }
        // Several words in one line; a room.
        const DayQuery both{{u("ねこ"), u("犬")}, Folding::WidthAndKana, {}};
        EXPECT_TRUE(scan(both) == indexed(both));
        // A one-character word has no gram to look up, so this query also tries the room limit
        // without that help. 散歩 stands in the heading of 20240102 and 20240105, the two days
        // accepted below.
        const DayQuery room{{u("ね")}, Folding::WidthAndKana, u("散歩")};
        const Said r = indexed(room);
        for (const DayHit& h : r.hits)
            EXPECT_TRUE(days()[h.day].path.endsWith(u("20240102.txt")) ||
                        days()[h.day].path.endsWith(u("20240105.txt")))
                << days()[h.day].path.toStdString();
    }

    // Five days, each with its own difficulty: mixed widths, a word split over two lines, HTML
    // with entities, bytes that do not decode, and a second form of the wave in 朝～夜.
    void writeDays() const {
        auto head = [](const char* title, const char* date) {
            return u("【チャット ") + u(title) + u(" ルーム - ") + u(date) + u("】") + NL;
        };
        write(u("20240101.txt"),
              head("雑談", "2024/01/01(月)") + u("大翔 > ねこ と 犬") + NL + u("葵 > ﾈｺ ｶﾀｶﾅ ＡＢＣ") + NL);
        write(u("20240102.txt"),
              head("散歩", "2024/01/02(火)") + u("陽菜 > カタカナ abc が ｶﾞ") + NL + u("ね\r\nこ") + NL);
        write(u("20240103.html"), head("網", "2024/01/03(水)") + u("<p><b>大翔</b> &gt; おやすみ ねこ</p>") +
                                      NL + u("<p>葵 &gt; 朝〜夜 がっこう x</p>") + NL);
        // Bytes that are not CP932 among the words.
        write(u("20240104.txt"), toCp932(head("壊", "2024/01/04(木)")) + QByteArray("\x80\xa0\xfd ab ") +
                                     toCp932(u("ネコ\xef\xbd\x9e x")) + QByteArray("\r\n\xff\xfe\r\n"));
        write(u("20240105.txt"), head("散歩", "2024/01/05(金)") + u("合言葉は夜明け 朝～夜 ｶﾞｯｺｳ") + NL);
    }
};

TEST_F(DayIndex, AgreesWithAScanAsDaysChangeComeAndGo) {
    writeDays();
    expectAgreement(-1, "no index yet: every day from its file");
    // Without an index, each of the five days has to come from its file.
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 5);
    ASSERT_TRUE(index());
    expectAgreement(0, "indexed");
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 0);

    // Changed (other bytes, same size; then longer), added, removed after indexing: not indexed
    // yet, so read from their files, and said.
    QByteArray second = dir.read(u("log/20240102.txt"));
    // Both words are four double-byte characters, eight bytes in CP932, so the file size stays the
    // same and cannot reveal the change.
    second.replace(toCp932(u("カタカナ")), toCp932(u("ネコネコ")));
    write(u("20240102.txt"), second);
    write(u("20240101.txt"), dir.read(u("log/20240101.txt")) + toCp932(u("新しい行 ねこ") + NL));
    write(u("20240106.html"), u("<p>増えた ねこ &amp; abc</p>") + NL);
    QFile::remove(log + u("20240105.txt"));
    // Three days are read from files: the two rewritten ones and the added one. The removed day is
    // no longer in the listing, so it must give no hits, even though the index was built while it
    // existed.
    expectAgreement(3, "changed, added, removed, not indexed again");
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 3);
    ASSERT_TRUE(index());
    expectAgreement(0, "indexed again");
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 0);

    // A day whose time changed but not its bytes stays: read from the index after the update.
    const QString first = log + u("20240101.txt");
    // ReadWrite opens the file without truncating it, so only the time changes and the bytes stay.
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    // The stored time no longer fits the file, so this day is read from disk until the next update
    // has looked at it.
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 1);
    ASSERT_TRUE(index());
    EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 0);
}

TEST_F(DayIndex, ADeletedOrDamagedIndexIsMadeAnewAndTheAnswerStaysRight) {
    writeDays();
    ASSERT_TRUE(index());
    // With the index gone, searches must still answer, now from the files.
    IndexStore::remove(indexPath);
    expectAgreement(-1, "deleted: the files");
    ASSERT_TRUE(index());
    expectAgreement(0, "made anew");

    struct Damage {
        const char* what;
        std::function<void()> harm;
    } damages[] = {{"garbage over its start",
                    [&] {
                        // The overwrite happens in place and covers the start of the file, where
                        // SQLite keeps its header, so the file is no longer recognisable as a
                        // database.
                        QFile db(indexPath);
                        ASSERT_TRUE(db.open(QIODevice::ReadWrite));
                        db.write(QByteArray(4096, 'x'));
                    }},
                   {"cut short",
                    [&] {
                        QFile db(indexPath);
                        // Here the header survives, but pages it counts on are missing, so the
                        // damage may show only once the data is read.
                        ASSERT_TRUE(db.resize(db.size() / 3));
                    }},
                   {"another version", [&] {
                        sqlite3* db = nullptr;
                        ASSERT_EQ(sqlite3_open(QFile::encodeName(indexPath).constData(), &db), SQLITE_OK);
                        // The database stays well formed and readable; just its version number
                        // differs. Closing the connection afterwards leaves no lock behind to blur
                        // the case.
                        sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
                        sqlite3_close(db);
                    }}};
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Indexing at the start of each round gives every kind of damage an intact index to work
        // on, so the cases do not depend on one another.
        ASSERT_TRUE(index());
        d.harm();
        // The search runs before any repair and must give the right answer from a broken index.
        // How many days come from files is left open.
        expectAgreement(-1, "damaged, not made anew yet");
        ASSERT_TRUE(index());
        expectAgreement(0, "made anew");
        EXPECT_EQ(indexed({{u("ねこ")}, Folding::WidthAndKana, {}}).fromFiles, 0);
    }
}

TEST_F(DayIndex, ALockedIndexIsMadeAnew) {
    writeDays();
    ASSERT_TRUE(index());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(indexPath).constData(), &other), SQLITE_OK);
    // The second connection holds an exclusive lock until the end of the test, so the indexer
    // cannot write to this database in the ordinary way.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK);
    // A new day gives the update something to store; with nothing changed, success would prove
    // little.
    write(u("20240107.txt"), u("ねこ") + NL);
    EXPECT_TRUE(index());
    expectAgreement(0, "made anew beside the lock");
    // Closed after the checks, so that the lock is in force during both the update and the
    // searches. Closing also rolls back the open transaction.
    sqlite3_close(other);
}

// The index may offer too many days but must not miss one. So whenever LogSearch finds the words
// in a text, each gram of the words has to occur in the folded text; the reverse is not required.
TEST(IndexFold, AMatchUnderEitherFoldingHoldsEveryGramOfTheWords) {
    // Units that fold together or join: every pair of texts and words made of them.
    const QString alphabet = u("かがカｶﾞ゛\u3099ぱﾊﾟAＡａ〜～ｰ") + QChar(0xDC80) + u("\r");
    // The fixed seed, with a plain remainder instead of a library distribution, gives the same
    // texts on each run, so a failure can be repeated.
    std::mt19937 random(35);
    auto pick = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += alphabet[int(random() % alphabet.size())];
        return s;
    };
    int matched = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString text = pick(40);
        // Three units are the least that can give a gram, and four can give two overlapping ones.
        // Units that join, such as ｶ and ﾞ, make the folded word shorter than the typed one.
        const QString words = pick(3 + int(random() % 2));
        const QString folded = indexFold(text);
        for (Folding folding : {Folding::WidthAndKana, Folding::CaseOnly}) {
            const LogSearch search(words, folding);
            // Words that cannot be searched for, or are not found, say nothing about the rule and
            // are skipped.
            if (!search.searchable() || !search.findForward(text, 0, text.size()).found())
                continue;
            ++matched;
            for (const QString& gram : indexGrams(words))
                ASSERT_TRUE(folded.contains(gram)) << text.toStdString() << " / " << words.toStdString();
        }
    }
    // Guards against an empty success: if hardly any pair matched, the loop above would have
    // checked almost nothing.
    EXPECT_GT(matched, 500);
    EXPECT_EQ(indexGrams(u("ab")), QStringList());
    // The five units fold to the four characters かっこう: half-width kana become hiragana and the
    // voiced mark is dropped. Windows of three then give かっこ and っこう.
    EXPECT_EQ(indexGrams(u("ｶﾞｯｺｳ")), (QStringList{u("かっこ"), u("っこう")}));
    // The quote inside a gram is doubled, as in a quoted SQLite string, and xy is too short to add
    // anything to the query.
    EXPECT_EQ(gramQuery({u("a\"b"), u("xy")}), u("\"a\"\"b\""));
}

TEST(IndexPath, IsInTheUsersCacheFolderOnePerLogFolder) {
    QTemporaryDir cache;
    const QByteArray old = qgetenv("XDG_CACHE_HOME");
    // The variable has to be set before defaultPath is called, and it is put back before the
    // checks so that a failure cannot leave it changed.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString a = DayIndexer::defaultPath(u("/some/where/log/"));
    const QString b = DayIndexer::defaultPath(u("/some/where/log"));
    const QString c = DayIndexer::defaultPath(u("/other/log/"));
    qputenv("XDG_CACHE_HOME", old);
    EXPECT_TRUE(a.startsWith(cache.path() + u("/Parlevo/"))) << a.toStdString();
    // A trailing slash must not matter, or the same log folder would get two indexes.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

} // namespace
