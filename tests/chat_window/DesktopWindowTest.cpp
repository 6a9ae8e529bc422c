// The chat window as a desktop window: its place comes back at the next start, and its text
// fields' context menus offer the window's undo only.
#include "durability/FileErrors.h"
#include "platform/qt/WindowGeometry.h"
#include "tests/chat_window/ChatTestSupport.h"
#include "tests/support/DarkTheme.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QScreen>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using DesktopWindow = ChatTest;

TEST_F(DesktopWindow, OnADarkThemeTheParticipantsAreAsBrightAsTheLog) {
    DarkTheme theme;
    open();
    text2()->setFocus(); // the input line has the focus, as when typing
    select(-1);
    text1()->setText(QStringLiteral("大翔 > こんにちは"));
    const QColor names = DarkTheme::lightest(list1()->viewport());
    const QColor log = DarkTheme::lightest(text1()->viewport());
    EXPECT_GE(names.lightness(), log.lightness() - 8)
        << names.name().toStdString() << " " << log.name().toStdString();
    EXPECT_GT(names.lightness(), DarkTheme::kInactiveText.lightness() + 40) << names.name().toStdString();
}

TEST_F(DesktopWindow, PlaceAndSizeComeBackAtTheNextStart) {
    open();
    form->move(40, 30);
    form->resize(520, 380);
    ASSERT_TRUE(form->close());
    ASSERT_TRUE(dir.exists(QStringLiteral("window.ini")));
    EXPECT_FALSE(dir.read(QStringLiteral("init.ini")).contains("520")) << "init.ini keeps its format";
    open();
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    EXPECT_EQ(form->size(), QSize(520, 380));
}

TEST_F(DesktopWindow, APlaceOnAScreenThatIsGoneComesBackOnTheScreenPresent) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Saved on a second monitor to the right of this one, which is no longer there.
    writeWindowGeometry(windowGeometryFile(dir.path()),
                        SavedGeometry{QRect(screen.right() + 200, screen.top() + 50, 500, 360), false});
    open();
    EXPECT_EQ(form->pos(), screen.topLeft());
    EXPECT_EQ(form->size(), QSize(500, 360));
}

TEST_F(DesktopWindow, ABrokenGeometryFileLeavesTheDesignSize) {
    open();
    const QSize design = form->size();
    ASSERT_TRUE(form->close());
    dir.write(QStringLiteral("window.ini"), "[Form1]\nx=abc\nwidth=-5\n");
    open();
    EXPECT_EQ(form->size(), design);
}

TEST_F(DesktopWindow, ACancelledCloseSavesNoPlace) {
    open();
    const QString logPath = dir.file(todayLogPath());
    {
        // Today's log refused at close; the user chooses to stay.
        ScopedFileFault fault([logPath](FileOp op, const QString& p) {
            return op == FileOp::OpenWrite && p == logPath ? FileError::PermissionDenied : 0;
        });
        dialogs.answer(Answer::Cancel);
        EXPECT_FALSE(form->close());
    }
    EXPECT_FALSE(dir.exists(QStringLiteral("window.ini")));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dir.exists(QStringLiteral("window.ini")));
}

/** Opens a field's context menu as a right click would and lists its entries. */
QStringList contextMenuOf(QWidget* field, QWidget* receiver) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), receiver->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(receiver, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << field->objectName().toStdString();
    if (!menu)
        return {};
    // An entry by its name, else by its caption with the key Qt shows after a tab.
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << (a->isSeparator()             ? QStringLiteral("-")
                    : !a->objectName().isEmpty() ? a->objectName()
                                                 : a->text());
    menu->close();
    return entries;
}

TEST_F(DesktopWindow, ContextMenusOfferOnlyTheWindowsUndo) {
    open();
    const QStringList line = contextMenuOf(text2(), text2());
    ASSERT_FALSE(line.isEmpty());
    EXPECT_EQ(line.front(), "menu_undo");
    EXPECT_EQ(line.filter("\tCtrl+Z").size(), 0) << line.join('|').toStdString();
    EXPECT_EQ(line.filter("\tCtrl+Y").size(), 0);
    EXPECT_EQ(line.filter("\tCtrl+C").size(), 1) << "copy stays";
    EXPECT_EQ(line.filter("\tCtrl+V").size(), 1) << "paste stays";

    const QStringList view = contextMenuOf(text1(), text1()->viewport());
    ASSERT_FALSE(view.isEmpty());
    EXPECT_NE(view.front(), "-");
    EXPECT_FALSE(view.contains("edit-undo"));
    EXPECT_FALSE(view.contains("edit-redo"));
    EXPECT_FALSE(view.contains("menu_undo")) << "Ctrl+Z means nothing in the log view";
    EXPECT_TRUE(view.contains("edit-copy"));

    // The entry is the window's undo: it undoes a post.
    const QString before = log();
    post(QStringLiteral("hello"));
    action(QStringLiteral("menu_undo"))->trigger();
    EXPECT_EQ(log(), before);
}

} // namespace
