// Names as bytes, and the rule that brings stored names and paths back the same.
#include "formats/StoredNames.h"
#include "core/Cp932.h"
#include "durability/NativeNames.h"
#include "formats/SettingsFile.h"
#include "tests/support/StorageFixture.h"

#include <QDir>
#include <fcntl.h>
#include <unistd.h>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

/** サンプル.dat in Shift_JIS, as a zip made on Windows brings it. */
const QByteArray kShiftJisName("\x83\x54\x83\x93\x83\x76\x83\x8B.dat");

TEST(NativeNames, BytesComeBackFromTheirTextForm) {
    const QByteArray cases[] = {
        "plain.dat",
        "\xE6\x9C\x9D\xE3\x80\x9C\xE5\xA4\x9C.dat", // 朝〜夜.dat in UTF-8
        kShiftJisName,
        "a\xFF\xFE",
        "\xED\xB2\x80",         // a surrogate encoded as UTF-8 is not UTF-8
        "\xC0\xAF",             // an overlong "/"
        "\xF0\x9F\x98\x80.dat", // an emoji
        "\xE3\x81",             // cut short
    };
    for (const QByteArray& bytes : cases) {
        QByteArray back;
        ASSERT_TRUE(nativePath(fromNativeName(bytes), back)) << bytes.toHex().constData();
        EXPECT_EQ(back, bytes) << bytes.toHex().constData();
    }
    EXPECT_EQ(fromNativeName("\xE6\x9C\x9D"), u"朝"_s);
    EXPECT_EQ(fromNativeName("a\xFF"), u"a"_s + QChar(0xDCFF));
}

TEST(NativeNames, ANulOrALoneSurrogateNamesNoBytes) {
    QByteArray out;
    EXPECT_FALSE(nativePath(u"log/a\0b.txt"_s, out));
    EXPECT_FALSE(nativePath(u"a"_s + QChar(0xD800) + u"b"_s, out));
    EXPECT_FALSE(
        nativePath(u"a"_s + QChar(0xDC10) + u"b"_s, out)); // stands for no byte (ASCII is never invalid)
    EXPECT_TRUE(nativePath(u"a\U0001F600"_s, out));
    EXPECT_EQ(out, QByteArray("a\xF0\x9F\x98\x80"));
}

TEST(NativeNames, ShownAsUtf8ElseCp932ElseMarked) {
    const std::pair<QByteArray, QString> cases[] = {
        {"caf\xC3\xA9.dat", u"café.dat"_s},
        {kShiftJisName, u"サンプル.dat"_s},
        {"\x82\xA0\xFF.dat", u"\uFFFD\uFFFD\uFFFD.dat"_s}, // neither: each invalid byte marked
        {"ok\xFF.dat", u"ok\uFFFD.dat"_s},
    };
    for (const auto& [bytes, shown] : cases)
        EXPECT_EQ(shownName(bytes), shown) << bytes.toHex().constData();
}

TEST(StoredNames, WhatCp932HoldsAndTheFormItComesBackIn) {
    struct Case {
        QString name, unstorable, stored;
    } const cases[] = {
        {u"朝〜夜.dat"_s, u""_s, u"朝～夜.dat"_s},   // U+301C comes back as U+FF5E
        {u"a−b.dat"_s, u""_s, u"a－b.dat"_s},        // U+2212 comes back as U+FF0D
        {u"café.dat"_s, u"é"_s, u"caf&#233;.dat"_s}, // not in CP932 at all
        {u"😀😀.dat"_s, u"😀"_s, u"&#128512;&#128512;.dat"_s},
        {u"a\"b\"é"_s, u"\"é"_s, u"a\"b\"&#233;"_s},
        {u"a,b.dat"_s, u""_s, u"a,b.dat"_s},
        {u"R&D.dat"_s, u""_s, u"R&D.dat"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unstorableCharacters(c.name), c.unstorable) << c.name.toStdString();
        EXPECT_EQ(storedForm(c.name), c.stored) << c.name.toStdString();
    }
}

TEST(StoredNames, CharacterReferencesDecode) {
    const std::pair<QString, QString> cases[] = {
        {u"caf&#233;.dat"_s, u"café.dat"_s},
        {u"&#128512;x"_s, u"😀x"_s},
        {u"a&#34;,b"_s, u"a\",b"_s},
        {u"&#;&#x41;&#65"_s, u"&#;&#x41;&#65"_s},
        {u"&#55296;&#0;"_s, u"&#55296;&#0;"_s},
        {u"&#99999999999;"_s, u"&#99999999999;"_s},
    };
    for (const auto& [text, decoded] : cases)
        EXPECT_EQ(decodeCharacterReferences(text), decoded) << text.toStdString();
}

