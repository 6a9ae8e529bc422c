// The editor window: what it shows, its layout, help on focus, the comment preview,
// clear all and cancel.
#include "platform/Twips.h"
#include "tests/room_editor/EditorTestSupport.h"
#include "tests/support/DarkTheme.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace parlevo;
using namespace parlevo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The index is the number of the field: 1 to 7 for Text1 to Text7, 8 for List1 and 9 for Combo1.
// Entry 0 is left empty so that the others need no offset; an entry put in between would shift the
// tests that index by field.
const QString kHelp[10] = {
    {},
    u"『データファイル』データファイル名を指定します。既存のデータを読み込むには読み込みボタンを押します。/、\\、|などのファイル名に使えない文字は全角に変換します。"_s,
    u"『タイトル』文書のタイトルを入力します。使わないのなら空白でかまいません。%Tがあると無限ループが発生するため、自動的に削除します。"_s +
        NL + u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒"_s,
    u"『拡張子』ログファイルの後ろにつきます。ピリオドは不要です。[txt]か[htm]か[html]を推奨。変更するときは、先にログを削除してからのほうがいいでしょう。/、\\、|などは削除されます。空白なら自動的に[txt]になります。"_s,
    u"『ヘッダー』ファイル作成時に自動挿入されます。タイトルや日付など。"_s + NL +
        u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒 %T：タイトル %N：改行"_s,
    u"『フッター』任意のタイミングで手動で挿入できます。"_s + NL +
        u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒 %T：タイトル %N：改行"_s,
    u"『発言の書式』発言は一番下の行のように出力されます。%Qはかならず入れてください。"_s + NL +
        u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒 %N：改行 %C：名前 %V：タグ %Q：発言"_s,
    u"『罫線』任意のタイミングで手動で挿入できます。[──（略）][～・～・（略）][<HR>]など。"_s + NL +
        u"%Y：年 %M：月 %D：日 %W：曜日 %H：時 %I：分 %S：秒 %T：タイトル"_s,
    u"『参加者一覧』ダブルクリックでも[編集]ができます。[追加]ではカーソルの位置に追加されます。[↓][↑]でならびかえができます。かならず一人はいれてください。タグを>>>にすると直接入力、---にすると無視します。"_s,
    u"クリア・読み込むを選択すると、編集中のログは保存されずに破棄されます。ご注意ください。"_s,
};

// With no participant selected and the test clock at 2025-01-03 09:05:07, the preview turns this
// into "[名前] > [発言](01/03 金 09:05:07)": %C and %Q become bracketed placeholders, the rest comes
// from the clock.
const QString kSampleTemplate = u"%C > %Q(%M/%D %W %H:%I:%S)"_s;

} // namespace

TEST_F(EditorTest, LoadShowsTheCurrentRoom) {
    // The header and footer boxes take several lines, so a stored %N is shown there as a real line
    // break: two of them in the footer give three lines. The comment template in Text6 is a single
    // line and keeps its codes as written.
    state.Room.HeaderTemplate = u"上%N下"_s;
    state.Room.FooterTemplate = u"a%Nb%Nc"_s;
    open();
    EXPECT_EQ(editor->windowTitle(), u"データ設定"_s);
    EXPECT_EQ(text(1)->text(), u"sample.dat"_s);
    EXPECT_EQ(text(2)->text(), u"初心者"_s);
    EXPECT_EQ(text(3)->text(), u"txt"_s);
    EXPECT_EQ(multi(4)->toPlainText(), u"上\n下"_s);
    EXPECT_EQ(multi(5)->toPlainText(), u"a\nb\nc"_s);
    EXPECT_EQ(text(6)->text(), kSampleTemplate);
    EXPECT_EQ(text(7)->text(), QString(10, QChar(0x2500)));
    // An entry is the name, four spaces, then the tag. With an empty tag the four spaces stay at
    // the end, so they belong to the expected strings.
    EXPECT_EQ(entries(), (QStringList{u"大翔    "_s, u"陽菜    "_s, u"葵    "_s}));
    EXPECT_EQ(editor->selectedParticipant(), -1);

    auto* combo = w<QComboBox>("Combo1");
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), u"何もしない"_s);
    EXPECT_EQ(combo->itemText(1), u"ログをクリアする"_s);
    EXPECT_EQ(combo->itemText(2), u"ログがあれば読み込む"_s);
    EXPECT_EQ(combo->currentIndex(), 0);
    // LogAction() gives the index of the chosen combo entry, so the order of the three entries
    // checked above is part of its meaning.
    EXPECT_EQ(editor->LogAction(), 0);

    const std::pair<const char*, QString> captions[] = {
        {"Label1", u"データファイル"_s}, {"Label2", u"タイトル"_s},   {"Label3", u"拡張子"_s},
        {"Label4", u"ヘッダー"_s},       {"Label5", u"フッター"_s},   {"Label6", u"発言の書式"_s},
        {"Label7", u"罫線"_s},           {"Label8", u"参加者一覧"_s}, {"Label10", u"編集中のログ"_s},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(w<QLabel>(name)->text(), caption) << name;
    const std::pair<const char*, QString> buttons[] = {
        {"Command1", u"読み込み"_s},     {"Command2_0", u"編集"_s}, {"Command2_1", u"追加"_s},
        {"Command2_2", u"削除"_s},       {"Command2_3", u"↑"_s},    {"Command2_4", u"↓"_s},
        {"Command3", u"全項目クリア"_s}, {"Command5", u"OK"_s},     {"Command6", u"Cancel"_s},
    };
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(w<QPushButton>(name)->text(), caption) << name;
}

