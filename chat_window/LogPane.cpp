/*
 * Lays out the log view and the preview side by side in a splitter, with the find bar below. A
 * room change and the user's toggle both end in setPreviewShown, which does the work of showing or
 * hiding. The choices, one for HTML rooms and one for text rooms, and the splitter position stay
 * in m_state until saveState writes them.
 */
#include "chat_window/LogPane.h"

#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "search/FindBar.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace parlevo {

LogPane::LogPane(AppServices& services, QWidget* parent) : QWidget(parent), m_services(services) {
    setObjectName(QStringLiteral("LogPane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("PreviewSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_view = new LogView(m_splitter);
    m_preview = new LogPreview(services.dialogs, services.shell, m_splitter);
    m_preview->setObjectName(QStringLiteral("LogPreview"));
    m_preview->hide();
    m_splitter->addWidget(m_view);
    m_splitter->addWidget(m_preview);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 1);
    column->addWidget(m_splitter, 1);

    m_findBar = new FindBar(this);
    column->addWidget(m_findBar);
}

void LogPane::readState() {
    m_state = readPaneState(windowGeometryFile(m_services.applicationDirectory));
}

void LogPane::saveState() {
    // With the preview hidden, m_state keeps the position stored when it was hidden; the
    // splitter's present state would lack the preview's width.
    if (previewShown())
        m_state.splitter = m_splitter->saveState();
    writePaneState(windowGeometryFile(m_services.applicationDirectory), m_state);
}

void LogPane::orderFocusAfter(QWidget* last) {
    // The existing order (input line, log view, list, send button, toolbar) stays as it is.
    setTabOrder(last, m_preview);
    // Each setTabOrder call links one pair, so the chain grows from the preview through each find
    // bar widget that Tab can reach.
    QWidget* before = m_preview;
    for (QWidget* w : m_findBar->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            setTabOrder(before, w);
            before = w;
        }
    }
}

// Uses isHidden because isVisible would be false until the window itself is on screen, and the
// start-up asks before that.
bool LogPane::previewShown() const {
    return !m_preview->isHidden();
}

// Without a stored choice, an HTML room shows the preview and a text room hides it; a stored true
// shows it for a text room too.
void LogPane::showPreviewForRoom(bool htmlRoom) {
    const std::optional<bool>& chosen = htmlRoom ? m_state.previewForHtml : m_state.previewForText;
    m_preview->setPlainText(!htmlRoom); // a plain-text room's log is shown as text
    setPreviewShown(chosen.value_or(htmlRoom));
}

void LogPane::togglePreview(bool htmlRoom) {
    const bool shown = !previewShown();
    (htmlRoom ? m_state.previewForHtml : m_state.previewForText) = shown;
    m_preview->setPlainText(!htmlRoom);
    setPreviewShown(shown);
}

void LogPane::setPreviewShown(bool shown) {
    const bool wasShown = previewShown();
    if (shown && !wasShown) {
        // Shown first, since a hidden widget takes no space in a splitter. The two equal sizes are
        // only weights: QSplitter scales them down to fit.
        m_preview->show();
        // Half and half until the user has moved the splitter.
        if (m_state.splitter.isEmpty() || !m_splitter->restoreState(m_state.splitter))
            m_splitter->setSizes({m_splitter->width(), m_splitter->width()});
        m_preview->follow(m_view);
    } else if (!shown && wasShown) {
        m_state.splitter = m_splitter->saveState();
        if (m_findBar->isVisible() && m_findBar->target() == m_preview)
            m_findBar->dismiss();
        // Read before hide(), which moves the focus away.
        const bool hadFocus = m_preview->hasFocusInside();
        m_preview->follow(nullptr); // no cost per post while hidden
        m_preview->hide();
        if (hadFocus)
            m_view->setFocus(Qt::OtherFocusReason);
    }
    // Sent even when nothing changed, so the menu item and button always match the real state.
    emit previewShownChanged(shown);
}

void LogPane::openFindBar() {
    m_findBar->open(previewShown() && m_preview->hasFocusInside() ? static_cast<QWidget*>(m_preview)
                                                                  : static_cast<QWidget*>(m_view));
}

} // namespace parlevo
