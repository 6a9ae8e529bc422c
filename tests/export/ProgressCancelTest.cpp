/*
 * Drives the export's progress dialog as a user would, once pressing its button and once leaving
 * it alone. runWithProgress does not return until the export is over, so each test sets a zero
 * timer beforehand, and its callback runs from the event loop while the dialog is up. What the
 * callback sees is kept in local variables and checked after the call returns.
 */
#include "tests/export/ExportTestSupport.h"
#include "tests/support/TempAppDir.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace parlevo;
using namespace parlevo::test;

namespace {

// Finds the dialog among the application's top-level windows, as runWithProgress hands out no
// pointer to it. Hidden dialogs are passed over, so null after an export means that the dialog has
// gone from the screen.
QProgressDialog* progressDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST(ExportProgress, CancelLeavesNoFileNotEvenATemporaryOne) {
    const struct {
        ExportFormat format;
        bool html;
    } cases[] = {{ExportFormat::Png, false},
                 {ExportFormat::Pdf, false},
                 {ExportFormat::Png, true},
                 {ExportFormat::Pdf, true}};
    for (const auto& c : cases) {
        TempAppDir dir;
        // So many lines keep the job busy long enough for the click to arrive before it ends.
        ExportRequest r = textRequest(c.format, dir.file(c.format == ExportFormat::Png ? "x.png" : "x.pdf"),
                                      numberedLines(20000));
        r.html = c.html;
        r.baseDirectory = dir.appDir();
        ExportJob job(r);
        QString shownLabel;
        QTimer::singleShot(0, [&] {
            QProgressDialog* dialog = progressDialog();
            // A failed ASSERT leaves only this callback. The export then goes on without a click,
            // and the check of outcome.cancelled below fails as well.
            ASSERT_NE(dialog, nullptr);
            shownLabel = dialog->labelText();
            auto* cancel = dialog->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "キャンセル");
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        const ExportOutcome outcome = runWithProgress(job, nullptr, 0);
        EXPECT_TRUE(outcome.cancelled) << c.html;
        EXPECT_EQ(outcome.error, 0);
        EXPECT_EQ(shownLabel, "書き出しています…");
        // Hidden files are listed too, since a temporary file may have a name that starts with a
        // dot.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty())
            << c.html;
        EXPECT_EQ(progressDialog(), nullptr);
    }
}

TEST(ExportProgress, AnExportLeftAloneRunsToItsEndAndTheDialogGoes) {
    TempAppDir dir;
    ExportJob job(textRequest(ExportFormat::Pdf, dir.file("x.pdf"), numberedLines(3000)));
    // Stays false both when no dialog is visible and when the callback does not run at all.
    bool shown = false;
    QTimer::singleShot(0, [&] { shown = progressDialog() != nullptr; });
    const ExportOutcome outcome = runWithProgress(job, nullptr, 0);
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_EQ(outcome.written, QStringList{dir.file("x.pdf")});
    EXPECT_TRUE(shown);
    EXPECT_EQ(progressDialog(), nullptr);
}

} // namespace
