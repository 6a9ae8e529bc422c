// The menu and the toolbar: one table of the chat window's commands.
#include "chat_window/ChatCommands.h"

#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/ToolbarImages.h"
#include "export/ExportCommand.h"
#include "export/ExportTexts.h"

#include <QAction>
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
struct ChatCommands::Command {
    const char* name;
    QString caption;
    QList<QKeySequence> keys;
    void (*run)(Form1&);
    const char* toolKey = nullptr;
    QString tooltip = QString();
    int slot = 0;
};

std::span<const ChatCommands::Command> ChatCommands::commands() {
    using K = QKeySequence;
    using F = Form1;
    auto separator = [](const char* name, const char* toolKey) {
        return Command{name, {}, {}, nullptr, toolKey, {}, 0};
    };
    // The preview, find, export and past-logs commands, and the preview's button, came after the others.
    static const Command table[] = {
        {"menu_hr",
         QStringLiteral("罫線付加"),
         {K(Qt::CTRL | Qt::Key_L)},
         [](F& f) { f.menu_hr_Click(); },
         "hline",
         QStringLiteral("罫線付加"),
         toolbar_slot::kRuleLine},
        {"menu_footer",
         QStringLiteral("フッター付加"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
         [](F& f) { f.menu_footer_Click(); },
         "footer",
         QStringLiteral("フッター付加"),
         toolbar_slot::kFooter},
        {"menu_undo",
         QStringLiteral("やり直し"),
         {K(Qt::CTRL | Qt::Key_Z)},
         [](F& f) { f.menu_undo_Click(); },
         "undo",
         QStringLiteral("やり直し"),
         toolbar_slot::kUndo},
        separator("dummy1", ""),
        {"menu_font_0",
         QStringLiteral("フォント大きく"),
         {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)},
         [](F& f) { f.menu_font_Click(0); },
         "fontbig",
         QStringLiteral("フォント大きく"),
         toolbar_slot::kFontBig},
        {"menu_font_1",
         QStringLiteral("フォント小さく"),
         {K(Qt::CTRL | Qt::Key_Minus)},
         [](F& f) { f.menu_font_Click(1); },
         "fontsmall",
         QStringLiteral("フォント小さく"),
         toolbar_slot::kFontSmall},
        {"menu_autotage",
         kAutoTageOff,
         {K(Qt::CTRL | Qt::Key_T)},
         [](F& f) { f.menu_autotage_Click(); },
         "atage",
         QStringLiteral("オートターゲット"),
         toolbar_slot::kAutoTageOff},
        {"menu_random",
         QStringLiteral("ランダム変更"),
         {K(Qt::CTRL | Qt::Key_R)},
         [](F& f) { f.menu_random_Click(); },
         "randomchange",
         QStringLiteral("ランダム変更"),
         toolbar_slot::kRandom},
        separator("dummy3", ""),
        {"menu_logopen",
         QStringLiteral("ログフォルダを開く"),
         {K(Qt::CTRL | Qt::Key_O)},
         [](F& f) { f.menu_logopen_Click(); },
         "logopen",
         QStringLiteral("ログファイルを開く"),
         toolbar_slot::kLogFolder},
        {"menu_setup",
         QStringLiteral("データ編集"),
         {K(Qt::CTRL | Qt::Key_D)},
         [](F& f) { f.menu_setup_Click(); },
         "setup",
         QStringLiteral("データ編集"),
         toolbar_slot::kSetup},
        separator("dummy4", ""),
        {"menu_save",
         QStringLiteral("名前をつけて保存"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
         [](F& f) { f.menu_save_Click(); }},
        separator("dummy5", nullptr),
        {"menu_deletelog",
         QStringLiteral("ログファイル削除"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)},
         [](F& f) { f.menu_deletelog_Click(); }},
        separator("dummy6", nullptr),
        {"menu_preview",
         QStringLiteral("プレビュー"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
         [](F& f) { f.menu_preview_Click(); },
         "preview",
         QStringLiteral("プレビュー"),
         toolbar_slot::kPreview},
        {"menu_find", QStringLiteral("検索"), {K(Qt::CTRL | Qt::Key_F)}, [](F& f) { f.menu_find_Click(); }},
        separator("dummy8", nullptr),
        {"menu_exportpng",
         export_texts::kPictureCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
         [](F& f) { f.exportLog(ExportFormat::Png); }},
        {"menu_exportpdf",
         export_texts::kPdfCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_R)},
         [](F& f) { f.exportLog(ExportFormat::Pdf); }},
        {"menu_richcopy",
         export_texts::kRichCopyCaption,
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
         [](F& f) { copySelectionRich(f.exportContext()); }},
        {"menu_pastlogs",
         QStringLiteral("過去のログ…"),
         {K(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
         [](F& f) { f.menu_pastlogs_Click(); }},
        separator("dummy7", nullptr),
        {"menu_guide", kGuideCaption, {K(Qt::Key_F1)}, [](F& f) { f.menu_guide_Click(); }},
        {"menu_about", kAboutCaption, {}, [](F& f) { f.menu_about_Click(); }},
    };
    return table;
}

ChatCommands::ChatCommands(Form1& window, QMenuBar* menuBar, QWidget* toolbarParent)
    : QObject(&window), m_window(window) {
    buildToolbar(toolbarParent);
    buildMenu(menuBar);
}

void ChatCommands::buildMenu(QMenuBar* menuBar) {
    m_menu = menuBar->addMenu(QStringLiteral("メニュー"));
    m_menu->setObjectName(QStringLiteral("menu"));
    for (const Command& c : commands()) {
        if (!c.run) {
            m_menu->addSeparator()->setObjectName(QLatin1String(c.name));
            continue;
        }
        QAction* a = m_menu->addAction(c.caption);
        a->setObjectName(QLatin1String(c.name));
        a->setShortcuts(c.keys);
        connect(a, &QAction::triggered, this, [this, run = c.run] { run(m_window); });
    }
    item(QStringLiteral("menu_preview"))->setCheckable(true);

    // Ctrl+Z is shown in the menu, but it keeps meaning what it meant: undo in the input line
    // and the list (their own key handlers), nothing in the log view or on a button.
    item(QStringLiteral("menu_undo"))->setShortcutContext(Qt::WidgetShortcut);

    // F10 and Alt+M open the menu; its caption carries no mnemonic of its own.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_M)}) {
        auto* opener = new QShortcut(key, &m_window);
        connect(opener, &QShortcut::activated, this,
                [menuBar, this] { menuBar->setActiveAction(m_menu->menuAction()); });
    }
}

