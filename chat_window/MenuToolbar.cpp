// The menu and the toolbar, and the commands that are the chat window's own: font size, the
// log folder, the dialogs.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/StartupLoad.h"
#include "chat_window/ToolbarImages.h"
#include "room_editor/Form3.h"
#include "save_dialog/Form2.h"
#include "storage/DailyLog.h"
#include "toolkit/widgets/LogView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>

namespace parlevo {

using namespace chat_texts;

namespace {

const char* const kImageSlot = "imageSlot";

struct ToolbarButton {
    const char* key;
    const char* tooltip; // UTF-8
    int slot;
};

// Left to right; an empty key is a separator. The preview's button is an addition after them.
const ToolbarButton kButtons[] = {
    {"hline", "罫線付加", toolbar_slot::kRuleLine},
    {"footer", "フッター付加", toolbar_slot::kFooter},
    {"undo", "やり直し", toolbar_slot::kUndo},
    {"", "", 0},
    {"fontbig", "フォント大きく", toolbar_slot::kFontBig},
    {"fontsmall", "フォント小さく", toolbar_slot::kFontSmall},
    {"atage", "オートターゲット", toolbar_slot::kAutoTageOff},
    {"randomchange", "ランダム変更", toolbar_slot::kRandom},
    {"", "", 0},
    {"logopen", "ログファイルを開く", toolbar_slot::kLogFolder},
    {"setup", "データ編集", toolbar_slot::kSetup},
    {"", "", 0},
    {"preview", "プレビュー", toolbar_slot::kPreview},
};

/**
 * The menu's keys. None is a key the input line, the list or the log view already uses
 * (Enter, Up, Down, Tab, the editing keys, Ctrl+Shift+Z, which must stay inert), nor one an
 * input method takes. F3 and Shift+F3 belong to the find bar while it is open.
 */
QList<QKeySequence> keysOf(const char* name) {
    using K = QKeySequence;
    const struct {
        const char* name;
        QList<QKeySequence> keys;
    } table[] = {
        {"menu_hr", {K(Qt::CTRL | Qt::Key_L)}},
        {"menu_footer", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_L)}},
        {"menu_undo", {K(Qt::CTRL | Qt::Key_Z)}},
        {"menu_font_0", {K(Qt::CTRL | Qt::Key_Plus), K(Qt::CTRL | Qt::Key_Equal)}},
        {"menu_font_1", {K(Qt::CTRL | Qt::Key_Minus)}},
        {"menu_autotage", {K(Qt::CTRL | Qt::Key_T)}},
        {"menu_random", {K(Qt::CTRL | Qt::Key_R)}},
        {"menu_logopen", {K(Qt::CTRL | Qt::Key_O)}},
        {"menu_setup", {K(Qt::CTRL | Qt::Key_D)}},
        {"menu_save", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {"menu_deletelog", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)}},
        {"menu_preview", {K(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
        {"menu_find", {K(Qt::CTRL | Qt::Key_F)}},
    };
    for (const auto& row : table)
        if (qstrcmp(row.name, name) == 0)
            return row.keys;
    return {};
}

} // namespace

void Form1::buildMenu() {
    menu = menuBar()->addMenu(QStringLiteral("メニュー"));
    menu->setObjectName(QStringLiteral("menu"));
    auto item = [this](const char* name, const QString& caption, auto handler) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keysOf(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto separator = [this](const char* name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    menu_hr = item("menu_hr", QStringLiteral("罫線付加"), [this] { menu_hr_Click(); });
    menu_footer = item("menu_footer", QStringLiteral("フッター付加"), [this] { menu_footer_Click(); });
    menu_undo = item("menu_undo", QStringLiteral("やり直し"), [this] { menu_undo_Click(); });
    separator("dummy1");
    menu_font[0] = item("menu_font_0", QStringLiteral("フォント大きく"), [this] { menu_font_Click(0); });
    menu_font[1] = item("menu_font_1", QStringLiteral("フォント小さく"), [this] { menu_font_Click(1); });
    menu_autotage = item("menu_autotage", kAutoTageOff, [this] { menu_autotage_Click(); });
    menu_random = item("menu_random", QStringLiteral("ランダム変更"), [this] { menu_random_Click(); });
    separator("dummy3");
    menu_logopen =
        item("menu_logopen", QStringLiteral("ログフォルダを開く"), [this] { menu_logopen_Click(); });
    menu_setup = item("menu_setup", QStringLiteral("データ編集"), [this] { menu_setup_Click(); });
    separator("dummy4");
    menu_save = item("menu_save", QStringLiteral("名前をつけて保存"), [this] { menu_save_Click(); });
    separator("dummy5");
    menu_deletelog =
        item("menu_deletelog", QStringLiteral("ログファイル削除"), [this] { menu_deletelog_Click(); });
    separator("dummy6");
    menu_preview = item("menu_preview", QStringLiteral("プレビュー"), [this] { menu_preview_Click(); });
    menu_preview->setCheckable(true);
    menu_find = item("menu_find", QStringLiteral("検索"), [this] { menu_find_Click(); });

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
    for (const ToolbarButton& b : kButtons) {
        if (!*b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(QString::fromUtf8(b.tooltip));
        a->setObjectName(QLatin1String(b.key));
        a->setToolTip(QString::fromUtf8(b.tooltip));
        setButtonImage(a->objectName(), b.slot);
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
    for (QAction* a : Toolbar1->actions()) {
        if (a->objectName() == key && !a->isSeparator()) {
            a->setIcon(toolbarIcon(slot));
            a->setProperty(kImageSlot, slot);
        }
    }
}

int Form1::toolbarImageSlot(const QString& key) const {
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key && !a->isSeparator())
            return a->property(kImageSlot).toInt();
    return 0;
}

void Form1::Toolbar1_ButtonClick(const QString& key) {
    // Each key runs the command of its menu item; the key is compared exactly.
    static const struct {
        QLatin1StringView key;
        void (*run)(Form1&);
    } commands[] = {
        {QLatin1StringView("hline"), [](Form1& f) { f.menu_hr_Click(); }},
        {QLatin1StringView("footer"), [](Form1& f) { f.menu_footer_Click(); }},
        {QLatin1StringView("undo"), [](Form1& f) { f.menu_undo_Click(); }},
        {QLatin1StringView("fontbig"), [](Form1& f) { f.menu_font_Click(0); }},
        {QLatin1StringView("fontsmall"), [](Form1& f) { f.menu_font_Click(1); }},
        {QLatin1StringView("atage"), [](Form1& f) { f.menu_autotage_Click(); }},
        {QLatin1StringView("randomchange"), [](Form1& f) { f.menu_random_Click(); }},
        {QLatin1StringView("logopen"), [](Form1& f) { f.menu_logopen_Click(); }},
        {QLatin1StringView("setup"), [](Form1& f) { f.menu_setup_Click(); }},
        {QLatin1StringView("preview"), [](Form1& f) { f.menu_preview_Click(); }},
    };
    for (const auto& c : commands) {
        if (key == c.key) {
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
    services.shell.openFolder(m_state.LogDir);
}

// The room data editor and the save-as dialog, each shown modally over the chat window.
void Form1::menu_setup_Click() {
    Form3 editor(m, *this, this);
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
