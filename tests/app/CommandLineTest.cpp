/*
 * Checks what the program does with its command line before a window opens, at two levels. The
 * in-process tests hand an argument list, a made-up environment and scripted displays to the
 * parser, and look at the answer it gives: none means the program goes on to start, otherwise
 * there is a text, a stream and an exit code. The other tests run the built executable in a child
 * process and look at its streams, its exit code and the files it leaves. Most tests walk a table
 * whose rows are independent, and print the row's arguments when a check fails.
 */
#include "app/CommandLine.h"
#include "app/DesktopSetup.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <vector>

using namespace parlevo;

namespace {

// Builds an argv as main gets it, the program name first. The pointers lead into the strings of
// args, which is a copy held by this function, so they stay good until the call below has
// returned.
std::optional<CommandLineAnswer> answer(std::vector<std::string> args) {
    args.insert(args.begin(), "parlevo");
    std::vector<char*> argv;
    // Pointers are taken only once the program name is in: the insertion moves the strings, and a
    // short string keeps its characters inside itself, so earlier pointers would lead nowhere.
    for (std::string& a : args)
        argv.push_back(a.data());
    // Unlike main's argv, this array has no closing null pointer, so the reader has to go by the
    // count.
    return answerCommandLine(int(argv.size()), argv.data());
}

// Help and version win wherever they stand: "--no-such-option --help" gives the help and not the
// complaint about the unknown option. The rows with Qt's options guard against reading a
// single-dash word as a bundle of letters, where "-reverse" would hold a "v".
TEST(CommandLine, HelpAndVersionAnswerAndEverythingElseStarts) {
    const struct {
        std::vector<std::string> args;
        const char* startsWith; // nullptr: the program starts as usual
    } cases[] = {
        {{"--version"}, "Parlevo 2.0\n"},
        {{"-v"}, "Parlevo 2.0\n"},
        {{"--help"}, "使い方: parlevo [オプション]\n"},
        {{"-h"}, "使い方: parlevo [オプション]\n"},
        {{"-platform", "offscreen", "--version"}, "Parlevo 2.0\n"},
        {{"--no-such-option", "--help"}, "使い方: parlevo [オプション]\n"},
        {{"--help", "--no-such=1"}, "使い方: parlevo [オプション]\n"}, // with a value or without
        {{}, nullptr},
        // Qt's own options, whose letters hold an h or a v: not ours.
        {{"-platformtheme", "gtk3"}, nullptr},
        {{"-reverse"}, nullptr},
        {{"-style", "Fusion", "-session", "x"}, nullptr},
        {{"--style=Fusion", "-reverse", "-platform", "offscreen"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto a = answer(c.args);
        std::string shown;
        for (const auto& s : c.args)
            shown += s + ' ';
        // A row without a text expects no answer, so there is nothing to look into and the loop
        // moves on.
        if (!c.startsWith) {
            EXPECT_FALSE(a.has_value()) << shown;
            continue;
        }
        // ASSERT leaves the whole test here, since the lines below dereference the answer; the
        // rows after a failing one are then not run.
        ASSERT_TRUE(a.has_value()) << shown;
        EXPECT_EQ(a->exitCode, 0);
        // rfind with position 0 can match only at the start, so the result is 0 for a text that
        // begins with the expected words and npos for any other.
        EXPECT_EQ(a->text.rfind(c.startsWith, 0), 0u) << shown << "gave " << a->text;
    }
}

/** The displays that answer in the tables: X servers :0 and :1, a compositor at wayland-0 of /run/user/1000.
 */
DisplayProbe scriptedDisplays() {
    // The first callback is asked with an X display name, the second with the path of a Wayland
    // socket. Anything not listed counts as dead, which is how ":59" and "wayland-9" fail in the
    // tables without a real server being asked.
    return DisplayProbe{[](const QString& display) { return display == ":0" || display == ":1"; },
                        [](const QString& path) {
                            // Whole paths are compared, so "wayland-0" answers only after it has
                            // been joined to XDG_RUNTIME_DIR; the second path is for a
                            // WAYLAND_DISPLAY that is absolute already.
                            return path == "/run/user/1000/wayland-0" || path == "/tmp/live-wayland";
                        }};
}

// Like answer(), but with the environment and the displays given by the test, so the result does
// not hang on the machine's own. env is taken by value because the lookup below can add to it.
std::optional<CommandLineAnswer> answerIn(std::vector<std::string> args, std::map<std::string, QString> env) {
    args.insert(args.begin(), "parlevo");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // operator[] makes an empty string for a name that is not in the map, so a variable left out
    // of a row reads as empty. It also needs a map that is not const.
    return answerCommandLine(
        int(argv.size()), argv.data(), [&](const char* name) { return env[name]; }, scriptedDisplays());
}

// Exit code 2 stands for a wrong argument and 1 for a display that cannot be had. The row with an
// unknown option and an empty environment fixes the order: the arguments are judged first, so it
// ends with 2 and not with 1.
TEST(CommandLine, AnUnknownOptionEndsWithTwoAndNoDisplayWithOne) {
    // Each name is an environment to start in. xcbOnly has a Wayland display but asks for X11, so
    // it must fail over the missing DISPLAY; either lists two platforms of which only the second
    // has a display, and that is enough.
    const std::map<std::string, QString> x11{{"DISPLAY", ":0"}}, none{},
        wayland{{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}},
        offscreen{{"QT_QPA_PLATFORM", "offscreen"}},
        xcbOnly{{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "wayland-0"}},
        either{{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}};
    const struct {
        std::vector<std::string> args;
        std::map<std::string, QString> env;
        int exitCode; // 0: starts as usual
        const char* says;
    } cases[] = {
        {{"--no-such-option"}, x11, 2, "unknown option: --no-such-option\n"},
        {{"-x"}, x11, 2, "unknown option: -x\n"},
        {{"-style", "Fusion", "--bogus=1"}, x11, 2, "unknown option: --bogus=1\n"},
        // The value of Qt's option is no option of its own.
        {{"-style", "-bogus"}, x11, 0, nullptr},
        // The program takes no plain argument, and its own flags no value.
        {{"foo.txt"}, x11, 2, "unknown option: foo.txt\n"},
        {{"-style", "Fusion", "foo.txt"}, x11, 2, "unknown option: foo.txt\n"},
        {{"--", "foo.txt"}, x11, 2, "unknown option: foo.txt\n"},
        {{"--"}, x11, 0, nullptr},
        {{"--version=1"}, x11, 2, "unknown option: --version=1\n"},
        {{"--help=x"}, x11, 2, "unknown option: --help=x\n"},
        {{"--export", "out.png", "log.txt", "extra"}, x11, 2, "unknown option: extra\n"},
        {{"--export", "out.png", "log.txt", "--width", "800", "extra"}, x11, 2, "unknown option: extra\n"},
        {{"--no-such-option"}, none, 2, "unknown option"},
        {{}, none, 1, "cannot open a display"},
        {{}, x11, 0, nullptr},
        {{}, wayland, 0, nullptr},
        {{}, offscreen, 0, nullptr},
        {{"-platform", "offscreen"}, none, 0, nullptr},
        {{"-platform=minimal"}, none, 0, nullptr},
        {{"-platform", "xcb"}, wayland, 1, "画面に接続できません"},
        {{}, xcbOnly, 1, "DISPLAY"},
        {{}, either, 0, nullptr},
        {{"-display", ":1"}, none, 0, nullptr},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& s : c.args)
            shown += s + ' ';
        const auto a = answerIn(c.args, c.env);
        // 0 is the table's mark for "starts as usual", not an exit code the parser returns: such a
        // row expects no answer.
        if (c.exitCode == 0) {
            EXPECT_FALSE(a.has_value()) << shown << (a ? a->text : "");
            continue;
        }
        ASSERT_TRUE(a.has_value()) << shown;
        EXPECT_EQ(a->exitCode, c.exitCode) << shown;
        EXPECT_TRUE(a->toStderr);
        EXPECT_NE(a->text.find(c.says), std::string::npos) << shown << "gave " << a->text;
        // One line, with the hint to --help after an unknown option; both languages.
        const auto lines = std::count(a->text.begin(), a->text.end(), '\n');
        // Newlines are counted, so the last line must end with one too. An unknown option gives
        // two lines, the complaint and the hint; a missing display gives one.
        EXPECT_EQ(lines, c.exitCode == 2 ? 2 : 1) << a->text;
        if (c.exitCode == 2) {
            EXPECT_NE(a->text.find("parlevo --help"), std::string::npos);
        }
        EXPECT_NE(a->text.find(" / "), std::string::npos) << a->text;
    }
}

// The message has to name the very display that was tried, with its value, and every one that was
// tried when there were two. A start is refused only when no candidate answers: a dead wayland-9
// next to a live :0 goes through, the same wayland-9 next to :59 does not.
TEST(CommandLine, ADisplayThatDoesNotAnswerIsNamedAndEndsWithOne) {
    using Env = std::map<std::string, QString>;
    const QString run = "/run/user/1000";
    const struct {
        std::vector<std::string> args;
        Env env;
        const char* says; // nullptr: the program starts as usual
        // Words that must not appear. "neither" belongs to the message for an environment with no
        // display variable, so it would be misleading where one is set or a platform was chosen.
        // Rows that leave it out get null and skip the check.
        const char* never = nullptr;
    } cases[] = {
        {{}, {{"DISPLAY", ":59"}}, "could not connect to DISPLAY=:59", "neither"},
        {{}, {{"DISPLAY", ":59"}}, "DISPLAY=:59 に接続できません"},
        {{},
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", run}},
         "WAYLAND_DISPLAY=wayland-9",
         "neither"},
        // Qt falls back from Wayland to X11, so does the check.
        {{}, {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", run}, {"DISPLAY", ":0"}}, nullptr},
        {{},
         {{"WAYLAND_DISPLAY", "wayland-9"}, {"XDG_RUNTIME_DIR", run}, {"DISPLAY", ":59"}},
         "could not connect to WAYLAND_DISPLAY=wayland-9; could not connect to DISPLAY=:59"},
        {{}, {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", run}}, nullptr}, // wayland-0
        {{}, {{"WAYLAND_DISPLAY", "/tmp/live-wayland"}}, nullptr},
        {{}, {{"WAYLAND_DISPLAY", "wayland-0"}}, "XDG_RUNTIME_DIR"},
        // A platform chosen is the one asked, and the message says so.
        {{},
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
         "QT_QPA_PLATFORM=wayland; WAYLAND_DISPLAY is not set",
         "neither"},
        {{}, {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}}, nullptr},
        {{}, {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":59"}}, "could not connect to DISPLAY=:59"},
        {{"-platform", "xcb"},
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", run}},
         "-platform xcb; DISPLAY is not set"},
        {{"-display", ":59"}, {{"DISPLAY", ":0"}}, "could not connect to DISPLAY=:59"},
        {{"-display", ":0"}, {{"DISPLAY", ":59"}}, nullptr},
        {{"-platform", "offscreen"}, {{"DISPLAY", ":59"}}, nullptr},
        {{}, {}, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {{}, {{"XDG_SESSION_TYPE", "wayland"}}, "WAYLAND_DISPLAY is not set; DISPLAY is not set"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.env)
            shown += name + "=" + value.toStdString() + ' ';
        for (const auto& s : c.args)
            shown += s + ' ';
        const auto a = answerIn(c.args, c.env);
        // Rows that start as usual end here, so the export check at the bottom of the loop runs
        // only for environments in which a window could not open.
        if (!c.says) {
            EXPECT_FALSE(a.has_value()) << shown << (a ? a->text : "");
            continue;
        }
        ASSERT_TRUE(a.has_value()) << shown;
        EXPECT_EQ(a->exitCode, 1) << shown;
        EXPECT_NE(a->text.find(c.says), std::string::npos) << shown << "gave " << a->text;
        if (c.never) {
            EXPECT_EQ(a->text.find(c.never), std::string::npos) << shown << "gave " << a->text;
        }
        EXPECT_EQ(std::count(a->text.begin(), a->text.end(), '\n'), 1) << a->text;
        // The line opens with the Japanese half and its reason in brackets; the check after it
        // looks for the English half behind the slash.
        EXPECT_EQ(a->text.rfind("parlevo: 画面に接続できません (", 0), 0u) << a->text;
        EXPECT_NE(a->text.find(" / cannot open a display ("), std::string::npos) << a->text;

        // The export needs no display: where the window could not open, it runs offscreen.
        std::vector<std::string> args{"parlevo", "--export", "out.png", "log.txt"};
        // The row's own options follow OUT and LOG, so "-platform xcb" and "-display :59" are
        // tried with the export as well, not just the variables.
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& s : args)
            argv.push_back(s.data());
        // A copy, because the lookup can insert into the map and the row is const.
        Env env = c.env;
        const auto e = exportArguments(
            int(argv.size()), argv.data(), [&](const char* name) { return env[name]; }, scriptedDisplays());
        // For an export the result is the parsed arguments, so here a value is the good outcome,
        // the reverse of answerCommandLine.
        ASSERT_TRUE(e.has_value()) << shown;
        EXPECT_TRUE(e->offscreen) << shown;
    }
}

// The same answers seen from outside: which stream they come on and what the process returns.
// Errors leave standard output empty and the help leaves standard error empty, so a script can
// tell them apart.
TEST(CommandLine, TheProgramAnswersOnItsStreamsWithItsExitCodes) {
    const struct {
        QStringList args;
        int exitCode;
        const char* stdoutHas; // nullptr: nothing on standard output
        const char* stderrHas;
    } cases[] = {
        {{}, 1, nullptr, "cannot open a display"},
        {{"--no-such-option"}, 2, nullptr, "Try 'parlevo --help'"},
        {{"-platform", "offscreen", "--bogus"}, 2, nullptr, "unknown option: --bogus"},
        {{"--help"}, 0, "--version", nullptr},
    };
    for (const auto& c : cases) {
        QProcess p;
        // The child inherits the rest of the environment; only the variables that could lead it to
        // a display or to another platform are taken out, so that a developer's desktop does not
        // change the result.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        p.setProcessEnvironment(env);
        p.start(PARLEVO_EXECUTABLE, c.args);
        // The result is false on a timeout and also when the program could not be started, in
        // which case there is no exit code to look at.
        ASSERT_TRUE(p.waitForFinished(30000)) << c.args.join(' ').toStdString();
        // The exit code means something only after a normal exit, so a crash is told apart first.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        // A null expectation is a check of its own: that stream must be empty.
        EXPECT_TRUE(c.stdoutHas ? out.contains(c.stdoutHas) : out.isEmpty()) << out.toStdString();
        EXPECT_TRUE(c.stderrHas ? err.contains(c.stderrHas) : err.isEmpty()) << err.toStdString();
    }
}

TEST(CommandLine, VersionPrintsAndExitsWithNoDisplay) {
    for (const char* option : {"--version", "--help"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        p.setProcessEnvironment(env);
        p.start(PARLEVO_EXECUTABLE, {option});
        ASSERT_TRUE(p.waitForFinished(30000)) << option;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << option << p.readAllStandardError().toStdString();
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // The version text is checked closely because its first line is read by machines; for the
        // help it is enough that it lists an option.
        if (QLatin1String(option) == "--version") {
            // The version alone on the first line (scripts read it), the licence after it.
            EXPECT_TRUE(out.startsWith("Parlevo 2.0\nCopyright (C) ")) << out.toStdString();
            EXPECT_TRUE(out.contains("License: GPL-3.0-or-later")) << out.toStdString();
            EXPECT_TRUE(out.contains("ライセンス")) << out.toStdString();
            EXPECT_TRUE(out.contains("Qt is used under the LGPL-3.0.\n")) << out.toStdString();
        } else
            EXPECT_TRUE(out.contains("--version")) << out.toStdString();
    }
}

TEST(DesktopSetup, QtsOwnTextsComeInJapanese) {
    // The test needs a QApplication as the running application: the cast gives null for any other
    // kind, and app is dereferenced next.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without Qt's Japanese translations on the machine there is nothing to compare, so the test
    // is skipped and does not fail.
    if (!loadQtJapanese(*app))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    QLineEdit field;
    // The caller owns the menu. It is declared after the field, so it is destroyed first, while
    // the field it acts on still exists.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    // filter keeps the captions that contain the word. Exactly one must be the Japanese "copy",
    // and the next line makes sure that no English one is left beside it.
    EXPECT_EQ(captions.filter("コピー").size(), 1) << captions.join('|').toStdString();
    EXPECT_EQ(captions.filter("Copy").size(), 0);
}

} // namespace

namespace {

// exitCode stays -1 when the run timed out or did not exit normally. A program's own exit code is
// never negative, so -1 cannot pass for an expected result.
struct ExportRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/** The program with --export, with no display, its application directory and home in a folder of their own.
 */
ExportRun runExport(const QStringList& args, const QString& home) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    env.insert("HOME", home);
    // The XDG variables are set as well as HOME, because an inherited one would take precedence
    // over the folder derived from HOME and lead the program out of the test's directory.
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_CACHE_HOME", home + "/.cache");
    // The application directory lies inside home too, so creating it would show when a test looks
    // at whether home is still empty.
    env.insert("PARLEVO_HOME", home + "/Parlevo");
    p.setProcessEnvironment(env);
    p.start(PARLEVO_EXECUTABLE, QStringList{"--export"} + args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString fixturePath(const char* name) {
    return QStringLiteral(PARLEVO_TEST_DATA "/export/") + name;
}

// Both kinds of log are exported to both formats. "b.PNG" also shows that the ending is recognised
// in capitals.
TEST(CommandLineExport, APlainAndAnHtmlLogToPdfAndPngHeadlessTouchingNothingElse) {
    const struct {
        const char* log;
        const char* out;
    } cases[] = {
        {"scene.txt", "a.pdf"}, {"scene.txt", "a.png"}, {"scene.html", "b.pdf"}, {"scene.html", "b.PNG"}};
    for (const auto& c : cases) {
        // New directories for each row, so the listings below can be compared exactly: one file in
        // outDir, with no temporary file beside it, hidden ones included.
        QTemporaryDir home, outDir;
        const QString out = outDir.filePath(c.out);
        const ExportRun run = runExport({out, fixturePath(c.log)}, home.path());
        EXPECT_EQ(run.exitCode, 0) << c.log << " " << run.err.toStdString();
        EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(QDir(outDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{c.out});
        // No application directory, no settings, no cache: the home folder stays empty.
        EXPECT_TRUE(
            QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << QDir(home.path())
                   .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                   .join(' ')
                   .toStdString();
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        if (QString::fromLatin1(c.out).endsWith("pdf"))
            EXPECT_TRUE(head.startsWith("%PDF-"));
        else
            EXPECT_EQ(QImage(out).width(), 1200) << c.out;
    }
}

// Exit code 1 is for a file that cannot be read or written, 2 for arguments that make no export,
// such as an OUT with no name or another ending. A wrong use of the export is told in one line,
// without the second line that an unknown option gets.
TEST(CommandLineExport, ErrorsEndWithOneLineAndAnExitCode) {
    QTemporaryDir home, outDir;
    const QString log = fixturePath("scene.txt");
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{outDir.filePath("x.pdf"), outDir.filePath("missing.txt")}, 1, "エラー53"},
        {{outDir.filePath("no/such/dir/x.pdf"), log}, 1, "エラー76"},
        {{outDir.path() + "/", log}, 2, ".png"},
        {{outDir.filePath("x.jpg"), log}, 2, "OUT must end in .png or .pdf"},
        {{outDir.filePath("x.pdf")}, 2, "usage: parlevo --export OUT LOG"},
        {{}, 2, "usage: parlevo --export OUT LOG"},
    };
    for (const auto& c : cases) {
        const ExportRun run = runExport(c.args, home.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(" / ")) << run.err.toStdString();
    }
    // Looked at once after all the rows: none of the failed runs may leave an output, a part of
    // one or a new directory.
    EXPECT_TRUE(
        QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST(CommandLineExport, TheHelpSaysSo) {
    const auto a = answer({"--help"});
    ASSERT_TRUE(a.has_value());
    EXPECT_NE(a->text.find("--export OUT LOG"), std::string::npos);
    for (const char* option : {"--width N", "--lines A-B", "--page a4|letter", "--many-files",
                               "An existing OUT is replaced without asking"})
        EXPECT_NE(a->text.find(option), std::string::npos) << option;
}

TEST(CommandLineExport, ItsOptionsAreReadAndAWrongOneEndsWithTwo) {
    // The limits are tried from both sides: 360 and 1600 pass, 359 and 1601 do not. Lines count
    // from 1, so "0" is refused, as is the reversed "9-3", while "3-" with no end is accepted.
    const struct {
        std::vector<std::string> args;
        int exitCode; // -1: no answer, the export runs
        const char* says;
    } cases[] = {
        {{"--export", "o.png", "l.txt", "--width", "360"}, -1, ""},
        {{"--export", "o.png", "l.txt", "--width=1600", "--many-files"}, -1, ""},
        {{"--export", "o.png", "l.txt", "--width", "359"}, 2, "--width takes a number from 360 to 1600: 359"},
        {{"--export", "o.png", "l.txt", "--width", "1601"}, 2, "1601"},
        {{"--export", "o.pdf", "l.txt", "--lines", "3-9", "--page", "letter"}, -1, ""},
        {{"--export", "o.pdf", "l.txt", "--lines", "3-"}, -1, ""},
        {{"--export", "o.pdf", "l.txt", "--lines", "9-3"}, 2, "--lines takes line numbers"},
        {{"--export", "o.pdf", "l.txt", "--lines", "0"}, 2, "--lines takes line numbers"},
        {{"--export", "o.pdf", "l.txt", "--page", "a5"}, 2, "--page takes a4 or letter: a5"},
        {{"--width", "600"}, 2, "is an option of --export"},
    };
    for (const auto& c : cases) {
        const auto a = answer(c.args);
        // A missing answer is turned into -1, so rows that let the export run and rows that end it
        // can share one comparison.
        EXPECT_EQ(a ? a->exitCode : -1, c.exitCode) << c.args.back();
        if (a) {
            EXPECT_NE(a->text.find(c.says), std::string::npos) << a->text;
            EXPECT_TRUE(a->toStderr);
        }
    }
    std::vector<std::string> args{"parlevo", "--export", "o.pdf",  "l.txt",  "--width",     "700",
                                  "--lines", "3-9",      "--page", "LETTER", "--many-files"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // The callback returns "offscreen" for whatever name is asked, QT_QPA_PLATFORM included, so
    // this part needs no display and can use a probe with nothing scripted.
    const auto e = exportArguments(
        int(argv.size()), argv.data(), [](const char*) { return QStringLiteral("offscreen"); },
        DisplayProbe{});
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->out, "o.pdf");
    EXPECT_EQ(e->log, "l.txt");
    EXPECT_EQ(e->width, 700);
    EXPECT_EQ(e->firstLine, 3);
    EXPECT_EQ(e->lastLine, 9);
    // Given as "LETTER" above: the page name is matched without regard to case and handed on in
    // small letters.
    EXPECT_EQ(e->page, "letter");
    EXPECT_TRUE(e->manyFiles);
}

TEST(CommandLineExport, ALogThatIsNoFileIsToldAsWhatItIs) {
    QTemporaryDir home, outDir;
    const QString fifo = outDir.filePath("pipe.txt");
    // Nobody writes to this FIFO, so an ordinary open for reading would wait for a writer. The
    // program has to look at the kind of file first; otherwise the run would last until the time
    // limit and come back as -1.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString log;
        const char* says;
    } cases[] = {{outDir.path(), "the log is not a file (a directory)"},
                 {fifo, "the log is not a file (a FIFO, socket or device)"}};
    for (const auto& c : cases) {
        const ExportRun run = runExport({outDir.filePath("x.png"), c.log}, home.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
    // A day over the bound of what is read: its size said, not an input error.
    const QString large = outDir.filePath("large.txt");
    {
        // The block closes the file before the program is run on it.
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(1) << 30 | 1)); // sparse: one byte over 1 GB
    }
    const ExportRun run = runExport({outDir.filePath("x.pdf"), large}, home.path());
    EXPECT_EQ(run.exitCode, 1);
    // The size is 1073741825 bytes, which is 1024 MB and one byte; in whole megabytes it reads the
    // same as the limit, so both numbers in the message are 1024.
    EXPECT_TRUE(run.err.contains("the log is too large to read (1024 MB, at most 1024 MB)"))
        << run.err.toStdString();
    QFile::remove(large);
}

TEST(CommandLineExport, LinesAndWidthShapeThePictureAndTooManyFilesAreRefused) {
    QTemporaryDir home, outDir;
    const QString log = outDir.filePath("day.txt");
    QByteArray text;
    // Every line ends with a line break, the last one too, so the log has exactly 20000 lines.
    for (int i = 1; i <= 20000; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    {
        // Leaving the block closes the file and flushes it, so the program finds the whole text.
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    const QString out = outDir.filePath("scene.png");
    ExportRun run = runExport({out, log, "--lines", "10-19", "--width", "400"}, home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage scene(out);
    // The picture has two pixels for each unit of width: 400 gives 800.
    EXPECT_EQ(scene.width(), 800);
    // An upper bound and not an exact height: ten lines of at most 40 units at two pixels each
    // make 800. The whole log would be far above it, so this shows that only the chosen lines were
    // drawn.
    EXPECT_LT(scene.height(), 10 * 40 * 2);
    // The whole day at the narrowest width would make more than 20 pictures: refused, nothing written.
    QFile::remove(out);
    const QString all = outDir.filePath("all.png");
    run = runExport({all, log}, home.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("export a PDF or a scene (--lines), or add --many-files"))
        << run.err.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1);
    // The pattern takes in all.png as well as numbered pictures, so a refusal after the first few
    // were written would be noticed.
    EXPECT_EQ(QDir(outDir.path()).entryList({"all*"}, QDir::Files | QDir::Hidden), QStringList());
    run = runExport({all, log, "--many-files"}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The pictures are named after OUT with a number added. More than 20 of them also proves that
    // the refusal above was about a log that really goes over the limit.
    EXPECT_GT(QDir(outDir.path()).entryList({"all-*.png"}, QDir::Files).size(), 20);
    // A last line as large as a line number can be: the scene runs to the log's end.
    run = runExport({outDir.filePath("end.pdf"), log, "--lines", "19999-2147483647"}, home.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(outDir.filePath("end.pdf")));
    // A first line past the log's end.
    run = runExport({outDir.filePath("x.pdf"), log, "--lines", "20001-"}, home.path());
    // 20001 is the first number past the end: the empty rest after the final line break does not
    // count as a line.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("the log has no line 20001")) << run.err.toStdString();
}

} // namespace
