#pragma once
#include "platform/AppServices.h"
#include "platform/qt/WindowGeometry.h"

#include <QWidget>

class QSplitter;

namespace parlevo {

class FindBar;
class LogPreview;
class LogView;

/**
 * The log pane: the log view (Text1) with the rendered preview beside it and the find bar under
 * them, all in the place the window layout gives the log view. It keeps the splitter and the
 * user's choice of showing the preview for each kind of room (window.ini), and decides what the
 * find bar searches.
 */
class LogPane : public QWidget {
    Q_OBJECT
public:
    LogPane(AppServices& services, QWidget* parent);

    LogView* view() const { return m_view; }
    LogPreview* preview() const { return m_preview; }
    FindBar* findBar() const { return m_findBar; }

    /** Reads the splitter and the choices kept in window.ini beside the application. */
    void readState();
    /** Writes them back; a lost pane state loses none of the user's work. */
    void saveState();

    /** Shows the preview as the user chose for rooms of this kind, else for HTML rooms only. */
    void showPreviewForRoom(bool htmlRoom);
    /** Shows or hides the preview as the user asks; the choice holds for rooms of this kind. */
    void togglePreview(bool htmlRoom);
    bool previewShown() const;
    /** Opens the find bar on the preview when it has the focus, else on the log view. */
    void openFindBar();
    /** Puts the preview and the find bar after `last` in the Tab order. */
    void orderFocusAfter(QWidget* last);

signals:
    /** The preview was shown or hidden: the menu item and the toolbar button follow. */
    void previewShownChanged(bool shown);

private:
    void setPreviewShown(bool shown);

    AppServices& m_services;
    QSplitter* m_splitter = nullptr;
    LogView* m_view = nullptr;
    LogPreview* m_preview = nullptr;
    FindBar* m_findBar = nullptr;
    /** The splitter and the user's choices, as read at start and changed since. */
    PaneState m_state;
};

} // namespace parlevo
