#include "app/CommandLine.h"

#include "platform/ProgramName.h"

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

/** After the version line: the licence, in both languages, as GNU programs say it. */
std::string versionText() {
    return (kProgramName + QStringLiteral(" ") + QStringLiteral(PARLEVO_VERSION) + QStringLiteral("\n") +
            kProgramCopyright + QStringLiteral("\n") + QStringLiteral("ライセンス / License: ") +
            kProgramLicence +
            QStringLiteral(" <https://www.gnu.org/licenses/gpl-3.0.html>\n"
                           "自由ソフトウェアです。変更も再配布もできます。法律の許す限り、無保証です。\n"
                           "This is free software: you are free to change and redistribute it.\n"
                           "There is NO WARRANTY, to the extent permitted by law.\n"
                           "Qt は LGPL-3.0 のもとで使っています。 / Qt is used under the LGPL-3.0.\n"))
        .toStdString();
}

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
        return CommandLineAnswer{versionText(), 0};
    return std::nullopt;
}

} // namespace parlevo