TEST_F(EditorTest, TextOneHasTheFocusAndItsHelpWhenTheEditorOpens) {
    open();
    EXPECT_EQ(QApplication::focusWidget(), text(1));
    EXPECT_EQ(help(), kHelp[1]);
}

// The third slot has a tag but no name, and that ends the list: 四 after it is not shown although
// it has a name. Participants therefore have to be stored without gaps.
TEST_F(EditorTest, FirstEmptyNameEndsTheList) {
    setParticipants({{u"一"_s, u"a"_s}, {u"二"_s, u">>>"_s}, {QString(), u"x"_s}, {u"四"_s, QString()}});
    open();
    EXPECT_EQ(entries(), (QStringList{u"一    a"_s, u"二    >>>"_s}));
}

TEST_F(EditorTest, LayoutFollowsTheTwipsTable) {
    open();
    // A twip is 1/1440 inch, so the expected pixels depend on the screen. At 96 dpi one pixel is
    // 15 twips, and the window of 8325 by 5115 twips is 555 by 341 pixels.
    const double dx = editor->logicalDpiX(), dy = editor->logicalDpiY();
    EXPECT_EQ(editor->width(), twipsToPixels(8325, dx));
    EXPECT_EQ(editor->height(), twipsToPixels(5115, dy));
    // Equal minimum and maximum sizes mean that the user cannot resize the window, so the fixed
    // positions below stay valid.
    EXPECT_EQ(editor->minimumSize(), editor->maximumSize());
    EXPECT_TRUE(editor->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(editor->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(editor->isModal());
    struct Box {
        const char* name;
        int left, top, width, height;
    } const boxes[] = {
        {"Label1", 120, 120, 1455, 255},     {"Text1", 1680, 120, 2775, 270},
        {"Command1", 4440, 120, 975, 255},   {"Text4", 1680, 1200, 3735, 615},
        {"Text7", 1680, 3000, 3735, 270},    {"Combo1", 1680, 3360, 2295, 300},
        {"Command2_3", 7800, 360, 375, 255}, {"Command2_4", 7800, 600, 375, 255},
        {"List1", 5520, 840, 2655, 2760},    {"Label9", 120, 3720, 8055, 855},
        {"Command3", 120, 4680, 1335, 375},  {"Command6", 6960, 4680, 1215, 375},
    };
    for (const Box& b : boxes) {
        const QRect g = w<QWidget>(b.name)->geometry();
        // Left, top, width and height are converted one by one, not as right and bottom edges,
        // which could round differently. Label1 at 96 dpi is 8, 8, 97, 17. Text1 ends at 4455
        // twips and Command1 starts at 4440, so the two overlap by one pixel there.
        EXPECT_EQ(g, QRect(twipsToPixels(b.left, dx), twipsToPixels(b.top, dy), twipsToPixels(b.width, dx),
                           twipsToPixels(b.height, dy)))
            << b.name;
    }
}

TEST_F(EditorTest, TabWalksTheFocusOrderAndEachFieldShowsItsHelp) {
    open();
    // Text6 shows more than its fixed help: the preview of the loaded template follows on a new
    // line.
    QString preview = kHelp[6] + NL + u"[名前] > [発言](01/03 金 09:05:07)"_s;
    // Buttons have no help of their own: the help area keeps its last text.
    const std::pair<const char*, QString> steps[] = {
        {"Text2", kHelp[2]},      {"Text3", kHelp[3]},      {"Text4", kHelp[4]},
        {"Text5", kHelp[5]},      {"Text6", preview},       {"Text7", kHelp[7]},
        {"Command1", kHelp[7]},   {"Command2_0", kHelp[7]}, {"List1", kHelp[8]},
        {"Command5", kHelp[8]},   {"Command6", kHelp[8]},   {"Command2_1", kHelp[8]},
        {"Command2_2", kHelp[8]}, {"Command2_3", kHelp[8]}, {"Command2_4", kHelp[8]},
        {"Command3", kHelp[8]},   {"Combo1", kHelp[9]},     {"Text1", kHelp[1]},
    };
    // Text1 has the focus on opening, so the walk starts with Text2 and the last step comes back
    // to Text1, closing the circle. Each Tab goes out from where the previous one landed, so one
    // wrong stop makes the later steps fail too.
    for (const auto& [name, shown] : steps) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* expected = w<QWidget>(name);
        // For a composite widget such as the combo the focus sits on an inner line edit, so a
        // child or a focus proxy of the expected widget counts as reaching it.
        EXPECT_TRUE(focus == expected || focus->focusProxy() == expected || focus->parentWidget() == expected)
            << name << " got " << focus->objectName().toStdString();
        EXPECT_EQ(help(), shown) << name;
    }
    EXPECT_EQ(dialogs.shown.size(), 0);
}

TEST_F(EditorTest, WhatTabReachesIsNamedAndDescribedByItsHelp) {
    open();
    // The help area is not read by a screen reader as the focus moves: each field carries its help.
    const std::pair<const char*, int> fields[] = {{"Text1", 1}, {"Text2", 2}, {"Text3", 3}, {"Text4", 4},
                                                  {"Text5", 5}, {"Text6", 6}, {"Text7", 7}, {"List1", 8}};
    // Inside this loop "help" is the index into kHelp and hides the fixture's help().
    for (const auto& [name, help] : fields) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w<QWidget>(name));
        // The description has plain \n where the help text has NL. The text is copied first
        // because replace() changes the string in place and kHelp is const.
        EXPECT_EQ(a->text(QAccessible::Description), QString(kHelp[help]).replace(NL, u"\n"_s)) << name;
    }
    // Tab lands on the combo's line edit: its name and help are the combo's.
    auto* combo = w<QComboBox>("Combo1");
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(combo->lineEdit());
    EXPECT_EQ(line->text(QAccessible::Name), u"編集中のログ"_s);
    EXPECT_EQ(line->text(QAccessible::Description), kHelp[9]);
    // The arrows keep their captions and are said as what they do.
    EXPECT_EQ(w<QPushButton>("Command2_3")->text(), u"↑"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w<QWidget>("Command2_3"))->text(QAccessible::Name),
              u"上へ"_s);
    EXPECT_EQ(w<QPushButton>("Command2_4")->text(), u"↓"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w<QWidget>("Command2_4"))->text(QAccessible::Name),
              u"下へ"_s);
}