// Written so that it reads back as itself: the value read names the same entry even where
// its CP932 form names another one too.
TEST(StoredNames, TheReferenceFormReadsBackAsItself) {
    const std::pair<QString, QString> cases[] = {
        {u"朝〜夜"_s, u"朝&#12316;夜"_s},                        // CP932 would give back 朝～夜
        {u"a−b"_s, u"a&#8722;b"_s},       {u"¥"_s, u"&#165;"_s}, // would come back as a backslash
        {u"a\",b"_s, u"a&#34;,b"_s},      {u"朝～夜 R&D,a"_s, u"朝～夜 R&D,a"_s}, // comes back as it is
        {u"café"_s, u"café"_s}, // CP932 writes "&#233;" for it anyway
    };
    for (const auto& [text, written] : cases) {
        EXPECT_EQ(referenceForm(text), written) << text.toStdString();
        EXPECT_EQ(decodeCharacterReferences(fromCp932(toCp932(written))), text) << text.toStdString();
    }
    // The bytes of a name that is not text are written as those bytes.
    const QString bytes = fromNativeName(kShiftJisName);
    EXPECT_EQ(referenceForm(bytes), bytes);
    EXPECT_EQ(toCp932(referenceForm(bytes)), kShiftJisName);
}

// The application directory is not the user's choice: only what lies below it is checked.
TEST(StoredNames, AFolderInTheApplicationDirectoryIsCheckedBelowIt) {
    const QString app = u"/home/René/Parlevo/"_s;
    const std::pair<QString, QString> cases[] = {
        {u"/home/René/Parlevo"_s, u""_s},
        {u"/home/René/Parlevo/"_s, u""_s},
        {u"/home/René/Parlevo/log"_s, u""_s},
        {u"/home/René/Parlevo/café"_s, u"é"_s},
        {u"/home/René/Parlevo2"_s, u"é"_s}, // beside it, not in it
        {u"/home/René"_s, u"é"_s},
        {u"/tmp/a\"b"_s, u"\""_s},
    };
    for (const auto& [folder, unstorable] : cases)
        EXPECT_EQ(unstorableFolderCharacters(folder, app), unstorable) << folder.toStdString();
    EXPECT_EQ(unstorableFolderCharacters(u"/tmp/é"_s, u"/"_s), u"é"_s);
}

struct Recovery : StorageFixture {};

TEST_F(Recovery, AStoredNameThatMatchesNothingFindsItsOneEntry) {
    for (const QString& name : {u"朝〜夜.dat"_s, u"café.dat"_s, u"x.dat"_s, u"yé～.dat"_s, u"yé〜.dat"_s})
        dir.write(u"data/"_s + name, "x");
    const std::pair<QString, QString> cases[] = {
        {u"朝～夜.dat"_s, u"朝〜夜.dat"_s},       // written by an earlier version as 81 60
        {u"caf&#233;.dat"_s, u"café.dat"_s},      // written with its reference
        {u"x.dat"_s, u"x.dat"_s},                 // matches as it is
        {u"gone.dat"_s, u"gone.dat"_s},           // matches nothing: left for the caller
        {u"y&#233;～.dat"_s, u"y&#233;～.dat"_s}, // two entries match: none is guessed
        {QString(), QString()},
    };
    for (const auto& [stored, taken] : cases)
        EXPECT_EQ(recoverStoredName(state.DataDir, stored), taken) << stored.toStdString();
}

TEST_F(Recovery, APathIsRecoveredComponentByComponent) {
    const QString real = state.AppDir + u"René/朝〜夜/a\",b"_s;
    ASSERT_TRUE(QDir().mkpath(real));
    EXPECT_EQ(recoverStoredPath(state.AppDir + u"Ren&#233;/朝～夜/a&#34;,b"_s), real);
    EXPECT_EQ(recoverStoredPath(state.AppDir + u"Ren&#233;/朝～夜/"_s), state.AppDir + u"René/朝〜夜/"_s);
    EXPECT_EQ(recoverStoredPath(state.AppDir + u"Ren&#233;/nothing/"_s), state.AppDir + u"René/nothing/"_s);
    EXPECT_EQ(recoverStoredPath(u"relative/Ren&#233;"_s), u"relative/Ren&#233;"_s);
}

