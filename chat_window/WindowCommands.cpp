// The commands that are the chat window's own: font size, the log folder, the dialogs, the
// export, About (the menu and the toolbar that run them: ChatCommands).
#include "chat_window/AboutBox.h"
#include "chat_window/ChatCommands.h"
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/LogPane.h"
#include "chat_window/UserGuide.h"
#include "export/ExportCommand.h"
#include "formats/DailyLog.h"
#include "formats/DayLogs.h"
#include "log_view/LogView.h"
#include "room_editor/Form3.h"
#include "save_dialog/Form2.h"
#include "session/StartupLoad.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

namespace parlevo {

using namespace chat_texts;

bool Form1::roomLogIsHtml() const {
    return isHtmlExtension(m_state.Room.LogExtension);
}

void Form1::roomTakenOver() {
    m_logPane->showPreviewForRoom(roomLogIsHtml());
}

void Form1::menu_preview_Click() {
    m_logPane->togglePreview(roomLogIsHtml());
}

void Form1::menu_find_Click() {
    m_logPane->openFindBar();
}

void Form1::Toolbar1_ButtonClick(const QString& key) {
    m_commands->runButton(key);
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
    if (!m_services.shell.openFolder(m_state.LogDir))
        m_services.dialogs.message(
            chat_texts::logFolderNotShown(QDir::toNativeSeparators(m_state.LogDir), QStringLiteral("\r\n")),
            Buttons::Ok);
}

// The room data editor and the save-as dialog, each shown modally over the chat window.
void Form1::menu_setup_Click() {
    Form3 editor(m_module, *this, m_knownFiles, this);
    editor.exec();
}

void Form1::menu_save_Click() {
    Form2 dialog(m_module, Text1->text(), this);
    dialog.exec();
}

void Form1::menu_deletelog_Click() {
    DeleteTodayLog(m_state, m_services.dialogs);
}

} // namespace parlevo

namespace parlevo {

ExportContext Form1::exportContext() {
    return ExportContext{this,
                         *Text1,
                         m_services.dialogs,
                         m_services.clock,
                         m_services.applicationDirectory,
                         m_state.LogDir,
                         m_state.LogDate,
                         roomLogIsHtml(),
                         m_state.NewLine};
}

void Form1::exportLog(ExportFormat format) {
    exportFromWindow(format, exportContext());
}

void Form1::menu_guide_Click() {
    // Our own file: the desktop's browser opens it without the question a link of a log asks.
    const QString executableDir = QCoreApplication::applicationDirPath();
    const QString guide = userGuidePath(executableDir);
    if (guide.isEmpty()) {
        m_services.dialogs.message(
            kGuideMissing.arg(userGuideCandidates(executableDir).join(QStringLiteral("\r\n"))), Buttons::Ok);
        return;
    }
    m_services.shell.openUrl(QUrl::fromLocalFile(guide));
}

void Form1::menu_about_Click() {
    openAboutBox(this, m_services.applicationDirectory, m_services.shell);
}

} // namespace parlevo
