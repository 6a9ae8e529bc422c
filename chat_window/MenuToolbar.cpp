// The menu and the toolbar, and the commands that are the chat window's own: font size, the
// log folder, the dialogs.
#include "chat_window/AboutBox.h"
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/ToolbarImages.h"
#include "export/ExportCommand.h"
#include "export/ExportTexts.h"
#include "formats/DailyLog.h"
#include "log_view/LogView.h"
#include "room_editor/Form3.h"
#include "save_dialog/Form2.h"
#include "session/StartupLoad.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

namespace parlevo {

using namespace chat_texts;

/**
 * One row a menu item, in the menu's order: its command, and its toolbar button when it has
 * one (the buttons keep the menu's order). A row without run is a separator, on the toolbar
 * too when it has a toolKey ("").
 *
 * The menu's keys: none is a key the input line, the list or the log view already uses
 * (Enter, Up, Down, Tab, the editing keys, Ctrl+Shift+Z, which must stay inert), nor one an
 * input method takes. F3 and Shift+F3 belong to the find bar while it is open.
 */
struct Form1::Command {
    const char* name;
    QString caption;
    QList<QKeySequence> keys;
    void (*run)(Form1&);
    QAction*& (*item)(Form1&); // the member that holds the menu item
    const char* toolKey = nullptr;
    QString tooltip = QString();
    int slot = 0;
};

std::span<const Form1::Command> Form1::commands() {
    using K = QKeySequence;
    using F = Form1;
    auto separator = [](const char* name, const char* toolKey) {
        return Command{name, {}, {}, nullptr, nullptr, toolKey, {}, 0};
    };
    // The preview, find, export and past-logs commands, and the preview's button, came after the others.
    static const Command table[] = {
        {"menu_hr",
         QStringLiteral("罫線付加"),
         {K(Qt::CTRL | Qt::Key_L)},
         [](F& f) { f.menu_hr_Click(); },
         [](F& f) -> QAction*& { return f.menu_hr; },
         "hline",
         QStringLiteral("罫線付加"),
         toolbar_slot::kRuleLine},
        {"menu_footer",
         QStringLiteral("フッター付加"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
         [](F& f) { f.menu_footer_Click(); },
         [](F& f) -> QAction*& { return f.menu_footer; },
         "footer",
         QStringLiteral("フッター付加"),
         toolbar_slot::kFooter},
        {"menu_undo",
         QStringLiteral("やり直し"),
         {K(Qt::CTRL | Qt::Key_Z)},
         [](F& f) { f.menu_undo_Click(); },
         [](F& f) -> QAction*& { return f.menu_undo; },
         "undo",
         QStringLiteral("やり直し"),
         toolbar_slot::kUndo},
        separator("dummy1", ""),
        {"menu_font_0",
         QStringLiteral("フォント大きく"),
         {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)},
         [](F& f) { f.menu_font_Click(0); },
         [](F& f) -> QAction*& { return f.menu_font[0]; },
         "fontbig",
         QStringLiteral("フォント大きく"),
         toolbar_slot::kFontBig},
        {"menu_font_1",
         QStringLiteral("フォント小さく"),
         {K(Qt::CTRL | Qt::Key_Minus)},
         [](F& f) { f.menu_font_Click(1); },
         [](F& f) -> QAction*& { return f.menu_font[1]; },
         "fontsmall",
         QStringLiteral("フォント小さく"),
         toolbar_slot::kFontSmall},
        {"menu_autotage",
         kAutoTageOff,
         {K(Qt::CTRL | Qt::Key_T)},
         [](F& f) { f.menu_autotage_Click(); },
         [](F& f) -> QAction*& { return f.menu_autotage; },
         "atage",
         QStringLiteral("オートターゲット"),
         toolbar_slot::kAutoTageOff},
        {"menu_random",
         QStringLiteral("ランダム変更"),
         {K(Qt::CTRL | Qt::Key_R)},
         [](F& f) { f.menu_random_Click(); },
         [](F& f) -> QAction*& { return f.menu_random; },
         "randomchange",
         QStringLiteral("ランダム変更"),
         toolbar_slot::kRandom},
        separator("dummy3", ""),
        {"menu_logopen",
         QStringLiteral("ログフォルダを開く"),
         {K(Qt::CTRL | Qt::Key_O)},
         [](F& f) { f.menu_logopen_Click(); },
         [](F& f) -> QAction*& { return f.menu_logopen; },
         "logopen",
         QStringLiteral("ログファイルを開く"),
         toolbar_slot::kLogFolder},
        {"menu_setup",
         QStringLiteral("データ編集"),
         {K(Qt::CTRL | Qt::Key_D)},
         [](F& f) { f.menu_setup_Click(); },
         [](F& f) -> QAction*& { return f.menu_setup; },
         "setup",
         QStringLiteral("データ編集"),
         toolbar_slot::kSetup},
        separator("dummy4", ""),
        {"menu_save",
         QStringLiteral("名前をつけて保存"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         [](F& f) { f.menu_save_Click(); },
         [](F& f) -> QAction*& { return f.menu_save; }},
        separator("dummy5", nullptr),
        {"menu_deletelog",
         QStringLiteral("ログファイル削除"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
         [](F& f) { f.menu_deletelog_Click(); },
         [](F& f) -> QAction*& { return f.menu_deletelog; }},
        separator("dummy6", nullptr),
        {"menu_preview",
         QStringLiteral("プレビュー"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
         [](F& f) { f.menu_preview_Click(); },
         [](F& f) -> QAction*& { return f.menu_preview; },
         "preview",
         QStringLiteral("プレビュー"),
         toolbar_slot::kPreview},
        {"menu_find",
         QStringLiteral("検索"),
         {K(Qt::CTRL | Qt::Key_F)},
         [](F& f) { f.menu_find_Click(); },
         [](F& f) -> QAction*& { return f.menu_find; }},
        separator("dummy8", nullptr),
        {"menu_exportpng",
         export_texts::kPictureCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
         [](F& f) { f.exportLog(ExportFormat::Png); },
         [](F& f) -> QAction*& { return f.menu_exportpng; }},
        {"menu_exportpdf",
         export_texts::kPdfCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
         [](F& f) { f.exportLog(ExportFormat::Pdf); },
         [](F& f) -> QAction*& { return f.menu_exportpdf; }},
        {"menu_richcopy",
         export_texts::kRichCopyCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         [](F& f) { copySelectionRich(f.exportContext()); },
         [](F& f) -> QAction*& { return f.menu_richcopy; }},
        {"menu_pastlogs",
         QStringLiteral("過去のログ…"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
         [](F& f) { f.menu_pastlogs_Click(); },
         [](F& f) -> QAction*& { return f.menu_pastlogs; }},
        separator("dummy7", nullptr),
        {"menu_about",
         kAboutCaption,
         {},
         [](F& f) { f.menu_about_Click(); },
         [](F& f) -> QAction*& { return f.menu_about; }},
    };
    return table;
}

void Form1::buildMenu() {
    menu = menuBar()->addMenu(QStringLiteral("メニュー"));
    menu->setObjectName(QStringLiteral("menu"));
    for (const Command& c : commands()) {
        if (!c.run) {
            menu->addSeparator()->setObjectName(QLatin1String(c.name));
            continue;
        }
        QAction* a = menu->addAction(c.caption);
        a->setObjectName(QLatin1String(c.name));
        a->setShortcuts(c.keys);
        connect(a, &QAction::triggered, this, [this, run = c.run] { run(*this); });
        c.item(*this) = a;
    }
    menu_preview->setCheckable(true);

    // Ctrl+Z is shown in the menu, but it keeps meaning what it meant: undo in the input line
    // and the list (their own key handlers), nothing in the log view or on a button.
    menu_undo->setShortcutContext(Qt::WidgetShortcut);

    // F10 and Alt+M open the menu; its caption carries no mnemonic of its own.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_M)}) {
        auto* opener = new QShortcut(key, this);
        connect(opener, &QShortcut::activated, this,
                [this] { menuBar()->setActiveAction(menu->menuAction()); });
    }
}

void Form1::buildToolbar() {
    Toolbar1 = new QToolBar(inner);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Command& c : commands()) {
        if (!c.toolKey)
            continue;
        if (!c.run) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(c.tooltip);
        a->setObjectName(QLatin1String(c.toolKey));
        a->setToolTip(c.tooltip);
        setButtonImage(a->objectName(), c.slot);
        a->setCheckable(a->objectName() == QLatin1String("preview"));
        // Tab reaches the buttons after the send button; Space and Enter press them.
        Toolbar1->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    }
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!a->isSeparator())
            Toolbar1_ButtonClick(a->objectName());
    });
}

