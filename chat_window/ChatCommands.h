#pragma once
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace parlevo {

class Form1;

/**
 * The chat window's commands: the menu's items and the toolbar's buttons (Toolbar1), built from
 * one table in the menu's order, with their keys and pictures, and F10 / Alt+M opening the
 * menu. Each runs its handler of the window (Form1's menu_…_Click). Every menu item is a
 * QAction whose objectName is its name (menu_hr, menu_font_0, …), every button one named by
 * its key ("hline", "atage", …).
 */
class ChatCommands : public QObject {
    Q_OBJECT
public:
    /** Builds the menu in menuBar and the toolbar in toolbarParent; shortcuts on window. */
    ChatCommands(Form1& window, QMenuBar* menuBar, QWidget* toolbarParent);

    QToolBar* toolbar() const { return m_toolbar; }
    /** The menu item of that name (menu_hr, menu_preview, …), or null. */
    QAction* item(const QString& name) const;
    /** Runs the command of the toolbar button with exactly this key; other keys do nothing. */
    void runButton(const QString& key) const;
    /** The preview's menu item and toolbar button show whether it is shown. */
    void setPreviewChecked(bool shown);
    /** The auto-target mode's caption on its menu item, and its picture on the "atage" button. */
    void showAutoTageLook(const QString& caption, int slot);
    /** The toolbar's last button, after which the log pane's controls come in the Tab order. */
    QWidget* lastButton() const;

private:
    struct Command;
    static std::span<const Command> commands();
    void buildMenu(QMenuBar* menuBar);
    void buildToolbar(QWidget* parent);
    void setButtonImage(const QString& key, int slot);

    Form1& m_window;
    QMenu* m_menu = nullptr;
    QToolBar* m_toolbar = nullptr;
};

} // namespace parlevo