void ChatCommands::buildToolbar(QWidget* parent) {
    m_toolbar = new QToolBar(parent);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const Command& c : commands()) {
        if (!c.toolKey)
            continue;
        if (!c.run) {
            m_toolbar->addSeparator();
            continue;
        }
        QAction* a = m_toolbar->addAction(c.tooltip);
        a->setObjectName(QLatin1String(c.toolKey));
        a->setToolTip(c.tooltip);
        setButtonImage(a->objectName(), c.slot);
        a->setCheckable(a->objectName() == QLatin1String("preview"));
        // Tab reaches the buttons after the send button; Space and Enter press them.
        m_toolbar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    }
    connect(m_toolbar, &QToolBar::actionTriggered, this, [this](QAction* a) {
        if (!a->isSeparator())
            m_window.Toolbar1_ButtonClick(a->objectName());
    });
}

QAction* ChatCommands::item(const QString& name) const {
    for (QAction* a : m_menu->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

void ChatCommands::runButton(const QString& key) const {
    // Each key runs the command of its menu item; the key is compared exactly.
    for (const Command& c : commands()) {
        if (c.run && c.toolKey && key == QLatin1String(c.toolKey)) {
            c.run(m_window);
            return;
        }
    }
}

void ChatCommands::setButtonImage(const QString& key, int slot) {
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == key && !a->isSeparator())
            a->setIcon(toolbarIcon(slot));
}

void ChatCommands::setPreviewChecked(bool shown) {
    item(QStringLiteral("menu_preview"))->setChecked(shown);
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == QLatin1String("preview"))
            a->setChecked(shown);
}

void ChatCommands::showAutoTageLook(const QString& caption, int slot) {
    item(QStringLiteral("menu_autotage"))->setText(caption);
    setButtonImage(QStringLiteral("atage"), slot);
    // The picture shows the mode; a screen reader hears it in the button's name.
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == QLatin1String("atage"))
            m_toolbar->widgetForAction(a)->setAccessibleName(caption);
}

QWidget* ChatCommands::lastButton() const {
    return m_toolbar->widgetForAction(m_toolbar->actions().last());
}

} // namespace parlevo