TEST_F(EditorTest, OnADarkThemeTheParticipantsAreInTheTextColour) {
    // Set up before open(), so that the editor is shown with the dark theme already in place.
    DarkTheme theme;
    open();
    auto* list = w<QListWidget>("List1");
    // An empty list would draw no names, and the colour measured below would say nothing about
    // them.
    ASSERT_GT(list->count(), 0);
    // The selection is cleared and the focus moved away so that a highlighted row does not supply
    // the lightest pixel in place of ordinary text.
    list->clearSelection();
    w<QWidget>("Text2")->setFocus();
    const QColor names = DarkTheme::lightest(list->viewport());
    EXPECT_GE(names.lightness(), DarkTheme::kText.lightness() - 8) << names.name().toStdString();
}

// The order of replacement shows in the case with codes in the tag. The template %V|%C with tag
// a%Nb%Q%Y and name %Y氏 gives a, a line break, b[発言]%Y|%Y氏. The %N and %Q brought in by the tag
// are still replaced, while %Y stays: the date codes are done before the name and the tag go in.
TEST_F(EditorTest, CommentPreview) {
    struct Case {
        const char* what;
        QString comment;
        int select; // entry to select first, -1 none
        QString shown;
    } const cases[] = {
        {"no selection", kSampleTemplate, -1, u"[名前] > [発言](01/03 金 09:05:07)"_s},
        {"selected", kSampleTemplate, 1, u"陽菜 > [発言](01/03 金 09:05:07)"_s},
        {"empty template", QString(), -1, QString()},
        {"codes brought in by the tag", u"%V|%C"_s, 2, u"a"_s + NL + u"b[発言]%Y|%Y氏"_s},
        {"title and unknown codes stay", u"%T %X %Q%N"_s, -1, u"%T %X [発言]"_s + NL},
    };
    setParticipants({{u"大翔"_s, QString()}, {u"陽菜"_s, QString()}, {u"%Y氏"_s, u"a%Nb%Q%Y"_s}});
    for (const Case& c : cases) {
        open();
        // The entry is selected before Text6 is touched, since a change of selection alone does
        // not refresh the preview. The click also moves the focus to the list, so Text6 has to be
        // focused afterwards.
        if (c.select >= 0)
            clickEntry(c.select);
        QLineEdit* t6 = text(6);
        t6->setFocus();
        t6->setText(c.comment);
        EXPECT_EQ(help(), kHelp[6] + NL + c.shown) << c.what;
        // Leaving and coming back checks the second way to the preview: getting the focus has to
        // give the same text as the change did.
        text(7)->setFocus();
        t6->setFocus();
        EXPECT_EQ(help(), kHelp[6] + NL + c.shown) << c.what << " (focus)";
    }
}

