#include "app/CommandLine.h"

#include "toolkit/core/ProgramName.h"

#include <QCommandLineParser>
#include <QStringList>

namespace parlevo {

namespace {

const char* const kHelp = "使い方: parlevo [オプション]\n"
                          "Usage: parlevo [options]\n"
                          "\n"
                          "チャットのログを書くウィンドウを開きます。\n"
                          "Opens the window for writing simulated chat logs.\n"
                          "\n"
                          "オプション / Options:\n"
                          "  -h, --help     この説明を表示して終了します / show this help and exit\n"
                          "  -v, --version  バージョンを表示して終了します / show the version and exit\n"
                          "\n"
                          "Qt の標準オプション (-platform, -style など) も使えます。\n"
                          "Qt's standard options (-platform, -style, ...) are accepted as well.\n";

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platformtheme" must not read as -p -l -a ... -h: one dash starts a long name, so
    // Qt's options never turn into ours.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // An option of Qt's is unknown here: parse() says so, and that is no failure.
    (void)parser.parse(arguments);

    if (parser.isSet(help))
        return CommandLineAnswer{kHelp, 0};
    if (parser.isSet(version))
        return CommandLineAnswer{kProgramName.toStdString() + " " + PARLEVO_VERSION + "\n", 0};
    return std::nullopt;
}

} // namespace parlevo
