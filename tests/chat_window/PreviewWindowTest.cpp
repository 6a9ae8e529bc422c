// The preview inside the chat window: where it stands, what shows and hides it, what it shows
// after posts, undo and edits by hand, and what window.ini keeps of it.
#include "engine/EngineModuleTable.h"
#include "preview/EngineModule.h"
#include "preview/LogPreview.h"
#include "tests/chat_window/ChatTestSupport.h"
#include "tests/support/AccessibleNames.h"
#include "tests/support/PreviewText.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Fixture for the tests of the preview inside the whole window. A test first writes the room with
// room(), then opens the window, then compares shownState() and shown(). The room comes first
// because its log extension decides whether the preview shows at start.
struct PreviewWindow : ChatTest {
    /** A room "room.dat" whose logs have this extension, HTML templates and two participants. */
    void room(const QString& extension) {
        // In the log these templates give the room name for %T, the speaker for %C and the posted
        // words for %Q, while %V comes out empty for these participants. So a post by 大翔 reads
        // "<b>大翔</b>: words<br>".
        dir.write(QStringLiteral("data/room.dat"),
                  roomFile({"ロビー", extension, "<h1>%T</h1>", "<hr>", "<b>%C</b>%V: %Q<br>", "<hr>"},
                           {{"大翔", ""}, {"陽菜", ""}}));
        // arg() fills only %1, since a place marker needs a digit; %Y%M%D.TXT goes into the
        // settings as it stands. The second field has to name the file written above.
        writeSettings(QStringLiteral("\"2.0\",\"room.dat\",0,9,\"%1\",\"%Y%M%D.TXT\"").arg(dir.appDir()));
    }
    // For tests that send shortcuts: Qt matches a shortcut only in the active window. The wait is
    // an EXPECT because an ASSERT cannot be used in a function that returns a value.
    Form1& openActive() {
        open();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }
    LogPreview* preview() const { return w<LogPreview>(QStringLiteral("LogPreview")); }
    QSplitter* splitter() const { return w<QSplitter>(QStringLiteral("PreviewSplitter")); }
    /** Shown, as the preview, the menu item and the toolbar button each say. */
    std::string shownState() const {
        auto yes = [](bool b) { return b ? "shown" : "hidden"; };
        // Three words in a fixed order: the widget, the menu item, the toolbar button. If one gets
        // out of step, the failure shows which, as in "shown hidden shown".
        return std::string(yes(preview()->isVisible())) + " " + yes(action("menu_preview")->isChecked()) +
               " " + yes(action("preview")->isChecked());
    }
    QString shown() const { return previewText(*preview()); }
};

// "HTM" proves that case does not matter, and "htmx" that the whole extension is compared and not
// just its start.
TEST_F(PreviewWindow, HtmAndHtmlRoomsShowItAtStartOtherRoomsDoNot) {
    const struct {
        const char* extension;
        const char* state;
    } cases[] = {
        {"htm", "shown shown shown"},    {"html", "shown shown shown"},    {"HTM", "shown shown shown"},
        {"txt", "hidden hidden hidden"}, {"htmx", "hidden hidden hidden"},
    };
    // Nobody toggles the preview here, so each new window shows the default for its extension and
    // not a choice kept from the round before.
    for (const auto& c : cases) {
        room(QString::fromLatin1(c.extension));
        open();
        EXPECT_EQ(shownState(), c.state) << c.extension;
    }
}

