/*
 * Builds the chat window's controls, sends their events to handlers and runs the close. Edits in
 * the log view go to the journal, while keys pressed in the input line and the list, and resizes
 * of the inner area, arrive through one event filter. The flags m_loaded, m_closing and m_closed
 * decide whether a close writes the day's state, is turned away or passes straight through. The
 * setters at the end let the room editor change the window through ChatWindowAccess.
 */
#include "chat_window/Form1.h"

#include "chat_window/ChatCommands.h"
#include "chat_window/ChatTexts.h"
#include "chat_window/LogPane.h"
#include "chat_window/LogViewText.h"
#include "log_view/LogView.h"
#include "platform/Twips.h"
#include "platform/qt/ButtonEnter.h"
#include "platform/qt/FieldContextMenu.h"
#include "platform/qt/ListTextColour.h"
#include "platform/qt/WindowGeometry.h"
#include "preview/LogPreview.h"
#include "session/JournalFeed.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <limits>

namespace parlevo {

using namespace chat_texts;

Form1::Form1(AppServices& s, QWidget* parent)
    : QMainWindow(parent), m_services(s), m_module(m_state, s.dialogs, s.clock), m_layout(designLayout()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    buildControls();
    pressFocusedButtonOnEnter(this);
    useWindowUndoInContextMenu(Text2, m_commands->item(QStringLiteral("menu_undo")));
    useWindowUndoInContextMenu(Text1, nullptr);
}

Form1::~Form1() {
    // As a child of the window the journal would otherwise go in the base class destructor, after
    // the member m_log is destroyed. Deleting it here also takes it off the child list, so Qt does
    // not delete it again.
    delete m_journal; // before the log it reads
}

// The pane's state is read before the preview is shown, since the choice for the room comes from
// it. At 96 dpi the designed 6270 by 4110 twips (1440 to the inch) give 418 by 274 pixels, with
// the menu bar's height added so that the inner area keeps its designed size.
void Form1::showStartedWindow() {
    m_logPane->orderFocusAfter(m_commands->lastButton());
    m_logPane->readState();
    m_logPane->preview()->setBaseDirectory(m_state.LogDir);
    m_logPane->showPreviewForRoom(roomLogIsHtml());
    // The inner size as designed; the first layout follows when the window is shown.
    resize(twipsToPixels(6270, logicalDpiX()),
           twipsToPixels(4110, logicalDpiY()) + menuBar()->sizeHint().height());
    restoreWindowGeometry(this, m_services.applicationDirectory);
}

void Form1::buildControls() {
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("inner"));
    setCentralWidget(m_inner);
    // The inner widget's resize drives the layout, not the window's, as its area already leaves
    // out the menu bar.
    m_inner->installEventFilter(this);

    auto name = [](QWidget* w, const char* objectName) { w->setObjectName(QLatin1String(objectName)); };

    m_commands = new ChatCommands(*this, menuBar(), m_inner);
    Toolbar1 = m_commands->toolbar();
    Label1 = new QLabel(m_inner);
    Label2 = new QLabel(m_inner);
    for (QLabel* l : {Label1, Label2})
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    name(Label1, "Label1");
    name(Label2, "Label2");

    m_logPane = new LogPane(m_services, m_inner);
    Text1 = m_logPane->view();
    name(Text1, "Text1");
    Text1->setAccessibleName(kLogViewName);
    m_logPane->preview()->setAccessibleName(kPreviewName);
    Text1->setTabChangesFocus(true);
    connect(m_logPane, &LogPane::previewShownChanged, m_commands, &ChatCommands::setPreviewChecked);
    // The journal's constructor is handed *m_log, so the adapter has to exist first.
    m_log = std::make_unique<LogViewText>(*Text1);
    m_journal = new JournalFeed(*m_log, m_state, m_services.dialogs, this);
    connect(Text1, &LogView::edited, m_journal, &JournalFeed::edited);
    connect(Text1, &LogView::changed, this, &Form1::Text1_Change);

    List1 = new QListWidget(m_inner);
    name(List1, "List1");
    List1->setAccessibleName(kParticipantListName);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    drawItemsInTextColour(List1);
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    Text2 = new QLineEdit(m_inner);
    name(Text2, "Text2");
    Text2->setAccessibleName(kInputLineName);
    // QLineEdit stops at 32767 characters by default.
    Text2->setMaxLength(std::numeric_limits<int>::max()); // a paste is never cut short
    Text2->installEventFilter(this);

    Command1 = new QPushButton(m_inner);
    name(Command1, "Command1");
    Command1->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    showLayout(designLayout());
}

// Returning true swallows a key before the widget sees it; false lets the widget handle it. A
// resize returns false so that the inner widget still processes its own event.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_inner && event->type() == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == Text2)
            return Text2_KeyDown(key);
        if (watched == List1)
            return List1_KeyDown(key);
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {

/** Ctrl+Z with Ctrl alone: no Shift, Alt or Meta. */
bool isCtrlZ(const QKeyEvent* e) {
    // Other modifier bits, such as the keypad's, are masked out so that they cannot make the
    // comparison fail.
    const auto mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return e->key() == Qt::Key_Z && mods == Qt::ControlModifier;
}

} // namespace

// Enter and the arrows are matched by key alone, so Shift+Enter posts too. Ctrl+Z is tested before
// the last line, which would otherwise swallow it as a standard undo key without calling Undo().
bool Form1::Text2_KeyDown(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Command1_Click();
        return true;
    case Qt::Key_Up:
        AutoTageChange(-2);
        return true;
    case Qt::Key_Down:
        AutoTageChange(2);
        return true;
    default:
        break;
    }
    if (isCtrlZ(e)) {
        Undo();
        return true;
    }
    // The chat window's undo is the only one: the input line's own undo and redo stay off.
    return e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
}

// Keys other than Ctrl+Z go back to the list, which keeps its own arrow navigation.
bool Form1::List1_KeyDown(QKeyEvent* e) {
    if (!isCtrlZ(e))
        return false;
    Undo();
    return true;
}

void Form1::closeEvent(QCloseEvent* event) {
    // A window whose start-up never ran holds nothing of the day's: nothing to write.
    if (m_closed || !m_loaded) {
        event->accept();
        return;
    }
    // A close that is already asking its questions (a box is open) is not run a second time.
    if (m_closing) {
        event->ignore();
        return;
    }
    m_closing = true;
    const bool cancelled = Form_Unload();
    m_closing = false;
    if (!cancelled) {
        // Reached only once Form_Unload has let the close go on: after a cancelled close the
        // window lives on and its journal must keep running.
        saveWindowGeometry(this, m_services.applicationDirectory);
        m_logPane->saveState();
        m_closed = true;
        m_journal->stop();
        event->accept();
        return;
    }
    event->ignore();
    // Asked to end while a box of this close was open: that box was closed, so close again, quietly.
    if (m_orderlyEnd)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void Form1::setParticipantNames(const QStringList& names) {
    List1->clear();
    List1->addItems(names);
}

void Form1::selectParticipant(int index) {
    selectIndex(index);
}

void Form1::setStatusLabels(const QString& label1, const QString& label2) {
    Label1->setText(label1);
    Label2->setText(label2);
}

void Form1::setLogText(const QString& text) {
    Text1->setText(text);
}

void Form1::moveLogCaretToEnd() {
    Text1->setSelStart(Text1->length());
}

void Form1::logPathChanged() {
    m_journal->logPathChanged();
}

} // namespace parlevo
