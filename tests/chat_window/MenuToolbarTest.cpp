/*
 * Compares the chat window's menu and toolbar with fixed lists, then runs their commands by
 * triggering actions and clicking buttons. Results are read from the log text, the font size, the
 * window's state and the doubles that record dialogs and requests to the desktop. An action's
 * objectName ties these together: the tests find it by that name, and a toolbar button's command
 * and picture are chosen by it. The clock is fixed, so the footer's date and the log's file name
 * can be compared as plain text.
 */
#include "tests/chat_window/ChatTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QMenuBar>

using namespace parlevo;
using namespace parlevo::test;

namespace {

using Commands = ChatTest;

TEST_F(Commands, MenuCaptionsInOrder) {
    open();
    const QList<QAction*> top = form->menuBar()->actions();
    // Stops the test before top[0] could be out of range.
    ASSERT_EQ(top.size(), 1);
    QMenu* menu = top[0]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), "menu");
    EXPECT_EQ(menu->title(), "メニュー");
    const QStringList expected = {
        "menu_hr 罫線付加",
        "menu_footer フッター付加",
        "menu_undo やり直し",
        "dummy1 -",
        "menu_font_0 フォント大きく",
        "menu_font_1 フォント小さく",
        "menu_autotage オートターゲット－オフ",
        "menu_random ランダム変更",
        "dummy3 -",
        "menu_logopen ログフォルダを開く",
        "menu_setup データ編集",
        "dummy4 -",
        "menu_save 名前をつけて保存",
        "dummy5 -",
        "menu_deletelog ログファイル削除",
        "dummy6 -", // the additions come after the items of old
        "menu_preview プレビュー",
        "menu_find 検索",
        "dummy8 -",
        "menu_exportpng 画像として書き出す…",
        "menu_exportpdf PDFとして書き出す…",
        "menu_richcopy 選択範囲をコピー（書式付き）",
        "menu_pastlogs 過去のログ…",
        "dummy7 -",
        "menu_guide ユーザーガイド",
        "menu_about Parlevoについて",
    };
    QStringList shown;
    // Separators are listed as well, by name and with a dash for a caption, so one that is missing
    // or has moved fails the comparison too.
    for (QAction* a : menu->actions())
        shown << a->objectName() + ' ' + (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(shown, expected);
}

TEST_F(Commands, ToolbarKeysTooltipsAndPictures) {
    open();
    const QStringList expected = {
        "hline 罫線付加 6",
        "footer フッター付加 7",
        "undo やり直し 9",
        "|",
        "fontbig フォント大きく 1",
        "fontsmall フォント小さく 2",
        "atage オートターゲット 3",
        "randomchange ランダム変更 10",
        "|",
        "logopen ログファイルを開く 11",
        "setup データ編集 8",
        "|", // the addition comes after the buttons of old
        "preview プレビュー 12",
    };
    QStringList shown;
    for (QAction* a : toolbar()->actions()) {
        if (a->isSeparator()) {
            shown << "|";
            continue;
        }
        // The last field is the picture number that belongs to the button's key. It does not
        // follow the button order: the first button, hline, has 6.
        shown << a->objectName() + ' ' + a->toolTip() + ' ' + QString::number(imageSlot(a->objectName()));
        // A number alone does not prove that there is a picture behind it, so the icon must also
        // yield a pixmap.
        EXPECT_FALSE(a->icon().pixmap(16, 16).isNull()) << a->objectName().toStdString();
    }
    EXPECT_EQ(shown, expected);
    // An unknown key gives 0, a number that none of the buttons above uses.
    EXPECT_EQ(imageSlot(QStringLiteral("nosuchkey")), 0);
}

TEST_F(Commands, ToolbarButtonsRunTheirMenuCommands) {
    open();
    const QString start = log();
    clickButton(QStringLiteral("hline"));
    EXPECT_EQ(log(), start + QString(10, QChar(0x2500)) + NL);
    clickButton(QStringLiteral("footer"));
    EXPECT_EQ(log(), start + QString(10, QChar(0x2500)) + NL +
                         QStringLiteral("作成日: 2025年01月03日 09時05分") + NL);
    const double size = text1()->fontSize();
    clickButton(QStringLiteral("fontbig"));
    EXPECT_EQ(text1()->fontSize(), size + 1);
    clickButton(QStringLiteral("fontsmall"));
    clickButton(QStringLiteral("fontsmall"));
    // One step up and two down from the first size: 9 goes to 10, then 9, then 8.
    EXPECT_EQ(text1()->fontSize(), size - 1);
    clickButton(QStringLiteral("logopen"));
    EXPECT_EQ(shell.opened, QStringList{dir.appDir() + "log/"});
    action(QStringLiteral("menu_logopen"))->trigger();
    // The menu item leads to the same request as the button, so the record grows by one.
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // Where the desktop cannot show the folder, the box says so and gives its path.
    shell.opens = false;
    action(QStringLiteral("menu_logopen"))->trigger();
    // The request is recorded even when it is refused, so the count reaches 3 and the message
    // comes in addition.
    EXPECT_EQ(shell.opened.size(), 3);
    EXPECT_EQ(dialogs.messages(), QStringList{"ログフォルダを開けませんでした。\r\nログフォルダ: " +
                                              QDir::toNativeSeparators(dir.appDir() + "log/")});
}

