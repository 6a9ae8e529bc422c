// Posting, the footer, the rule line, the tag, and the one step of undo that alternates with redo.
#include "chat_window/ChatTexts.h"
#include "chat_window/Form1.h"
#include "toolkit/widgets/LogView.h"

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
    if (!m_state.UndoLog.isEmpty()) {
        m_state.UndoInput.clear();
        m_state.UndoLog.clear();
    }
}

void Form1::linewrite(const QString& text) {
    Text1->append(text + m_state.NewLine);
    Text1->setSelStart(Text1->length());
}

void Form1::setUndoAfterAppend(const QString& input, qsizetype oldLength) {
    // The view is the old text with something appended: its first oldLength characters are
    // the old text. An empty old text leaves no undo.
    m_state.UndoInput = input;
    m_state.UndoLog.keep = oldLength;
    m_state.UndoLog.tail.clear();
}

void Form1::Command1_Click() {
    const int i = ListIndex();
    if (i < 0 || i >= kMaxParticipants) {
        services.dialogs.message(kNoSpeaker, Buttons::Ok);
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
        services.dialogs.message(kWordsHoldQ, Buttons::Ok);
        return;
    }
    if (name.contains(QLatin1String("%C"))) {
        services.dialogs.message(kNameHoldsC, Buttons::Ok);
        return;
    }
    if (tag.contains(QLatin1String("%V"))) {
        services.dialogs.message(kTagHoldsV, Buttons::Ok);
        return;
    }

    const qsizetype oldLength = Text1->length();
    QString comment = tag == kDirectTag ? words : r.CommentTemplate;
    m.ReplaceAll(comment, QStringLiteral("%Q"), words);
    m.ReplaceAll(comment, QStringLiteral("%C"), name);
    m.ReplaceAll(comment, QStringLiteral("%V"), tag);
    m.ExpandTemplate(QStringLiteral("COMMENT"), comment);
    linewrite(comment);
    Text2->clear();
    if (m_state.AutoTageMode == 1)
        AutoTageChange(1);
    else if (m_state.AutoTageMode == 2)
        AutoTageChange(0);
    setUndoAfterAppend(words, oldLength);
}

void Form1::menu_footer_Click() {
    const qsizetype oldLength = Text1->length();
    QString footer = m_state.Room.FooterTemplate;
    m.ExpandTemplate(QStringLiteral("FOOTER"), footer);
    linewrite(footer);
    setUndoAfterAppend(QString(), oldLength);
}

void Form1::menu_hr_Click() {
    const qsizetype oldLength = Text1->length();
    QString line = m_state.Room.LineTemplate;
    m.ExpandTemplate(QStringLiteral("LINE"), line);
    linewrite(line);
    setUndoAfterAppend(QString(), oldLength);
}

void Form1::List1_DblClick() {
    const int i = ListIndex();
    if (i < 0 || i >= kMaxParticipants)
        return;
    const QString& tag = m_state.Room.ParticipantTag[i];
    if (tag == kDirectTag || tag == kIgnoreTag)
        return;
    const qsizetype oldLength = Text1->length();
    Text1->append(tag);
    Text1->setSelStart(Text1->length());
    setUndoAfterAppend(QString(), oldLength);
}

void Form1::menu_undo_Click() {
    Undo();
}

void Form1::Undo() {
    if (m_state.UndoLog.isEmpty())
        return;
    const QString input = Text2->text();
    Text2->setText(m_state.UndoInput);
    Text2->setSelection(0, static_cast<int>(Text2->text().size()));

    // The log to put back is the view's first `keep` characters and `tail`; what the view holds
    // beyond `keep` becomes the next undo's tail. Only the ends of the text are touched.
    const UndoLogText back = m_state.UndoLog;
    UndoLogText redo;
    redo.keep = std::min(back.keep, Text1->length());
    redo.tail = Text1->mid(redo.keep, Text1->length() - redo.keep);
    if (back.tail.isEmpty() && Text1->length() >= back.keep) {
        Text1->truncate(back.keep);
    } else if (Text1->length() == back.keep) {
        Text1->append(back.tail);
    } else {
        Text1->setText(back.resolve(Text1->text()));
    }
    m_state.UndoLog = redo;
    Text1->setSelStart(Text1->length());
    m_state.UndoInput = input;
}

} // namespace parlevo
