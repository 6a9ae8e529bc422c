#pragma once
#include "core/Module1.h"
#include "save_dialog/DirectoryList.h"
#include "save_dialog/DriveList.h"
#include "save_dialog/Form2.h"
#include "save_dialog/SaveCopy.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/EngineTest.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TempAppDir.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace parlevo::test {

inline const QString NL = QStringLiteral("\r\n");

/** The sample room on Friday 3 January 2025 at 9:05:07, saving into a fresh directory. */
struct SaveDialogTest : parlevo::test::EngineTest {
    TempAppDir dir;
    std::unique_ptr<Form2> form;

    void SetUp() override {
        setConstants(state);
        makeSampleRoom(state);
        state.AppDir = dir.appDir();
        state.SaveDir = state.AppDir;
        state.SaveNameTemplate = QStringLiteral("%Y%M%D.TXT");
    }

    /** Opens the dialog as the chat window would, shown and active. */
    Form2& open(const QString& logText = QStringLiteral("line 1") + NL + QStringLiteral("line 2") + NL) {
        form = std::make_unique<Form2>(m, logText, nullptr);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return *form;
    }

    template <class T> T* w(const char* name) const {
        T* found = form->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QLineEdit* text1() const { return w<QLineEdit>("Text1"); }
    QLineEdit* text2() const { return w<QLineEdit>("Text2"); }
    DirectoryList* dir1() const { return w<DirectoryList>("Dir1"); }
    DriveList* drive1() const { return w<DriveList>("Drive1"); }
    QString hint() const { return w<QLabel>("Label2")->text(); }
    void click(const char* name) const { QTest::mouseClick(w<QPushButton>(name), Qt::LeftButton); }
    /** Replaces a text box's text by typing, as the user would. */
    void retype(QLineEdit* e, const QString& text) const {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    /** The directory the dialog saves into, without a trailing "/". */
    QString saveDir() const { return dir.path(); }
    bool closed() const { return !form->isVisible(); }
};

} // namespace parlevo::test