void Form1::setButtonImage(const QString& key, int slot) {
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key && !a->isSeparator())
            a->setIcon(toolbarIcon(slot));
}

void Form1::Toolbar1_ButtonClick(const QString& key) {
    // Each key runs the command of its menu item; the key is compared exactly.
    for (const Command& c : commands()) {
        if (c.run && c.toolKey && key == QLatin1String(c.toolKey)) {
            c.run(*this);
            return;
        }
    }
}

void Form1::menu_font_Click(int index) {
    const double step = index == 0 ? 1 : -1;
    Text1->setFontSize(Text1->fontSize() + step);
    // The limits apply to the size the view reports after the change.
    const double size = Text1->fontSize();
    if (size < kMinFontSize)
        Text1->setFontSize(kMinFontSize);
    else if (size > kMaxFontSize)
        Text1->setFontSize(kMaxFontSize);
}

void Form1::menu_logopen_Click() {
    if (!services.shell.openFolder(m_state.LogDir))
        services.dialogs.message(
            chat_texts::logFolderNotShown(QDir::toNativeSeparators(m_state.LogDir), QStringLiteral("\r\n")),
            Buttons::Ok);
}

// The room data editor and the save-as dialog, each shown modally over the chat window.
void Form1::menu_setup_Click() {
    Form3 editor(m, *this, m_knownFiles, this);
    editor.exec();
}

void Form1::menu_save_Click() {
    Form2 dialog(m, Text1->text(), this);
    dialog.exec();
}

void Form1::menu_deletelog_Click() {
    DeleteTodayLog(m_state, services.dialogs);
}

} // namespace parlevo

namespace parlevo {

ExportContext Form1::exportContext() {
    return ExportContext{
        this,           *Text1,          services.dialogs, services.clock, services.applicationDirectory,
        m_state.LogDir, m_state.LogDate, roomLogIsHtml(),  m_state.NewLine};
}

void Form1::exportLog(ExportFormat format) {
    exportFromWindow(format, exportContext());
}

void Form1::menu_about_Click() {
    openAboutBox(this, services.applicationDirectory, services.shell);
}

} // namespace parlevo
