/*
 * Checks how a saved window frame is fitted to the screens present, and how the frame and the pane
 * state are kept in one ini file. The fitting is a table of rectangles; the file tests write to a
 * temporary folder, read back, and then put broken contents in place. Both kinds of state share
 * the file, so writing one has to leave the other alone.
 */
#include "platform/qt/WindowGeometry.h"
#include "tests/support/TempAppDir.h"

#include <gtest/gtest.h>

using namespace parlevo;
using parlevo::test::TempAppDir;

namespace {

TEST(WindowGeometry, FitsTheSavedPlaceToTheScreensPresent) {
    const QRect left(0, 0, 1920, 1040);     // a work area under a 40 px panel
    const QRect right(1920, 0, 1280, 1024); // a second monitor
    // A frame that sticks out is moved before it is shrunk: 1700 + 600 passes 1920, so x becomes
    // 1320, and 900 + 400 passes 1040, so y becomes 640. The screen with the larger share wins:
    // from x = 1800, 120 pixels lie on the left one and 480 on the right one, so x becomes 1920.
    const struct {
        const char* what;
        QRect saved;
        QList<QRect> screens;
        QRect fitted;
    } cases[] = {
        {"inside: unchanged", {100, 80, 600, 400}, {left}, {100, 80, 600, 400}},
        {"on the second monitor: unchanged", {2000, 100, 600, 400}, {left, right}, {2000, 100, 600, 400}},
        {"second monitor gone: to the first screen's corner",
         {2000, 100, 600, 400},
         {left},
         {0, 0, 600, 400}},
        {"far above and left of every screen", {-5000, -3000, 600, 400}, {left, right}, {0, 0, 600, 400}},
        {"partly off the right edge: moved back", {1700, 900, 600, 400}, {left}, {1320, 640, 600, 400}},
        {"mostly on the second monitor: kept there",
         {1800, 100, 600, 400},
         {left, right},
         {1920, 100, 600, 400}},
        {"bigger than the screen: shrunk", {0, 0, 2500, 1500}, {left}, {0, 0, 1920, 1040}},
        {"no screens: unchanged", {10, 10, 600, 400}, {}, {10, 10, 600, 400}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitToScreens(c.saved, c.screens), c.fitted) << c.what;
}

TEST(WindowGeometry, TheFileRoundTripsAndRefusesWhatItCannotRead) {
    TempAppDir dir;
    const QString file = windowGeometryFile(dir.path());
    EXPECT_EQ(file, dir.appDir() + "window.ini");
    SavedGeometry g;
    EXPECT_FALSE(readWindowGeometry(file, &g)) << "no file yet";
    // A negative x is a valid place, so it has to survive the file.
    ASSERT_TRUE(writeWindowGeometry(file, SavedGeometry{QRect(-30, 20, 640, 480), true}));
    ASSERT_TRUE(readWindowGeometry(file, &g));
    EXPECT_EQ(g.frame, QRect(-30, 20, 640, 480));
    EXPECT_TRUE(g.maximized);

    // In turn: a width of zero, an x that is no number, a missing size, and no ini format at all.
    for (const char* broken :
         {"[Form1]\nx=1\ny=2\nwidth=0\nheight=5\n", "[Form1]\nx=a\ny=2\nwidth=10\nheight=5\n",
          "[Form1]\nx=1\ny=2\n", "garbage\n"}) {
        dir.write("window.ini", broken);
        EXPECT_FALSE(readWindowGeometry(file, &g)) << broken;
    }
    // A directory where the file belongs: nothing written, and the failure is told.
    QFile::remove(file);
    // Works only because the file was removed first: mkdir() fails on a name in use.
    QDir(dir.path()).mkdir("window.ini");
    EXPECT_FALSE(writeWindowGeometry(file, SavedGeometry{QRect(0, 0, 10, 10), false}));
}

TEST(WindowGeometry, ThePaneStateLivesBesideThePlaceAndOnlyKnownValuesAreWritten) {
    TempAppDir dir;
    const QString file = windowGeometryFile(dir.path());
    EXPECT_EQ(readPaneState(file), PaneState{}) << "no file: nothing known";
    ASSERT_TRUE(writeWindowGeometry(file, SavedGeometry{QRect(10, 20, 640, 480), false}));
    const QByteArray splitter = QByteArray::fromHex("00ff0162696e617279"); // NUL, 0xff, 0x01, "binary"
    // The parts of a PaneState are known or unknown one by one. An empty array or nullopt means
    // unknown and is not written, so it cannot wipe a stored value.
    ASSERT_TRUE(writePaneState(file, PaneState{splitter, false, std::nullopt}));
    EXPECT_EQ(readPaneState(file), (PaneState{splitter, false, std::nullopt}));
    SavedGeometry g;
    ASSERT_TRUE(readWindowGeometry(file, &g)) << "the window's place is kept";
    EXPECT_EQ(g.frame, QRect(10, 20, 640, 480));

    // A later write of the other choice alone keeps what was there.
    ASSERT_TRUE(writePaneState(file, PaneState{{}, std::nullopt, true}));
    EXPECT_EQ(readPaneState(file), (PaneState{splitter, false, true}));

    // Neither yes nor 1 counts as true, and a key under another section is not read. What cannot
    // be read becomes unknown.
    const struct {
        const char* file;
        PaneState read;
    } cases[] = {
        {"[Form1]\npreviewForHtml=yes\npreviewForText=1\npreviewSplitter=plain\n", {}},
        {"[Form1]\npreviewForHtml=true\n", {{}, true, std::nullopt}},
        {"[Other]\npreviewForHtml=true\nmore=1\n",
         {}}, // (sizes differ: QSettings caches a file by size and time)
        {"garbage\n", {}},
    };
    for (const auto& c : cases) {
        dir.write("window.ini", c.file);
        EXPECT_EQ(readPaneState(file), c.read) << c.file;
    }
}

} // namespace