TEST_F(Commands, DispatchNeedsTheExactKey) {
    open();
    const QString start = log();
    const double size = text1()->fontSize();
    // Buttons whose keys are near misses, added to the real toolbar and pressed.
    for (const char* key : {"HLINE", "Hline", "hline ", "", "menu_hr", "fontBig", "atage2", "logOpen"}) {
        QAction* odd = toolbar()->addAction(QStringLiteral("odd"));
        // Dispatch goes by this name, so the added button is treated like one of the toolbar's
        // own. The names differ from real keys by case, a space at the end, an added digit or the
        // menu's prefix, and one is empty.
        odd->setObjectName(QString::fromLatin1(key));
        QTest::mouseClick(toolbar()->widgetForAction(odd), Qt::LeftButton);
    }
    EXPECT_EQ(log(), start);
    EXPECT_EQ(text1()->fontSize(), size);
    EXPECT_EQ(state().AutoTageMode, 0);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The counter-check: the toolbar still reacts to a right key, so the silence above was due to
    // the names.
    clickButton(QStringLiteral("hline"));
    EXPECT_EQ(log(), start + QString(10, QChar(0x2500)) + NL);
}

// The limits are applied when a command runs, not when the setting is read. A stored 30 is shown
// as 30, and one press brings it to 20 in either direction; a stored 3 goes to 5 in the same way.
// Fractions inside the range are kept, so 9.75 becomes 8.75.
TEST_F(Commands, FontSizeStaysWithinFiveToTwenty) {
    struct Case {
        const char* stored;
        int index; // 0 bigger, 1 smaller
        // Further presses at a limit change nothing: 19 with four presses up ends at 20, and 6
        // with three down ends at 5.
        int presses;
        double size;
    } cases[] = {
        {"20", 0, 1, 20}, {"5", 1, 1, 5},  {"30", 0, 1, 20},     {"30", 1, 1, 20}, {"3", 0, 1, 5},
        {"3", 1, 1, 5},   {"9", 0, 3, 12}, {"9.75", 1, 1, 8.75}, {"19", 0, 4, 20}, {"6", 1, 3, 5},
    };
    for (const Case& c : cases) {
        // Written before open(), as start-up reads it. The size is the fourth field.
        // QString::arg() replaces the numbered places alone, so %Y%M%D stays in the text as it is.
        writeSettings(
            QStringLiteral("\"2.0\",\"sample.dat\",0,%1,\"%2\",\"%Y%M%D.TXT\"").arg(c.stored, dir.appDir()));
        open();
        ASSERT_EQ(text1()->fontSize(), QString::fromLatin1(c.stored).toDouble()) << c.stored;
        const QString before = log();
        for (int k = 0; k < c.presses; ++k)
            action(QStringLiteral("menu_font_%1").arg(c.index))->trigger();
        EXPECT_EQ(text1()->fontSize(), c.size) << c.stored << " index " << c.index;
        EXPECT_EQ(log(), before);
        EXPECT_TRUE(dialogs.shown.isEmpty());
    }
}

TEST_F(Commands, ABiggerFontIsStoredAtClose) {
    open();
    ASSERT_EQ(text1()->fontSize(), 9);
    for (int k = 0; k < 3; ++k)
        clickButton(QStringLiteral("fontbig"));
    ASSERT_TRUE(form->close());
    // Three steps from 9 give 12 in the fourth field, while the other fields keep their values.
    // The bytes are compared in code page 932, the encoding of the file.
    EXPECT_EQ(
        dir.read("init.ini"),
        toCp932(QStringLiteral("\"2.0\",\"sample.dat\",0,12,\"%1\",\"%Y%M%D.TXT\"").arg(dir.appDir()) + NL));
}

TEST_F(Commands, DeleteLogAsksWithTheFullPath) {
    open();
    dialogs.answer(Answer::No);
    action(QStringLiteral("menu_deletelog"))->trigger();
    EXPECT_EQ(dialogs.messages(),
              QStringList{dir.appDir() + "log/20250103.txt" + "を削除してもよろしいですか？"});
    // The answer was No, so the state must not say that the log was deleted.
    EXPECT_FALSE(state().LogDeleted);
}

TEST_F(Commands, AboutSaysTheProgramItsLicenceItsFolderAndQtAndOpensTheFolder) {
    open();
    action("menu_about")->trigger();
    // The box is modal, yet trigger() has already returned, so it is shown without blocking the
    // caller and can be examined here directly.
    auto* box = form->findChild<QDialog*>(QStringLiteral("AboutBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowTitle(), "Parlevoについて");
    auto text = [box](const char* name) {
        auto* label = box->findChild<QLabel*>(QLatin1String(name));
        // A missing label yields a text that fails the comparison, where a null pointer would end
        // the whole run.
        return label ? label->text() : QStringLiteral("(none)");
    };
    EXPECT_EQ(text("AboutProgram"), QStringLiteral("Parlevo " PARLEVO_VERSION));
    EXPECT_EQ(text("AboutLicence"),
              "Copyright (C) 2026 Parlevo developers\n"
              "ライセンス: GPL-3.0-or-later（自由ソフトウェアです。法律の許す限り、無保証です。）");
    EXPECT_EQ(text("AboutDirectory"), "アプリケーションフォルダ: " + services->applicationDirectory);
    // qVersion() names the Qt library in use at run time, which may differ from the one compiled
    // against.
    EXPECT_EQ(text("AboutQt"), QStringLiteral("Qt %1 を使っています。").arg(QString::fromLatin1(qVersion())));

    auto* openFolder = box->findChild<QPushButton*>(QStringLiteral("AboutOpenDirectory"));
    ASSERT_NE(openFolder, nullptr);
    EXPECT_EQ(openFolder->text(), "フォルダを開く");
    QTest::mouseClick(openFolder, Qt::LeftButton);
    EXPECT_EQ(shell.opened, QStringList{services->applicationDirectory});
    EXPECT_TRUE(box->isVisible()) << "opening the folder leaves the box open";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_FALSE(box->isVisible());
}

} // namespace