struct SettingsNames : StorageFixture {
    /** Writes the settings and reads them back as the next start does. */
    AppState startAgain(const AppState& from) {
        EXPECT_EQ(WriteSettings(from, 9), 0);
        AppState next;
        setConstants(next);
        next.AppDir = from.AppDir;
        next.DataDir = from.DataDir;
        ReadSettings(next);
        return next;
    }
};

TEST_F(SettingsNames, TheApplicationDirectoryComesBackWhateverItHolds) {
    for (const QString& name : {u"朝〜夜"_s, u"a−b"_s, u"René"_s, u"😀"_s, u"a\",b"_s, u"a,b"_s}) {
        AppState s = state;
        s.AppDir = state.AppDir + name + u"/"_s;
        s.DataDir = s.AppDir + u"data/"_s;
        ASSERT_TRUE(QDir().mkpath(s.DataDir));
        s.DataFileName = u"sample.dat"_s;
        s.SaveDir = s.AppDir;
        s.SaveNameTemplate = u"%Y%M%D.TXT"_s;
        const AppState next = startAgain(s);
        EXPECT_EQ(next.SaveDir, s.AppDir) << name.toStdString();
        EXPECT_EQ(next.DataFileName, u"sample.dat"_s) << name.toStdString();
        EXPECT_EQ(next.SaveNameTemplate, u"%Y%M%D.TXT"_s) << name.toStdString(); // the line stayed whole
    }
}

// 朝〜夜 beside 朝～夜: its CP932 form names the other folder, so it is written as "&#12316;".
TEST_F(SettingsNames, AFolderBesideTheOneItsCp932FormNamesComesBackAsItself) {
    for (const QString& name : {u"朝〜夜"_s, u"a−b"_s}) {
        AppState s = state;
        s.AppDir = state.AppDir + name + u"/"_s;
        s.DataDir = s.AppDir + u"data/"_s;
        ASSERT_TRUE(QDir().mkpath(s.DataDir));
        ASSERT_TRUE(QDir().mkpath(state.AppDir + storedForm(name) + u"/data"_s)); // the sibling
        const QString chosen = s.AppDir + u"copies〜"_s;
        ASSERT_TRUE(QDir().mkpath(chosen));
        ASSERT_TRUE(QDir().mkpath(s.AppDir + u"copies～"_s));
        s.DataFileName = u"sample.dat"_s;
        s.SaveNameTemplate = u"%Y%M%D.TXT"_s;
        for (const QString& saveDir : {s.AppDir, chosen}) {
            s.SaveDir = saveDir;
            EXPECT_EQ(startAgain(s).SaveDir, saveDir) << saveDir.toStdString();
        }
    }
}

TEST_F(SettingsNames, ALoadedNameItsCp932FormWouldNotNameComesBack) {
    dir.write(u"data/朝〜夜.dat"_s, "mine");
    dir.write(u"data/朝～夜.dat"_s, "theirs");
    state.DataFileName = u"朝〜夜.dat"_s;
    state.SaveDir = state.AppDir;
    EXPECT_EQ(startAgain(state).DataFileName, u"朝〜夜.dat"_s);
}

TEST_F(SettingsNames, AQuoteIsWrittenAsItsReference) {
    state.DataFileName = u"sample.dat"_s;
    state.SaveDir = u"/a\",b/"_s;
    state.SaveNameTemplate = u"%Y"_s;
    EXPECT_EQ(settingsBytes(state, 9), QByteArray("\"2.0\",\"sample.dat\",0,9,\"/a&#34;,b/\",\"%Y\"\r\n"));
}

TEST_F(SettingsNames, NamesWrittenByEarlierVersionsRecover) {
    dir.write(u"data/朝〜夜.dat"_s, "x");
    ASSERT_TRUE(QDir().mkpath(state.AppDir + u"René"_s));
    // 朝～夜.dat as CP932 (81 60), the folder with its reference.
    dir.write(u"init.ini"_s, QByteArray("\"2.0\",\"\x92\xA9\x81\x60\x96\xE9.dat\",0,9,\"") +
                                 QFile::encodeName(state.AppDir) + "Ren&#233;\",\"%Y\"\r\n");
    ReadSettings(state);
    EXPECT_EQ(state.DataFileName, u"朝〜夜.dat"_s);
    EXPECT_EQ(state.SaveDir, state.AppDir + u"René"_s);
}

} // namespace
