#include "app/CommandLine.h"
#include "app/DesktopSetup.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <gtest/gtest.h>
#include <vector>

using namespace parlevo;

namespace {

std::optional<CommandLineAnswer> answer(std::vector<std::string> args) {
    args.insert(args.begin(), "parlevo");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    return answerCommandLine(int(argv.size()), argv.data());
}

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
        {{}, nullptr},
        // Qt's own options, whose letters hold an h or a v: not ours.
        {{"-platformtheme", "gtk3"}, nullptr},
        {{"-reverse"}, nullptr},
        {{"-style", "Fusion", "-session", "x"}, nullptr},
        {{"--no-such-option"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto a = answer(c.args);
        std::string shown;
        for (const auto& s : c.args)
            shown += s + ' ';
        if (!c.startsWith) {
            EXPECT_FALSE(a.has_value()) << shown;
            continue;
        }
        ASSERT_TRUE(a.has_value()) << shown;
        EXPECT_EQ(a->exitCode, 0);
        EXPECT_EQ(a->text.rfind(c.startsWith, 0), 0u) << shown << "gave " << a->text;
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
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!loadQtJapanese(*app))
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList captions;
    for (QAction* a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions.filter("コピー").size(), 1) << captions.join('|').toStdString();
    EXPECT_EQ(captions.filter("Copy").size(), 0);
}

} // namespace
