// Posting, the footer, the rule line, the tag, and the one step of undo that alternates with redo.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "chat_window/LogViewText.h"
#include "log_view/LogView.h"

#include <QLineEdit>

namespace parlevo {

using namespace chat_texts;

namespace {

// The input line shows each line break of pasted words as one space; what it shows is posted.
QString shownWords(QString words) {
    words.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const QChar c :
         {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        words.replace(c, QLatin1Char(' '));
    return words;
}

} // namespace

// Any change of the log view, by hand or by the program, ends the undo. It runs inside the
// change, so every operation below writes the buffers only after it has changed the view.
void Form1::Text1_Change() {
    m_undo.logChanged();
}

void Form1::linewrite(const QString& text) {
    Text1->append(text + m_state.NewLine);
    Text1->setSelStart(Text1->length());
}

void Form1::Command1_Click() {
    const int i = listIndex();
    if (i < 0 || i >= kMaxParticipants) {
        m_services.dialogs.message(kNoSpeaker, Buttons::Ok);
        return;
    }
    const QString words = shownWords(Text2->text());
    if (words.isEmpty())
        return;
    const RoomData& r = m_state.Room;
    const QString& name = r.ParticipantName[i];
    const QString& tag = r.ParticipantTag[i];
    if (tag == kIgnoreTag)
        return;
    // A replacement holding its own code would run into ReplaceAll's cap.
    if (words.contains(QLatin1String("%Q"))) {
        m_services.dialogs.message(kWordsHoldQ, Buttons::Ok);
        return;
    }
    if (name.contains(QLatin1String("%C"))) {
        m_services.dialogs.message(kNameHoldsC, Buttons::Ok);
        return;
    }
    if (tag.contains(QLatin1String("%V"))) {
        m_services.dialogs.message(kTagHoldsV, Buttons::Ok);
        return;
    }

    const qsizetype oldLength = Text1->length();
    QString comment = tag == kDirectTag ? words : r.CommentTemplate;
    m_module.ReplaceAll(comment, QStringLiteral("%Q"), words);
    m_module.ReplaceAll(comment, QStringLiteral("%C"), name);
    m_module.ReplaceAll(comment, QStringLiteral("%V"), tag);
    m_module.ExpandTemplate(QStringLiteral("COMMENT"), comment);
    linewrite(comment);
    Text2->clear();
    if (m_state.AutoTageMode == 1)
        AutoTageChange(1);
    else if (m_state.AutoTageMode == 2)
        AutoTageChange(0);
    m_undo.afterAppend(words, oldLength);
}

void Form1::writeTemplate(const QString& kind, QString text) {
    const qsizetype oldLength = Text1->length();
    m_module.ExpandTemplate(kind, text);
    linewrite(text);
    m_undo.afterAppend(QString(), oldLength);
}

void Form1::menu_footer_Click() {
    writeTemplate(QStringLiteral("FOOTER"), m_state.Room.FooterTemplate);
}

void Form1::menu_hr_Click() {
    writeTemplate(QStringLiteral("LINE"), m_state.Room.LineTemplate);
}

void Form1::List1_DblClick() {
    const int i = listIndex();
    if (i < 0 || i >= kMaxParticipants)
        return;
    const QString& tag = m_state.Room.ParticipantTag[i];
    if (tag == kDirectTag || tag == kIgnoreTag)
        return;
    const qsizetype oldLength = Text1->length();
    Text1->append(tag);
    Text1->setSelStart(Text1->length());
    m_undo.afterAppend(QString(), oldLength);
}

void Form1::menu_undo_Click() {
    Undo();
}

void Form1::Undo() {
    LogViewText log(*Text1);
    const std::optional<QString> input = m_undo.undo(log, Text2->text());
    if (!input)
        return;
    Text2->setText(*input);
    Text2->setSelection(0, static_cast<int>(Text2->text().size()));
    Text1->setSelStart(Text1->length());
}

} // namespace parlevo
