// The log pane: the log view with the rendered preview beside it and the find bar under them,
// all in the place the window layout gives the log view.
#include "chat_window/Form1.h"
#include "log_view/LogView.h"
#include "preview/LogPreview.h"
#include "search/FindBar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace parlevo {

void Form1::buildLogPane() {
    logPane = new QWidget(inner);
    logPane->setObjectName(QStringLiteral("LogPane"));
    auto* column = new QVBoxLayout(logPane);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    previewSplitter = new QSplitter(Qt::Horizontal, logPane);
    previewSplitter->setObjectName(QStringLiteral("PreviewSplitter"));
    previewSplitter->setChildrenCollapsible(false);
    Text1 = new LogView(previewSplitter);
    preview = new LogPreview(services.dialogs, services.shell, previewSplitter);
    preview->setObjectName(QStringLiteral("LogPreview"));
    preview->hide();
    previewSplitter->addWidget(Text1);
    previewSplitter->addWidget(preview);
    previewSplitter->setStretchFactor(0, 1);
    previewSplitter->setStretchFactor(1, 1);
    column->addWidget(previewSplitter, 1);

    findBar = new FindBar(logPane);
    column->addWidget(findBar);
}

void Form1::orderLogPaneFocus() {
    // The existing order (input line, log view, list, send button, toolbar) stays as it is.
    QWidget* last = Toolbar1->widgetForAction(Toolbar1->actions().last());
    setTabOrder(last, preview);
    QWidget* before = preview;
    for (QWidget* w : findBar->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus) {
            setTabOrder(before, w);
            before = w;
        }
    }
}

bool Form1::roomLogIsHtml() const {
    const QString& ext = m_state.Room.LogExtension;
    return ext.compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
}

void Form1::roomTakenOver() {
    showPreviewForRoom();
}

void Form1::showPreviewForRoom() {
    const bool html = roomLogIsHtml();
    const std::optional<bool>& chosen = html ? m_pane.previewForHtml : m_pane.previewForText;
    setPreviewShown(chosen.value_or(html));
}

void Form1::menu_preview_Click() {
    const bool shown = preview->isHidden();
    (roomLogIsHtml() ? m_pane.previewForHtml : m_pane.previewForText) = shown;
    setPreviewShown(shown);
}

void Form1::setPreviewShown(bool shown) {
    const bool wasShown = !preview->isHidden();
    if (shown && !wasShown) {
        preview->show();
        // Half and half until the user has moved the splitter.
        if (m_pane.splitter.isEmpty() || !previewSplitter->restoreState(m_pane.splitter))
            previewSplitter->setSizes({previewSplitter->width(), previewSplitter->width()});
        preview->follow(Text1);
    } else if (!shown && wasShown) {
        m_pane.splitter = previewSplitter->saveState();
        if (findBar->isVisible() && findBar->target() == preview)
            findBar->dismiss();
        const bool hadFocus = preview->hasFocusInside();
        preview->follow(nullptr); // no cost per post while hidden
        preview->hide();
        if (hadFocus)
            Text1->setFocus(Qt::OtherFocusReason);
    }
    menu_preview->setChecked(shown);
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == QLatin1String("preview"))
            a->setChecked(shown);
}

void Form1::menu_find_Click() {
    findBar->open(!preview->isHidden() && preview->hasFocusInside() ? static_cast<QWidget*>(preview)
                                                                    : static_cast<QWidget*>(Text1));
}

void Form1::savePaneState() {
    if (!preview->isHidden())
        m_pane.splitter = previewSplitter->saveState();
    // Like the window's place, a lost pane state loses none of the user's work.
    writePaneState(windowGeometryFile(services.applicationDirectory), m_pane);
}

} // namespace parlevo
