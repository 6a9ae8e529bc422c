#pragma once
#include "tests/room_editor/EditorTestSupport.h"

#include <QApplication>

namespace parlevo::test {

using namespace Qt::Literals::StringLiterals;

/** The editor with its data file picker opened over it. */
struct Picker : EditorTest {
    std::unique_ptr<Form4> picker;

    Form4& openPicker() {
        if (!editor)
            open();
        picker = std::make_unique<Form4>(m, *editor, editor.get());
        picker->show();
        // A window over an active one counts as active at once; wait until it really is.
        picker->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == picker.get(); }));
        return *picker;
    }
    QListWidget* files() const {
        auto* f = picker->findChild<QListWidget*>(u"File1"_s);
        EXPECT_NE(f, nullptr);
        return f;
    }
    QStringList names() const {
        QStringList out;
        for (int i = 0; i < files()->count(); ++i)
            out << files()->item(i)->text();
        return out;
    }
    void pick(const QString& name) const {
        const auto found = files()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {},
                          files()->visualItemRect(found[0]).center());
    }
    void press(const char* button) const {
        auto* b = picker->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void putFixture(const QString& name, const QString& as = {}) const {
        putData(as.isEmpty() ? name : as, fixture(u"room_editor/"_s + name));
    }
    bool pickerClosed() const { return !picker->isVisible(); }
    /** The editor still shows the sample room as Load put it there. */
    void expectEditorUnchanged() const {
        EXPECT_EQ(text(1)->text(), u"sample.dat"_s);
        EXPECT_EQ(text(2)->text(), u"初心者"_s);
        EXPECT_EQ(text(3)->text(), u"txt"_s);
        EXPECT_EQ(entries(), (QStringList{u"大翔    "_s, u"陽菜    "_s, u"葵    "_s}));
    }
};

} // namespace parlevo::test
