#pragma once
#include "chat_window/SpeakerWalk.h"
#include "chat_window/UndoStep.h"
#include "chat_window/WindowLayout.h"
#include "core/Module1.h"
#include "durability/KnownFiles.h"
#include "export/ExportCommand.h"
#include "platform/AppServices.h"
#include "room_editor/ChatWindowAccess.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolBar;

namespace parlevo {

class ChatCommands;
class JournalFeed;
class LogBrowser;
class LogPane;
class LogView;
class LogViewText;

/**
 * The chat window: the log of the day, the participant list, the input line, the menu and
 * the toolbar. It owns the one AppState and wires its parts: the log pane (the log view, the
 * preview, the find bar), the commands (menu and toolbar), the journal. Constructing it builds
 * the controls; the application then runs the start-up (Form_Load: settings, room data, today's
 * log, the last run's text), and closing it writes today's log and the settings.
 */
class Form1 : public QMainWindow, public ChatWindowAccess {
    Q_OBJECT
public:
    explicit Form1(AppServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    AppState& state() { return m_state; }
    Module1& module() { return m_module; }

    /**
     * The start-up, run once by the application before the window is shown: settings, room,
     * today's log, the first speaker, then the last run's text (its questions) and this run's
     * journal. A window whose start-up never ran closes without writing anything.
     */
    void Form_Load();

    // What the room data editor changes
    void setParticipantNames(const QStringList& names) override;
    void selectParticipant(int index) override;
    void setStatusLabels(const QString& label1, const QString& label2) override;
    void setLogText(const QString& text) override;
    void moveLogCaretToEnd() override;
    void logPathChanged() override;
    /** Shows or hides the preview for the new room's kind of log. */
    void roomTakenOver() override;

    // Ends that nobody answers
    /**
     * Closes without questions (asked by a signal or the session manager): open boxes are
     * closed as Escape would, then the close runs; today's log and the settings are written,
     * and the journal stays whenever the log did not reach the disk.
     */
    void closeOrderly();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Posting and the log view
    /** Posts the input line's words for the selected participant. */
    void Command1_Click();
    /** Appends text and a line break to the log view and shows its end. */
    void linewrite(const QString& text);
    /** Appends a room template expanded as this kind; an undo removes it. */
    void writeTemplate(const QString& kind, QString text);
    void menu_hr_Click();
    void menu_footer_Click();
    /** Undo, as Ctrl+Z in the input line. */
    void menu_undo_Click();
    /** Appends the selected participant's tag to the log view. */
    void List1_DblClick();

    // Speaker selection
    /** Moves the selection: 2/-2 next/previous, 1/-1 the same passing over "---", 0 at random. */
    void AutoTageChange(int step);
    /** Steps the auto-target mode and shows it. */
    void menu_autotage_Click();
    void menu_random_Click();
    /** The selected index of List1, -1 for none. */
    int listIndex() const;

    // Menu and toolbar
    /** 0 makes the log view's font one point bigger, any other index one smaller (5 to 20). */
    void menu_font_Click(int index);
    void menu_logopen_Click();
    void menu_setup_Click();
    void menu_save_Click();
    void menu_deletelog_Click();
    /** Runs the command of the toolbar button with exactly this key; other keys do nothing. */
    void Toolbar1_ButtonClick(const QString& key);
    /** The commands run the handlers above. */
    friend class ChatCommands;

    // The preview and the find bar (additions of this program's own)
    /** Shows or hides the preview as the user asks; the choice holds for rooms of this kind. */
    void menu_preview_Click();
    /** Opens the find bar on the preview when it has the focus, else on the log view. */
    void menu_find_Click();
    /** Exports the log, or its selected lines, as a picture or a PDF (export/). */
    void exportLog(ExportFormat format);
    ExportContext exportContext();
    /** Opens the About box over the window. */
    void menu_about_Click();
    /** Opens the user's guide in the desktop's browser (F1). */
    void menu_guide_Click();
    /** Shows the window of past days' logs (made once, then brought forward). */
    void menu_pastlogs_Click();

    void buildControls();
    /** After the start-up: the log pane's state, the preview for the room, the window's size and place. */
    void showStartedWindow();
    /** Returns true when the close is to be cancelled. */
    bool Form_Unload();
    void Form_Resize();
    bool roomLogIsHtml() const;
    /** Places the six controls at a layout given in twips. */
    void showLayout(const ChatLayout& layout);

    void Text1_Change();
    bool Text2_KeyDown(QKeyEvent* event);
    bool List1_KeyDown(QKeyEvent* event);
    void Undo();

    void selectIndex(int index);
    /** Shows AutoTageMode in the caption of menu_autotage and the picture of "atage". */
    void showAutoTageMode();
    /** Participant i's tag; empty outside the 30 slots. */
    QString tagOf(int i) const;

    AppServices& m_services;
    AppState m_state;
    Module1 m_module;
    /** The files this run read or wrote: the close and the room editor ask before replacing others. */
    KnownFiles m_knownFiles;
    UndoStep m_undo{m_state};
    SpeakerWalk m_walk{m_services.random};
    ChatLayout m_layout;
    /** Text1 as the undo step and the session read and change it. */
    std::unique_ptr<LogViewText> m_log;
    /** A child (its timers are the window's); deleted first, as it reads the log. */
    JournalFeed* m_journal = nullptr;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_closed = false;
    bool m_orderlyEnd = false;

    QWidget* m_inner = nullptr;
    ChatCommands* m_commands = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    /** Holds Text1, the preview and the find bar at the place the layout gives Text1. */
    LogPane* m_logPane = nullptr;
    /** The log pane's log view. */
    LogView* Text1 = nullptr;
    QListWidget* List1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPointer<LogBrowser> m_pastLogs;
};

} // namespace parlevo
