#pragma once
#include "chat_window/Form1.h"
#include "chat_window/ToolbarImages.h"
#include "core/Cp932.h"
#include "log_view/LogView.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/RecordingShell.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/doubles/ScriptedRandom.h"
#include "tests/support/DialogsSettled.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TempAppDir.h"
#include "tests/support/Typing.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace parlevo::test {

inline const QString NL = QStringLiteral("\r\n");

/**
 * Runs act on the modal dialog named name once it is up, from inside its own event loop (and
 * sets *ran); another modal dialog up then is rejected.
 */
inline void whenModal(const QString& name, std::function<void(QDialog*)> act, bool* ran) {
    QTimer::singleShot(0, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name) {
            if (dialog)
                dialog->reject();
            return;
        }
        *ran = true;
        act(dialog);
    });
}
/** The sample header on Friday 3 January 2025. */
inline const QString kSampleHeader = QStringLiteral("【チャット 初心者 ルーム - 2025/01/03(金)】");

/** A room data file's bytes: the six fields, the participants (name, tag), the end mark. */
inline QByteArray roomFile(const QStringList& fields, const QList<QStringList>& participants) {
    QString t = QStringLiteral("\"2.0\"\r\n");
    for (const QString& f : fields)
        t += '"' + f + "\"\r\n";
    t += QStringLiteral(",,,,\r\n");
    for (const QStringList& p : participants)
        t += '"' + p[0] + "\",\"" + p[1] + "\"\r\n";
    t += QStringLiteral(",\r\n");
    return toCp932(t);
}

/**
 * The chat window over a temporary application directory, on Friday 3 January 2025 at
 * 9:05:07, with scripted boxes, random numbers and shell. Prepare the directory, then open().
 */
struct ChatTest : ::testing::Test {
    TempAppDir dir;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedRandom random;
    RecordingShell shell;
    Random* rng = &random;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<Form1> form;
    /**
     * A window left open when the next one opens ends as a killed run would, journal and all;
     * unless a test keeps it, open() takes that journal away so that each window starts as
     * after a clean end.
     */
    bool keepJournal = false;

    void TearDown() override { expectDialogsSettled(dialogs); }

    Form1& open(bool show = true) {
        form.reset();
        if (!keepJournal)
            QFile::remove(dir.file(QStringLiteral("parlevo-recovery.journal")));
        services = std::make_unique<AppServices>(AppServices{dialogs, clock, *rng, shell, dir.path()});
        form = std::make_unique<Form1>(*services);
        form->Form_Load();
        if (show) {
            form->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        return *form;
    }
    AppState& state() { return form->state(); }

    template <class T> T* w(const QString& name) const {
        T* found = form->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    LogView* text1() const { return w<LogView>(QStringLiteral("Text1")); }
    QLineEdit* text2() const { return w<QLineEdit>(QStringLiteral("Text2")); }
    QListWidget* list1() const { return w<QListWidget>(QStringLiteral("List1")); }
    QLabel* label(int i) const { return w<QLabel>(QStringLiteral("Label%1").arg(i)); }
    QAction* action(const QString& name) const { return w<QAction>(name); }
    QToolBar* toolbar() const { return w<QToolBar>(QStringLiteral("Toolbar1")); }
    /** The real button of the toolbar entry with this key. */
    QWidget* button(const QString& key) const { return toolbar()->widgetForAction(action(key)); }
    void clickButton(const QString& key) const { QTest::mouseClick(button(key), Qt::LeftButton); }
    /** The picture slot whose picture the toolbar button with this key shows, 0 for none. */
    int imageSlot(const QString& key) const {
        QAction* a = toolbar()->findChild<QAction*>(key);
        if (!a || a->isSeparator() || !toolbar()->actions().contains(a))
            return 0;
        const QImage shown = a->icon().pixmap(16, 16).toImage();
        for (int slot = 1; slot <= toolbar_slot::kLast; ++slot)
            if (!shown.isNull() && shown == toolbarIcon(slot).pixmap(16, 16).toImage())
                return slot;
        return 0;
    }

    QString log() const { return text1()->text(); }
    /** The selected index of List1, -1 for none. */
    int selected() const {
        const QList<QListWidgetItem*> items = list1()->selectedItems();
        return items.isEmpty() ? -1 : list1()->row(items.first());
    }
    void select(int index) const { form->selectParticipant(index); }
    /** Types the words into the input line and presses Enter. */
    void post(const QString& words) const {
        typeText(text2(), words);
        QTest::keyClick(text2(), Qt::Key_Return);
    }
    /** A double click on a row of List1 as the window system delivers it: click, then double click. */
    void doubleClick(int row) const {
        QListWidget* l = list1();
        const QPoint at = l->visualItemRect(l->item(row)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }
    void ctrlZ(QWidget* target, Qt::KeyboardModifiers extra = {}) const {
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | extra);
    }
    /** Replaces the room's participants in AppState and in List1, nothing selected. */
    void setParticipants(const QList<QStringList>& participants) const {
        RoomData& r = form->state().Room;
        r.clearParticipants();
        QStringList names;
        for (int i = 0; i < participants.size(); ++i) {
            r.ParticipantName[static_cast<size_t>(i)] = participants[i][0];
            r.ParticipantTag[static_cast<size_t>(i)] = participants[i][1];
            names << participants[i][0];
        }
        form->setParticipantNames(names);
    }
    void writeSettings(const QString& line) const {
        dir.write(QStringLiteral("init.ini"), toCp932(line + NL));
    }
    QString todayLogPath() const { return QStringLiteral("log/20250103.txt"); }
};

} // namespace parlevo::test
