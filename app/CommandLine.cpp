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

/** Qt's own options (QGuiApplication, QApplication and the X11 platform's), and whether a value follows. */
struct QtOption {
    const char* name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowtitle", true},
    {"title", true},
    {"qwindowicon", true},
    {"icon", true},
    {"session", true},
    {"display", true},
    {"name", true},
    {"style", true},
    {"stylesheet", true},
    {"qmljsdebugger", true},
    {"visual", true},
    {"reverse", false},
    {"widgetcount", false},
    {"testability", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
};

/** The option's name without its dashes and any "=value"; empty for an argument that is no option. */
QString optionName(const QString& argument) {
    if (argument.size() < 2 || !argument.startsWith(u'-'))
        return {};
    QString name = argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
    if (const qsizetype equals = name.indexOf(u'='); equals >= 0)
        name.truncate(equals);
    return name;
}

const QtOption* qtOption(const QString& name) {
    for (const QtOption& o : kQtOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

/** The first option that is neither ours nor Qt's, else nothing; also hands back -platform's and -display's
 * values. */
std::optional<QString> unknownOption(const QStringList& arguments, QString* platform, QString* display) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--"))
            break;
        const QString name = optionName(argument);
        if (name.isEmpty())
            continue;
        if (name == QStringLiteral("h") || name == QStringLiteral("help") || name == QStringLiteral("v") ||
            name == QStringLiteral("version"))
            continue;
        const QtOption* o = qtOption(name);
        if (!o)
            return argument;
        if (!o->takesValue)
            continue;
        QString value;
        if (const qsizetype equals = argument.indexOf(u'='); equals >= 0)
            value = argument.mid(equals + 1);
        else if (i + 1 < arguments.size())
            value = arguments[++i];
        if (name == QStringLiteral("platform"))
            *platform = value;
        else if (name == QStringLiteral("display"))
            *display = value;
    }
    return std::nullopt;
}

/**
 * Whether the platform Qt would take can open its screen: X11 needs DISPLAY, Wayland
 * WAYLAND_DISPLAY; the others (offscreen, vnc, ...) need neither. A list ("wayland;xcb") works
 * when any of it does.
 */
bool displayReachable(const QString& platform, const QString& display,
                      const std::function<QString(const char*)>& environment) {
    const bool x11 = !display.isEmpty() || !environment("DISPLAY").isEmpty();
    const bool wayland = !environment("WAYLAND_DISPLAY").isEmpty();
    const QString chosen = platform.isEmpty() ? environment("QT_QPA_PLATFORM") : platform;
    if (chosen.trimmed().isEmpty())
        return x11 || wayland;
    for (QString name : chosen.split(u';', Qt::SkipEmptyParts)) {
        name = name.section(u':', 0, 0).trimmed(); // "xcb:arguments"
        if (name == QStringLiteral("xcb") ? x11 : name.startsWith(QStringLiteral("wayland")) ? wayland : true)
            return true;
    }
    return false;
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv) {
    return answerCommandLine(argc, argv, [](const char* name) { return qEnvironmentVariable(name); });
}

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::function<QString(const char*)>& environment) {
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
    QString platform;
    QString display;
    if (const auto unknown = unknownOption(arguments, &platform, &display))
        return CommandLineAnswer{(QStringLiteral("parlevo: 知らないオプションです / unknown option: ") +
                                  *unknown +
                                  QStringLiteral("\n"
                                                 "使い方は parlevo --help で表示されます / "
                                                 "Try 'parlevo --help' for more information.\n"))
                                     .toStdString(),
                                 2, true};
    if (!displayReachable(platform, display, environment))
        return CommandLineAnswer{"parlevo: 画面に接続できません (DISPLAY も WAYLAND_DISPLAY もありません) / "
                                 "cannot open a display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
                                 1, true};
    return std::nullopt;
}

} // namespace parlevo