TEST_F(EditorTest, PreviewFollowsTypingButNotTheSelection) {
    open();
    QLineEdit* t6 = text(6);
    t6->setFocus();
    t6->clear();
    typeText(t6, u"%C:%Q"_s);
    EXPECT_EQ(help(), kHelp[6] + NL + u"[名前]:[発言]"_s);
    clickEntry(0);
    EXPECT_EQ(help(), kHelp[8]);
    t6->setFocus();
    EXPECT_EQ(help(), kHelp[6] + NL + u"大翔:[発言]"_s);
    // The preview reads the selection only when it is rebuilt. Row 2 is selected here but 大翔 stays
    // on show until the next typed character, which brings in 葵.
    list()->setCurrentRow(2); // selected without taking the focus
    EXPECT_EQ(help(), kHelp[6] + NL + u"大翔:[発言]"_s) << "no refresh without a change";
    typeText(t6, u"!"_s);
    EXPECT_EQ(help(), kHelp[6] + NL + u"葵:[発言]!"_s);
}

// The clock is moved after opening, so a time kept from the opening would fail. Text1 still has
// the focus here: a change of Text6 puts its preview into the help area even without the focus.
TEST_F(EditorTest, PreviewShowsTheMomentOfTheChange) {
    open();
    clock.time = QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58));
    text(6)->setText(u"%Y-%M-%D %W %H:%I:%S"_s);
    EXPECT_EQ(help(), kHelp[6] + NL + u"2025-12-31 水 23:59:58"_s);
}

