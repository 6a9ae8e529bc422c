// The folder the save-as dialog remembers comes back at the next start, or the user is told
// that it cannot be remembered.
#include "formats/SettingsFile.h"
#include "formats/StoredNames.h"
#include "tests/save_dialog/SaveDialogTestSupport.h"

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

struct RememberedFolder : SaveDialogTest {
    /** init.ini written at close and read at the next start: the SaveDir it gives. */
    QString saveDirAtNextStart() {
        state.DataFileName = u"sample.dat"_s;
        EXPECT_EQ(WriteSettings(state, 9), 0);
        AppState next;
        setConstants(next);
        next.AppDir = state.AppDir;
        ReadSettings(next);
        EXPECT_EQ(next.SaveNameTemplate, u"%Y%M%D.TXT"_s); // the line stayed whole
        return next.SaveDir;
    }
};

struct Case {
    QString folder;
    QString unstorable; // empty: remembered
};
const Case kCases[] = {
    {u"朝〜夜"_s, {}}, {u"a−b"_s, {}},        {u"René"_s, u"é"_s},
    {u"😀"_s, u"😀"_s},  {u"a\",b"_s, u"\""_s}, {u"a,b"_s, {}},
};

TEST_F(RememberedFolder, ASavedCopysFolderComesBackOrTheUserIsTold) {
    for (const Case& c : kCases) {
        const QString folder = state.AppDir + c.folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        dialogs.clear();
        state.SaveDir = state.AppDir;
        open();
        ASSERT_TRUE(dir1()->setPath(folder));
        click("Command2");
        EXPECT_TRUE(closed());
        EXPECT_TRUE(QFile::exists(folder + u"/20250103.TXT"_s))
            << c.folder.toStdString() << ": the copy is saved";
        if (c.unstorable.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << c.folder.toStdString();
            EXPECT_EQ(state.SaveDir, folder);
            EXPECT_EQ(saveDirAtNextStart(), folder) << c.folder.toStdString();
        } else {
            EXPECT_EQ(
                dialogs.messages(),
                QStringList{u"ファイルは保存しました。\r\nフォルダ名に、設定ファイルに記録できない文字「"_s +
                            c.unstorable + u"」があるため、このフォルダは保存先として記憶できません。"_s})
                << c.folder.toStdString();
            EXPECT_EQ(state.SaveDir, state.AppDir); // the folder before stays
            EXPECT_EQ(saveDirAtNextStart(), state.AppDir);
        }
    }
}

TEST_F(RememberedFolder, ApplyOnlyRemembersTheTemplateAndTellsWhenTheFolderCannotBe) {
    for (const Case& c : kCases) {
        const QString folder = state.AppDir + c.folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        dialogs.clear();
        state.SaveDir = state.AppDir;
        state.SaveNameTemplate = u"%Y%M%D.TXT"_s;
        open();
        ASSERT_TRUE(dir1()->setPath(folder));
        click("Command4");
        EXPECT_TRUE(closed());
        EXPECT_EQ(state.SaveNameTemplate, u"%Y%M%D.TXT"_s);
        if (c.unstorable.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty());
            EXPECT_EQ(saveDirAtNextStart(), folder) << c.folder.toStdString();
        } else {
            EXPECT_EQ(dialogs.messages(),
                      QStringList{u"フォルダ名に、設定ファイルに記録できない文字「"_s + c.unstorable +
                                  u"」があるため、このフォルダは保存先として記憶できません。"_s});
            EXPECT_EQ(state.SaveDir, state.AppDir);
        }
    }
}

// 朝〜夜 beside 朝～夜, which its CP932 form names: remembered as itself, never as the other.
TEST_F(RememberedFolder, AFolderBesideTheOneItsCp932FormNamesComesBackAsItself) {
    for (const QString& name : {u"朝〜夜"_s, u"a−b"_s}) {
        const QString folder = state.AppDir + name;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(state.AppDir + storedForm(name)));
        dialogs.clear();
        state.SaveDir = state.AppDir;
        open();
        ASSERT_TRUE(dir1()->setPath(folder));
        click("Command2");
        EXPECT_TRUE(closed());
        EXPECT_TRUE(dialogs.messages().isEmpty()) << name.toStdString();
        EXPECT_EQ(saveDirAtNextStart(), folder) << name.toStdString();
        EXPECT_TRUE(QDir(state.AppDir + storedForm(name)).isEmpty()) << "nothing lands in the other one";
    }
}

// The application directory is not the user's choice: what it holds never keeps it, or a folder
// in it, from being remembered; only what the user chose below it is checked.
TEST_F(RememberedFolder, TheApplicationDirectoryAndItsFoldersAreRememberedWhateverItHolds) {
    state.AppDir = dir.appDir() + u"René/"_s;
    const std::pair<QString, QString> cases[] = {{u""_s, u""_s}, {u"log"_s, u""_s}, {u"café"_s, u"é"_s}};
    for (const auto& [below, unstorable] : cases) {
        const QString folder = QDir::cleanPath(state.AppDir + below);
        ASSERT_TRUE(QDir().mkpath(folder));
        dialogs.clear();
        state.SaveDir = state.AppDir;
        open();
        ASSERT_TRUE(dir1()->setPath(folder));
        click("Command2");
        EXPECT_TRUE(closed());
        if (unstorable.isEmpty()) {
            EXPECT_TRUE(dialogs.messages().isEmpty()) << below.toStdString();
            EXPECT_EQ(saveDirAtNextStart(), folder) << below.toStdString();
        } else {
            EXPECT_EQ(
                dialogs.messages(),
                QStringList{u"ファイルは保存しました。\r\nフォルダ名に、設定ファイルに記録できない文字「"_s +
                            unstorable + u"」があるため、このフォルダは保存先として記憶できません。"_s});
            EXPECT_EQ(saveDirAtNextStart(), state.AppDir);
        }
    }
}

// A `"` would end the template's field in init.ini and take the rest of the line with it.
TEST_F(RememberedFolder, ATemplateHoldingAQuoteIsNotRememberedAndTheUserIsTold) {
    for (const bool save : {true, false}) {
        dialogs.clear();
        state.SaveNameTemplate = u"%Y%M%D.TXT"_s;
        state.SaveDir = state.AppDir;
        open();
        text2()->setText(u"a\"b%D.txt"_s);
        click(save ? "Command2" : "Command4");
        EXPECT_TRUE(closed());
        EXPECT_EQ(dialogs.messages(),
                  QStringList{(save ? u"ファイルは保存しました。\r\n"_s : QString()) +
                              u"テンプレートに「\"」があるため、このテンプレートは記憶できません。"_s})
            << save;
        EXPECT_EQ(state.SaveNameTemplate, u"%Y%M%D.TXT"_s) << "the template before stays";
        EXPECT_EQ(saveDirAtNextStart(), QDir::cleanPath(state.AppDir))
            << "the folder and the line stay whole";
    }
}

} // namespace
