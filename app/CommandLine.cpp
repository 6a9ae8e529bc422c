/*
 * Sorts the raw arguments, without needing a QApplication, into a text to print with an exit code,
 * the description of an export, or nothing, which lets the program go on. Both public functions
 * turn argv into a string list and share the helpers: one walk finds foreign options and picks up
 * the platform and display values, another check covers the export's files and options, and a
 * third asks whether a screen can be opened. answerCommandLine has to come first, because
 * exportArguments repeats the same reading but stays silent about mistakes. The environment and
 * the display probe are passed in, so the decisions depend on nothing else outside the arguments.
 */
#include "app/CommandLine.h"

#include "app/CommandLineExport.h"
#include "app/DisplayProbe.h"
#include "platform/ProgramName.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QStringList>

namespace parlevo {

namespace {

// The width limits are typed out here and again in readExportOptions's message, while the test
// itself uses kMinPictureWidth and kMaxPictureWidth; a change of those constants has to be carried
// into both texts.
const char* const kHelp =
    "使い方: parlevo [オプション]\n"
    "       parlevo --export OUT LOG [--width N] [--lines A-B] [--page a4|letter] [--many-files]\n"
    "Usage: parlevo [options]\n"
    "       parlevo --export OUT LOG [--width N] [--lines A-B] [--page a4|letter] [--many-files]\n"
    "\n"
    "チャットのログを書くウィンドウを開きます。\n"
    "Opens the window for writing simulated chat logs.\n"
    "\n"
    "オプション / Options:\n"
    "  -h, --help     この説明を表示して終了します / show this help and exit\n"
    "  -v, --version  バージョンを表示して終了します / show the version and exit\n"
    "  --export OUT LOG\n"
    "                 ウィンドウを開かずに、ログ LOG を画像 (OUT が .png) か PDF (.pdf) に\n"
    "                 書き出して終了します。拡張子が htm/html のログは HTML として描きます。\n"
    "                 画面がなくても動き、アプリケーションフォルダには触れません。\n"
    "                 成功で 0、失敗で一行のメッセージと 0 以外で終了します。\n"
    "                 writes the log LOG as a picture (OUT ending in .png) or a PDF (.pdf)\n"
    "                 without opening the window, and exits; a log ending in .htm/.html is\n"
    "                 rendered as HTML. Needs no display and never touches the application\n"
    "                 directory. Exits 0, or non-zero with a one-line message.\n"
    "                 OUT がすでにあれば、確かめずに置き換えます。\n"
    "                 An existing OUT is replaced without asking.\n"
    "  --width N      画像の幅 (CSS ピクセル、360～1600、既定 600) / a picture's width\n"
    "                 (CSS pixels, 360-1600, 600 by default)\n"
    "  --lines A-B    ログの A 行目から B 行目だけ (A-、A も可) / only lines A to B of the log\n"
    "                 (A- to its end, A alone one line); an HTML room's header still opens\n"
    "                 the table its posts are rows of\n"
    "  --page a4|letter\n"
    "                 PDF の用紙 (既定は地域による) / a PDF's paper (by the locale by default)\n"
    "  --many-files   画像が 20 を超えるファイルに分かれても書き出します (なければ断ります)\n"
    "                 / write a picture even when it makes more than 20 files (else refused)\n"
    "\n"
    "Qt の標準オプション (-platform, -style など) も使えます。\n"
    "Qt's standard options (-platform, -style, ...) are accepted as well.\n";

/** After the version line: the licence, in both languages, as GNU programs say it. */
std::string versionText() {
    // PARLEVO_VERSION must expand to a string literal, since QStringLiteral accepts nothing else.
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
    // Without dashes and in the exact case, because it is compared with what optionName returns.
    const char* name;
    // When true, unknownOption also consumes the next argument unless the value came with "=". A
    // wrong flag makes the walk judge a value as an option, or swallow the option that follows.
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

const QString kExport = QStringLiteral("export");

const QtOption* qtOption(const QString& name) {
    // Whole names are compared, so "platform" and "platformtheme" cannot be mistaken for each
    // other and the table's order does not matter.
    for (const QtOption& o : kQtOptions)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

/** The first option that is neither ours nor Qt's, else nothing; also hands back -platform's and -display's
 * values. */
std::optional<QString> unknownOption(const QStringList& arguments, QString* platform, QString* display) {
    // Index 0 is the program's own name. The walk stops at the first foreign option, so platform
    // and display hold only what stood before it; they are written only when their option occurs
    // and must come in empty.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program takes no file or other plain argument, before "--" or after it.
        if (argument == QStringLiteral("--"))
            return i + 1 < arguments.size() ? std::optional<QString>(arguments[i + 1]) : std::nullopt;
        const QString name = optionName(argument);
        // A plain word, a lone "-" or something like "-=x" has no name and is refused as it was
        // typed.
        if (name.isEmpty())
            return argument;
        if (name == QStringLiteral("h") || name == QStringLiteral("help") || name == QStringLiteral("v") ||
            name == QStringLiteral("version")) {
            if (argument.contains(u'='))
                return argument; // they take no value
            continue;
        }
        if (name == kExport) {
            // Stepping over both keeps a log called "-notes.txt" from being judged as an option.
            // If fewer than two arguments are left the loop simply ends, and exportMistake tells
            // what is missing.
            i += 2; // OUT and LOG
            continue;
        }
        // -1 means the name is not one of the export's options. "--width 800" steps over the 800,
        // "--width=800" has nothing to step over, and --many-files has 0 values.
        if (const int values = exportOptionValues(name); values >= 0) {
            if (!argument.contains(u'='))
                i += values;
            continue;
        }
        const QtOption* o = qtOption(name);
        if (!o)
            return argument;
        if (!o->takesValue)
            continue;
        // Stays empty when the option is the last argument; displayTrouble then falls back to the
        // environment as if the option had not been given. When -platform or -display is repeated,
        // the last one counts.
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

/** Why the platforms Qt would try cannot open a screen, in both languages; empty when one can. */
struct DisplayTrouble {
    // Filled in step with en, one reason for each platform that failed, in the order they were
    // tried; answerCommandLine joins each list into its half of the message.
    QStringList ja;
    QStringList en;
};

/**
 * Whether the platform Qt would take can open its screen, asked as Qt asks: the -platform
 * argument, else QT_QPA_PLATFORM, else Wayland then X11 where a Wayland session is named
 * (WAYLAND_DISPLAY, XDG_SESSION_TYPE), else X11. A list ("wayland;xcb") works when any of it
 * does, as Qt falls back along it. X11 connects to -display or DISPLAY; Wayland to the socket
 * WAYLAND_DISPLAY names (wayland-0 unset), under XDG_RUNTIME_DIR unless it is a path. The others
 * (offscreen, vnc, ...) need no display. Nothing when a platform can, else why not.
 */
std::optional<DisplayTrouble> displayTrouble(const QString& platform, const QString& display,
                                             const std::function<QString(const char*)>& environment,
                                             const DisplayProbe& probe) {
    // A -display value wins over DISPLAY; empty here means that no X11 display is named at all.
    const QString x11 = display.isEmpty() ? environment("DISPLAY") : display;
    const QString waylandName = environment("WAYLAND_DISPLAY");
    QString chosen = platform.trimmed();
    // Set only when the user named the platform, by argument or by QT_QPA_PLATFORM. It stays empty
    // for a choice derived from the session, which the message then does not mention.
    QString chosenBy;
    if (!chosen.isEmpty()) {
        chosenBy = QStringLiteral("-platform ") + chosen;
    } else if (!environment("QT_QPA_PLATFORM").trimmed().isEmpty()) {
        chosen = environment("QT_QPA_PLATFORM").trimmed();
        chosenBy = QStringLiteral("QT_QPA_PLATFORM=") + chosen;
    } else if (!waylandName.isEmpty() || environment("XDG_SESSION_TYPE") == QLatin1String("wayland")) {
        chosen = QStringLiteral("wayland;xcb");
    } else if (x11.isEmpty()) {
        // With nothing named there is nothing to probe, so one reason covers both systems.
        return DisplayTrouble{{QStringLiteral("DISPLAY も WAYLAND_DISPLAY もありません")},
                              {QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set")}};
    } else {
        chosen = QStringLiteral("xcb");
    }
    DisplayTrouble trouble;
    // The name is a copy because the loop trims it. "xcb:arguments; wayland" is tried as "xcb" and
    // then "wayland", and the first that can open ends the search.
    for (QString name : chosen.split(u';', Qt::SkipEmptyParts)) {
        name = name.section(u':', 0, 0).trimmed(); // "xcb:arguments"
        if (name == QLatin1String("xcb")) {
            if (x11.isEmpty()) {
                trouble.ja << QStringLiteral("DISPLAY がありません");
                trouble.en << QStringLiteral("DISPLAY is not set");
            } else if (probe.x11(x11)) {
                return std::nullopt;
            } else {
                trouble.ja << QStringLiteral("DISPLAY=%1 に接続できません").arg(x11);
                trouble.en << QStringLiteral("could not connect to DISPLAY=%1").arg(x11);
            }
        } else if (name.startsWith(QLatin1String("wayland"))) {
            // With WAYLAND_DISPLAY=wayland-1 and XDG_RUNTIME_DIR=/run/user/1000 the probe gets
            // /run/user/1000/wayland-1; a name that starts with "/" is used as it stands.
            const QString socketName = waylandName.isEmpty() ? QStringLiteral("wayland-0") : waylandName;
            const QString runtime = environment("XDG_RUNTIME_DIR");
            const bool absolute = socketName.startsWith(u'/');
            // A relative name without XDG_RUNTIME_DIR gives no path to try, so the probe is
            // skipped and the branches below name the missing variable.
            if ((absolute || !runtime.isEmpty()) &&
                probe.wayland(absolute ? socketName : runtime + u'/' + socketName))
                return std::nullopt;
            // The default wayland-0 was tried at most, so the reason names the unset variable and
            // not a socket the user never chose.
            if (waylandName.isEmpty()) {
                trouble.ja << QStringLiteral("WAYLAND_DISPLAY がありません");
                trouble.en << QStringLiteral("WAYLAND_DISPLAY is not set");
            } else if (!absolute && runtime.isEmpty()) {
                trouble.ja << QStringLiteral("WAYLAND_DISPLAY=%1 を探す XDG_RUNTIME_DIR がありません")
                                  .arg(waylandName);
                trouble.en << QStringLiteral("XDG_RUNTIME_DIR, where WAYLAND_DISPLAY=%1 is, is not set")
                                  .arg(waylandName);
            } else {
                trouble.ja << QStringLiteral("WAYLAND_DISPLAY=%1 に接続できません").arg(waylandName);
                trouble.en << QStringLiteral("could not connect to WAYLAND_DISPLAY=%1").arg(waylandName);
            }
        } else {
            // Any other platform counts as able to open without a probe, so "xcb;offscreen"
            // succeeds even when X11 does not answer.
            return std::nullopt;
        }
    }
    // Puts the cause before the reasons: "-platform xcb" without DISPLAY ends up as "-platform
    // xcb; DISPLAY is not set" in the English half.
    if (!chosenBy.isEmpty()) {
        trouble.ja.prepend(chosenBy);
        trouble.en.prepend(chosenBy);
    }
    return trouble;
}

/** Where --export stands among the arguments (before "--"), or -1. */
qsizetype exportIndex(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QStringLiteral("--"); ++i)
        if (arguments[i] == QStringLiteral("--export") || arguments[i] == QStringLiteral("-export"))
            return i;
    return -1;
}

/** What is wrong with --export's files, when it is given. */
std::optional<QString> exportMistake(const QStringList& arguments) {
    const qsizetype at = exportIndex(arguments);
    if (at < 0)
        return std::nullopt;
    // Both indexes must exist: "parlevo --export a.png" has 3 arguments and --export at 1, so 1 +
    // 2 >= 3 gives the usage line. exportArguments relies on this test when it indexes OUT and
    // LOG.
    if (at + 2 >= arguments.size() || arguments[at + 1].isEmpty() || arguments[at + 2].isEmpty())
        return QStringLiteral("parlevo: --export には書き出すファイルとログファイルを指定してください / "
                              "usage: parlevo --export OUT LOG");
    // Only the part after the last dot counts, in either case: "Scene.PNG" passes, "scene.pdf.txt"
    // does not.
    const QString suffix = QFileInfo(arguments[at + 1]).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("pdf"))
        return QStringLiteral("parlevo: 書き出すファイルの拡張子は .png か .pdf にしてください / "
                              "OUT must end in .png or .pdf: ") +
               arguments[at + 1];
    // A scratch copy: only the message matters here, and exportArguments reads the values again
    // for itself.
    ExportArguments options;
    return readExportOptions(arguments, &options);
}

// Decodes by the locale's encoding and only reads argv, which stays as it was for a QApplication
// made later.
QStringList argumentList(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

// Supplies the real environment and the system's probe. A successful X11 probe leaves its
// connection open until releaseProbedDisplay is called.
std::optional<ExportArguments> exportArguments(int argc, char** argv) {
    return exportArguments(
        argc, argv, [](const char* name) { return qEnvironmentVariable(name); }, systemDisplayProbe());
}

std::optional<ExportArguments> exportArguments(int argc, char** argv,
                                               const std::function<QString(const char*)>& environment,
                                               const DisplayProbe& probe) {
    const QStringList arguments = argumentList(argc, argv);
    const qsizetype at = exportIndex(arguments);
    // No export and a mistaken export look the same to the caller here; only answerCommandLine
    // tells them apart.
    if (at < 0 || exportMistake(arguments))
        return std::nullopt;
    // The walk is run for these two values alone. Its verdict is dropped because answerCommandLine
    // has already reported a foreign option.
    QString platform;
    QString display;
    (void)unknownOption(arguments, &platform, &display);
    ExportArguments result;
    (void)readExportOptions(arguments, &result);
    result.out = arguments[at + 1];
    result.log = arguments[at + 2];
    // A missing display does not stop an export; it only sets this flag. With "-platform
    // offscreen" the flag stays false, since that platform reports no trouble.
    result.offscreen = displayTrouble(platform, display, environment, probe).has_value();
    return result;
}

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv) {
    return answerCommandLine(
        argc, argv, [](const char* name) { return qEnvironmentVariable(name); }, systemDisplayProbe());
}

std::optional<CommandLineAnswer> answerCommandLine(int argc, char** argv,
                                                   const std::function<QString(const char*)>& environment,
                                                   const DisplayProbe& probe) {
    const QStringList arguments = argumentList(argc, argv);

    // The parser is asked only whether help or version is set. parse() returns to the caller,
    // whereas process() would print and exit by itself.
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

    QString platform;
    QString display;
    // Walked before help is answered, because the result decides whether "--help" came with a
    // value.
    const auto unknown = unknownOption(arguments, &platform, &display);
    // --help=x and --version=1 are no asking for help or the version (unknownOption gives these
    // names back only with a value); any other unknown option leaves --help and --version as asked.
    const bool valued = unknown && QStringList{QStringLiteral("h"), QStringLiteral("help"),
                                               QStringLiteral("v"), QStringLiteral("version")}
                                       .contains(optionName(*unknown));
    // Help comes before version and before every complaint: "parlevo --bogus --help" prints the
    // help and exits 0, while "parlevo --help=x" falls through to the unknown option and exits 2.
    if (parser.isSet(help) && !valued)
        return CommandLineAnswer{kHelp, 0};
    if (parser.isSet(version) && !valued)
        return CommandLineAnswer{versionText(), 0};
    // Exit code 2 stands for a command line that cannot be used, here and in the two checks below;
    // 1 is kept for a display that cannot be opened.
    if (unknown)
        return CommandLineAnswer{(QStringLiteral("parlevo: 知らないオプションです / unknown option: ") +
                                  *unknown +
                                  QStringLiteral("\n"
                                                 "使い方は parlevo --help で表示されます / "
                                                 "Try 'parlevo --help' for more information.\n"))
                                     .toStdString(),
                                 2, true};
    if (const auto wrong = exportMistake(arguments))
        return CommandLineAnswer{(*wrong + QStringLiteral("\n")).toStdString(), 2, true};
    // unknownOption lets the export's options through wherever they stand, so "parlevo --width
    // 800" has to be caught here or it would open the window.
    if (exportIndex(arguments) < 0)
        if (const auto alone = exportOptionWithoutExport(arguments))
            return CommandLineAnswer{(QStringLiteral("parlevo: ") + *alone +
                                      QStringLiteral(" は --export と使います / is an option of --export\n"))
                                         .toStdString(),
                                     2, true};
    // Comes last so that help, version and usage errors are answered without touching a display.
    // An export is exempt, since exportArguments makes its own probe and falls back to offscreen.
    if (exportIndex(arguments) < 0)
        if (const auto trouble = displayTrouble(platform, display, environment, probe))
            return CommandLineAnswer{(QStringLiteral("parlevo: 画面に接続できません (") +
                                      trouble->ja.join(QStringLiteral("、")) +
                                      QStringLiteral(") / cannot open a display (") +
                                      trouble->en.join(QStringLiteral("; ")) + QStringLiteral(")\n"))
                                         .toStdString(),
                                     1, true};
    return std::nullopt;
}

} // namespace parlevo