// Each of the three ways flips the state the last one left, so the expected states alternate. The
// shortcut is sent from both text fields, as either may hold the focus.
TEST_F(PreviewWindow, TheButtonTheShortcutAndTheMenuItemToggleIt) {
    room("txt");
    openActive();
    EXPECT_EQ(shownState(), "hidden hidden hidden");
    clickButton(QStringLiteral("preview"));
    EXPECT_EQ(shownState(), "shown shown shown");
    EXPECT_EQ(shown(), "<h1>ロビー</h1>") << "it renders the log at once, as text (a txt room)";
    QTest::keyClick(text2(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownState(), "hidden hidden hidden");
    EXPECT_EQ(text2()->text(), "") << "the shortcut types nothing";
    action(QStringLiteral("menu_preview"))->trigger();
    EXPECT_EQ(shownState(), "shown shown shown");
    QTest::keyClick(text1(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shownState(), "hidden hidden hidden") << "from the log view too";
    // This action differs from the real one only in the capital P of its object name. A click on
    // it must leave the preview hidden.
    QAction* nearMiss = toolbar()->addAction(QStringLiteral("odd"));
    nearMiss->setObjectName(QStringLiteral("Preview"));
    QTest::mouseClick(toolbar()->widgetForAction(nearMiss), Qt::LeftButton);
    EXPECT_EQ(shownState(), "hidden hidden hidden") << "keys are compared exactly";
}

TEST_F(PreviewWindow, ItSharesTheLogViewsPlaceAndTheOtherControlsStay) {
    room("htm");
    open();
    QWidget* inner = form->centralWidget();
    // The log view and the preview have other parents than the list and the input, so their
    // geometry() values cannot be compared with the pane's. Mapping the corner to the central
    // widget puts all three into one coordinate system.
    const auto placed = [inner](QWidget* w) { return QRect(w->mapTo(inner, QPoint(0, 0)), w->size()); };
    const QRect pane = placed(w<QWidget>(QStringLiteral("LogPane")));
    // These two are compared only with their own later values, so plain geometry() is enough.
    const QRect list = list1()->geometry(), input = text2()->geometry();
    const QRect log = placed(text1()), view = placed(preview());
    EXPECT_EQ(log.topLeft(), pane.topLeft());
    EXPECT_EQ(log.height(), pane.height());
    EXPECT_EQ(view.top(), pane.top());
    EXPECT_EQ(view.right(), pane.right());
    EXPECT_EQ(view.height(), pane.height());
    // QRect::right() is the last column inside the rectangle, so this says that the two views
    // share no column.
    EXPECT_LT(log.right(), view.left());
    // One pixel of difference is allowed, because an odd width cannot be halved.
    EXPECT_LE(std::abs(log.width() - view.width()), 1) << "half and half at first";

    action(QStringLiteral("menu_preview"))->trigger();
    QApplication::processEvents(); // the splitter lays itself out again
    EXPECT_EQ(placed(text1()), pane) << "hidden, the log view takes the whole place back";
    EXPECT_EQ(list1()->geometry(), list);
    EXPECT_EQ(text2()->geometry(), input);
}

// Posts change the text of the page, while the footer and the rule add only <hr>, which has none.
// The steps build on each other, so their order matters: the second "undo" takes back the footer,
// and the "rule" after it stays.
TEST_F(PreviewWindow, ItFollowsPostsUndoFootersRulesAndAHandEdit) {
    room("htm");
    open();
    struct Step {
        const char* what;
        const char* shown;
    } steps[] = {
        {"post こんにちは", "ロビー\n大翔: こんにちは"},
        {"post やあ", "ロビー\n大翔: こんにちは\n陽菜: やあ"},
        {"undo", "ロビー\n大翔: こんにちは"},
        {"redo", "ロビー\n大翔: こんにちは\n陽菜: やあ"},
        {"footer", "ロビー\n大翔: こんにちは\n陽菜: やあ"}, // a rule shows no text
        {"undo", "ロビー\n大翔: こんにちは\n陽菜: やあ"},
        {"rule", "ロビー\n大翔: こんにちは\n陽菜: やあ"},
    };
    // The first participant is selected and the auto mode goes from off to in order, so the first
    // post is by 大翔 and the second by 陽菜.
    form->setParticipantNames({"大翔", "陽菜"});
    select(0);
    action(QStringLiteral("menu_autotage"))->trigger(); // in order: the speaker moves on after each post
    for (const auto& s : steps) {
        const QString what = QString::fromUtf8(s.what);
        // "post " is five characters long, so mid(5) is the text to post. "undo" and "redo" send
        // the same key: there is one step, and a second Ctrl+Z brings back what the first took
        // away.
        if (what.startsWith("post"))
            post(what.mid(5));
        else if (what == "undo" || what == "redo")
            ctrlZ(text2());
        else
            clickButton(QString::fromUtf8(s.what) == "rule" ? QStringLiteral("hline")
                                                            : QStringLiteral("footer"));
        EXPECT_EQ(shown(), QString::fromUtf8(s.shown)) << s.what;
    }
    // The page text cannot tell one rule from two or none, so the log is checked. Exactly one <hr>
    // follows the last post: the footer's was undone, the rule's remains.
    EXPECT_TRUE(log().endsWith("やあ<br>\r\n<hr>\r\n")) << log().toStdString();

    // An edit by hand in the middle shows once the typing pauses.
    preview()->setEditPause(30);
    // The position is looked up in the log itself, markup and line ends included, so it fits the
    // log view and not the page text. Typing there puts 皆さん directly before こんにちは.
    const qsizetype at = log().indexOf(QStringLiteral("こんにちは"));
    text1()->setSelStart(at);
    text1()->setFocus();
    typeText(text1(), QStringLiteral("皆さん"));
    // This has to be read before the wait below, while the page still holds the text from before
    // the typing.
    EXPECT_EQ(pageTextNow(*preview()), "ロビー\n大翔: こんにちは\n陽菜: やあ") << "not while typing";
    QSignalSpy spy(preview(), &LogPreview::upToDate);
    // wait() is true only for a signal that arrives while it waits. The 20 seconds are an upper
    // limit; it returns as soon as the page has caught up.
    ASSERT_TRUE(spy.wait(20000));
    EXPECT_EQ(shown(), "ロビー\n大翔: 皆さんこんにちは\n陽菜: やあ");
}

// The auto mode is not switched on here, so both posts are by 大翔. The tags and the bare < and &
// must appear as typed, and the preview differs from the log only in its line ends.
TEST_F(PreviewWindow, APlainTextRoomsLogShowsAsTextLineByLine) {
    room("txt");
    openActive();
    clickButton(QStringLiteral("preview"));
    form->setParticipantNames({"大翔", "陽菜"});
    select(0);
    post("1 < 2 & <i>そのまま</i>");
    post("二行目");
    EXPECT_EQ(shown(), "<h1>ロビー</h1>\n<b>大翔</b>: 1 < 2 & <i>そのまま</i><br>\n<b>大翔</b>: 二行目<br>");
    EXPECT_EQ(log(),
              "<h1>ロビー</h1>\r\n<b>大翔</b>: 1 < 2 & <i>そのまま</i><br>\r\n<b>大翔</b>: 二行目<br>\r\n");
}

TEST_F(PreviewWindow, TheEditorsSaveShowsItForHtmlUnlessTheUserChoseThisRun) {
    room("txt");
    open();
    // What the editor does when it has saved a room: the room is taken over, then the window told.
    const auto saved = [this](const char* extension) {
        // The extension is set before the window is told, because the window decides by the state
        // it finds at that moment. Only the state in memory changes; room.dat is not rewritten
        // here.
        state().Room.LogExtension = QString::fromLatin1(extension);
        form->roomTakenOver();
    };
    EXPECT_EQ(shownState(), "hidden hidden hidden");
    saved("html");
    EXPECT_EQ(shownState(), "shown shown shown") << "HTML logs show it by default";
    saved("txt");
    EXPECT_EQ(shownState(), "hidden hidden hidden");
    // The choice holds for a kind of room and not for one extension: made under "txt", it also
    // applies to "log" below.
    clickButton(QStringLiteral("preview")); // the user wants it for text rooms
    saved("log");
    EXPECT_EQ(shownState(), "shown shown shown");
    saved("htm");
    // The preview was shown by default for this HTML room, so the click hides it. The choice for
    // text rooms stays apart: "txt" shows it again, "HTML" hides it.
    clickButton(QStringLiteral("preview")); // and not for HTML rooms
    saved("txt");
    EXPECT_EQ(shownState(), "shown shown shown");
    saved("HTML");
    EXPECT_EQ(shownState(), "hidden hidden hidden");
    // The close has to succeed, as the next start is expected to find both choices stored.
    ASSERT_TRUE(form->close());

    // The choices come back at the next start.
    open();
    EXPECT_EQ(shownState(), "shown shown shown") << "a text room";
    room("htm");
    open();
    EXPECT_EQ(shownState(), "hidden hidden hidden") << "an HTML room";
}

TEST_F(PreviewWindow, TheSplitterComesBackFromWindowIni) {
    room("htm");
    open();
    // A fixed window size makes the splitter's sizes comparable between the two runs. The short
    // wait lets the layout follow before the width is read.
    form->resize(800, 500);
    QTest::qWait(0);
    const int pane = splitter()->width();
    ASSERT_GT(pane, 500);
    splitter()->setSizes({pane - 200, 200});
    // The handle takes some of the width as well, so the splitter adjusts the sizes it is given.
    // What it made of them is read back and used as the expected value.
    const QList<int> sizes = splitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_GT(sizes[0], sizes[1] + 200) << "far from half and half";
    ASSERT_TRUE(form->close());
    const QString ini = QString::fromUtf8(dir.read(QStringLiteral("window.ini")));
    // QSettings writes a byte array in this form, so the check shows that the splitter's state was
    // stored without depending on its content.
    EXPECT_TRUE(ini.contains("previewSplitter=@ByteArray(")) << ini.toStdString();

    open();
    // Checked first, because equal splitter sizes can be expected only in a window of the same
    // size.
    EXPECT_EQ(form->size(), QSize(800, 500));
    EXPECT_EQ(splitter()->sizes(), sizes);
    // Hidden and shown again, it keeps the user's sizes.
    action(QStringLiteral("menu_preview"))->trigger();
    action(QStringLiteral("menu_preview"))->trigger();
    EXPECT_EQ(splitter()->sizes(), sizes);
}

} // namespace

TEST_F(PreviewWindow, EveryControlHasANameWithThePreviewAndTheFindBarShown) {
    room("htm");
    openActive();
    ASSERT_EQ(shownState(), "shown shown shown");
    // The find bar has to be opened by its key first; the assert after it makes sure that its
    // controls are there when the names are checked.
    QTest::keyClick(w<QWidget>(QStringLiteral("Text1")), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(w<QWidget>(QStringLiteral("FindBar"))->isVisible());
    EXPECT_EQ(unnamedFocusableControls(form.get()), QStringList());
}

namespace {

// The engine's module as a program finds it broken (a file that is no library): the preview
// says why in its place, the window goes on (posts, the log), and loading it again is not tried.
TEST_F(PreviewWindow, WhereTheEnginesModuleCannotBeLoadedThePreviewSaysWhyAndTheWindowGoesOn) {
    QTemporaryDir folder;
    const QString broken = folder.filePath("libparlevo-engine.so");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    // The broken file has to be set before the window opens, since an HTML room shows its preview
    // at once and needs the engine for it.
    useEngineModuleFile(broken);
    room("htm");
    open();
    // The notice may come some time after the window, so it is waited for, ten seconds at most.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !preview()->notice().isEmpty(); }, 10000));
    EXPECT_TRUE(preview()->notice().startsWith(
        "プレビューを表示できません。表示に使うライブラリ (libparlevo-engine.so) "
        "を読み込めませんでした。"))
        << preview()->notice().toStdString();
    EXPECT_FALSE(preview()->hasPage());
    form->setParticipantNames({"大翔", "陽菜"});
    select(0);
    post("エンジンなしでも");
    EXPECT_TRUE(log().endsWith("エンジンなしでも<br>\r\n")) << log().toStdString();
    // The post changed the log but must not have brought up a page: the preview stays with its
    // notice.
    EXPECT_FALSE(preview()->hasPage());
    useLinkedEngineModule(); // the other checks have the engine again
}

} // namespace
