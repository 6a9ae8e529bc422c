#pragma once
#include "core/Module1.h"
#include "room_editor/ChatWindowAccess.h"
#include "room_editor/Form3.h"
#include "room_editor/Form4.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TempAppDir.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace parlevo {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Participant.
inline void PrintTo(const Participant& p, std::ostream* os) {
    *os << '{' << '"' << p.name.toStdString() << "\", \"" << p.tag.toStdString() << "\"}";
}
} // namespace parlevo

namespace parlevo::test {

/** Records what the editor does to the chat window. */
class RecordingChat : public ChatWindowAccess {
public:
    void setParticipantNames(const QStringList& n) override {
        names = n;
        ++calls;
    }
    void selectParticipant(int index) override {
        selected = index;
        ++calls;
    }
    void setStatusLabels(const QString& l1, const QString& l2) override {
        label1 = l1;
        label2 = l2;
        ++calls;
    }
    void setLogText(const QString& text) override {
        logTexts << text;
        ++calls;
    }
    void moveLogCaretToEnd() override {
        ++caretMoves;
        ++calls;
    }
    void roomTakenOver() override {
        ++roomsTakenOver;
        ++calls;
    }

    QStringList names;
    // Neither a row nor the -1 of no selection, so it shows that selectParticipant was never
    // called.
    int selected = -2;
    QString label1, label2;
    // Keeps each text in order, so an untouched log (empty list) differs from one replaced by
    // empty text.
    QStringList logTexts;
    int caretMoves = 0;
    int roomsTakenOver = 0;
    // Raised by each override, so a single zero proves that the chat window was left alone.
    int calls = 0;
};

/** An application directory with the sample room, on Friday 3 January 2025 at 9:05:07. */
struct EditorTest : parlevo::test::EngineTest {
    TempAppDir dir;
    RecordingChat chat;
    /** The files this run read or wrote, as the chat window keeps them. */
    KnownFiles known;
    // Declared after the chat and the known files it is built with, so it is destroyed before
    // them.
    std::unique_ptr<Form3> editor;

    void SetUp() override {
        setConstants(state);
        makeSampleRoom(state);
        state.AppDir = dir.appDir();
        state.DataDir = state.AppDir + "data/";
        state.LogDir = state.AppDir + "log/";
        state.LogDate = "20250103";
        state.DataFileName = "sample.dat";
        state.LogPath = state.LogDir + "20250103.txt";
        QDir().mkpath(state.DataDir);
    }

    /** Opens the editor as the chat window would (shown, active, Text1 focused). */
    Form3& open() {
        // A second call replaces the editor, and widget pointers taken from the former one are
        // then dangling.
        editor = std::make_unique<Form3>(m, chat, known, nullptr);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        return *editor;
    }

    template <class T> T* w(const char* name) const {
        T* found = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* text(int i) const {
        return w<QLineEdit>(QStringLiteral("Text%1").arg(i).toLatin1().constData());
    }
    // Text4 and Text5 have several lines; text() would look for a QLineEdit and not find them.
    QPlainTextEdit* multi(int i) const {
        return w<QPlainTextEdit>(QStringLiteral("Text%1").arg(i).toLatin1().constData());
    }
    QListWidget* list() const { return w<QListWidget>("List1"); }
    QString help() const { return w<QLabel>("Label9")->text(); }
    void click(const char* name) const { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    /** Clicks an entry of the editor's list, which selects it. */
    void clickEntry(int row) const {
        QListWidget* l = list();
        // The rectangle is in viewport coordinates, so the viewport gets the click. The row must
        // exist.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    void setParticipants(const QList<Participant>& ps) {
        // Without this, a list shorter than the sample room would leave old participants behind
        // it.
        state.Room.clearParticipants();
        for (int i = 0; i < ps.size(); ++i) {
            state.Room.ParticipantName[i] = ps[i].name;
            state.Room.ParticipantTag[i] = ps[i].tag;
        }
    }
    void putData(const QString& name, const QByteArray& bytes) const { dir.write("data/" + name, bytes); }
};

inline const QString NL = QStringLiteral("\r\n");

} // namespace parlevo::test