TEST_F(EditorTest, ClearAllOnlyOnYes) {
    for (Answer a : {Answer::No, Answer::Cancel}) {
        open();
        // Drops what earlier rounds recorded, so that messages() holds just the question of this
        // one.
        dialogs.clear();
        dialogs.answer(a);
        click("Command3");
        EXPECT_EQ(dialogs.messages(), QStringList{u"すべての項目をクリアしてもいいですか？"_s});
        EXPECT_EQ(dialogs.shown.first().buttons, Buttons::YesNoCancel);
        EXPECT_EQ(text(1)->text(), u"sample.dat"_s);
        EXPECT_EQ(text(2)->text(), u"初心者"_s);
        EXPECT_EQ(list()->count(), 3);
    }
    open();
    // A choice other than the first entry, to show that clearing leaves the combo alone: index 2
    // has to survive.
    w<QComboBox>("Combo1")->setCurrentIndex(2);
    dialogs.clear();
    dialogs.answer(Answer::Yes);
    click("Command3");
    // Text4 and Text5 are missing here because they are multi-line boxes, checked below through
    // multi().
    for (int i : {1, 2, 3, 6, 7})
        EXPECT_TRUE(text(i)->text().isEmpty()) << i;
    EXPECT_TRUE(multi(4)->toPlainText().isEmpty());
    EXPECT_TRUE(multi(5)->toPlainText().isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(w<QComboBox>("Combo1")->currentIndex(), 2);
    EXPECT_EQ(editor->LogAction(), 2);
    // Clearing empties the fields of the window only. The room in state keeps its title and its
    // three participants, so Cancel can still bring them back.
    EXPECT_EQ(state.Room.RoomTitle, u"初心者"_s);
    EXPECT_EQ(state.Room.participantCount(), 3);
}

TEST_F(EditorTest, CancelAndTheCloseBoxKeepEverything) {
    // A copy, not a reference: compared with itself, the room would pass whatever the editor did
    // to it.
    const RoomData before = state.Room;
    for (bool closeBox : {false, true}) {
        open();
        text(2)->setText(u"変更"_s);
        text(1)->setText(u"other.dat"_s);
        clickEntry(0);
        click("Command2_2"); // the delete asks nothing
        if (closeBox)
            editor->close();
        else
            click("Command6");
        EXPECT_FALSE(editor->isVisible());
        EXPECT_EQ(editor->result(), QDialog::Rejected);
        EXPECT_EQ(state.Room.RoomTitle, before.RoomTitle);
        EXPECT_EQ(state.Room.ParticipantName, before.ParticipantName);
        EXPECT_EQ(state.DataFileName, u"sample.dat"_s);
        EXPECT_EQ(chat.calls, 0);
        EXPECT_TRUE(QDir(state.DataDir).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

// A QDialog by default rejects on Escape and presses its default button on Enter. Here neither may
// happen, also when the key starts at the OK button, since text being edited would be lost or
// saved by accident.
TEST_F(EditorTest, EnterAndEscapeDoNotCloseTheEditor) {
    open();
    QTest::keyClick(text(2), Qt::Key_Return);
    QTest::keyClick(text(2), Qt::Key_Escape);
    QTest::keyClick(w<QPushButton>("Command5"), Qt::Key_Escape);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_TRUE(QDir(state.DataDir).entryList(QDir::Files).isEmpty());
    // Enter makes a new line in the header.
    QPlainTextEdit* t4 = multi(4);
    t4->setFocus();
    // Ctrl+End puts the cursor behind the loaded header, so the new line and the typed character
    // land at the very end, where the check looks.
    QTest::keyClick(t4, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(t4, Qt::Key_Return);
    typeText(t4, u"次"_s);
    EXPECT_TRUE(t4->toPlainText().endsWith(u"\n次"_s));
}

TEST_F(EditorTest, ShowingAgainStartsFromAppState) {
    open();
    text(2)->setText(u"変更"_s);
    click("Command6");
    state.Room.RoomTitle = u"別の部屋"_s;
    // The same window is shown again directly, without open(), so it is the showing itself that
    // has to read the room anew and drop the cancelled text.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    EXPECT_EQ(text(2)->text(), u"別の部屋"_s);
    EXPECT_EQ(help(), kHelp[1]);
}

TEST_F(EditorTest, LoadButtonOpensThePickerModally) {
    open();
    QString caption;
    bool wasModal = false;
    // Queued before the click because the modal picker holds click() until it closes. The timer
    // fires inside the picker's own event loop, notes what it needs and closes it; without that
    // the test would hang.
    QTimer::singleShot(0, [&] {
        QWidget* picker = QApplication::activeModalWidget();
        // With no picker on top the lambda leaves caption empty and wasModal false, and the checks
        // after the click fail.
        if (!picker || picker == editor.get())
            return;
        caption = picker->windowTitle();
        wasModal = picker->isModal();
        auto* cancel = picker->findChild<QPushButton*>(u"Command2"_s);
        if (cancel)
            QTest::mouseClick(cancel, Qt::LeftButton);
        else
            picker->close();
    });
    click("Command1");
    EXPECT_EQ(caption, u"データファイルが存在しません"_s);
    EXPECT_TRUE(wasModal);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(text(2)->text(), u"初心者"_s);
}

TEST_F(EditorTest, AFieldGettingTheFocusBackDoesNotRunItsHelpAgain) {
    // A name holding "%C" makes the preview reach the replacement cap and show its message.
    setParticipants({{u"x%Cy"_s, QString()}});
    // Each replacement of %C by x%Cy leaves a new %C behind: x%Cy, xx%Cyy and so on. It would
    // never end, hence the cap and its message.
    open();
    clickEntry(0);
    text(6)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage});
    const QString shown = help();

    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is settled by the window system and arrives later, so both switches are waited
    // for. Otherwise the focus might never have left Text6 and the check would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor.get(); }));
    // Qt gives the focus back to the widget that had it, with ActiveWindowFocusReason, unlike the
    // mouse and Tab reasons used for the moves in this test.
    EXPECT_EQ(QApplication::focusWidget(), text(6));
    EXPECT_EQ(dialogs.messages(), QStringList{kReplaceCapMessage}) << "the message box does not come back";
    EXPECT_EQ(help(), shown);

    // Moving to another field and back runs it again, as any move of the focus does.
    text(7)->setFocus(Qt::TabFocusReason);
    text(6)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialogs.messages().size(), 2);
}
