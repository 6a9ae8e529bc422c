#include "platform/qt/QtDialogs.h"

#include "platform/ProgramName.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace parlevo {

namespace {
const QString& kTitle = kProgramName;
/** Pixels: an input box wide enough for a prompt of two or three wrapped lines. */
constexpr int kInputBoxMinWidth = 420;
/** Pixels: past this a prompt wraps rather than widening the box. */
constexpr int kInputBoxMaxWidth = 640;

QMessageBox::StandardButton standardButton(Answer answer) {
    switch (answer) {
    case Answer::Yes:
        return QMessageBox::Yes;
    case Answer::No:
        return QMessageBox::No;
    case Answer::Cancel:
        return QMessageBox::Cancel;
    case Answer::Ok:
        break;
    }
    return QMessageBox::Ok;
}

/**
 * The window a box belongs to: the open box, else the active window, else the window shown
 * last. Without a parent Qt centres the box on the screen, transient for a hidden window of
 * its own, and that happens whenever a box follows another before the window is active again.
 */
QWidget* askingWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() &&
            !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
              w->windowType() == Qt::SplashScreen))
            shown = w;
    return shown;
}

// The standard buttons captioned in Japanese whether or not Qt's own translation is installed.
void captionInJapanese(QMessageBox& box) {
    for (Answer a : {Answer::Yes, Answer::No, Answer::Cancel, Answer::Ok})
        if (QAbstractButton* b = box.button(standardButton(a)))
            b->setText(captionOf(a));
}
} // namespace

Answer QtDialogs::message(const QString& prompt, Buttons buttons, Answer enter, Answer escape) {
    if (!offers(buttons, enter))
        enter = firstAnswer(buttons);
    if (!offers(buttons, escape))
        escape = lastAnswer(buttons);
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question, kTitle, prompt,
                    set, askingWindow());
    captionInJapanese(box);
    // A path in a box can be copied from it.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Set both, never left to Qt's guess: Enter and the close box are where text gets lost.
    box.setDefaultButton(standardButton(enter));
    box.setEscapeButton(standardButton(escape));
    box.exec();
    for (Answer a : {Answer::Yes, Answer::No, Answer::Cancel, Answer::Ok})
        if (box.clickedButton() && box.clickedButton() == box.button(standardButton(a)))
            return a;
    return escape;
}

int QtDialogs::choose(const QString& prompt, const QStringList& captions, int enter, int closed) {
    QMessageBox box(QMessageBox::Question, kTitle, prompt, QMessageBox::NoButton, askingWindow());
    QList<QPushButton*> buttons;
    for (const QString& caption : captions)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.value(enter, buttons.front()));
    // A hidden escape button: Escape and the close box then press it, so they mean `closed`
    // and never press the button that happens to be the default.
    QPushButton* escape = box.addButton(QString(), QMessageBox::RejectRole);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    const qsizetype index = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index < 0 ? closed : static_cast<int>(index);
}

QString QtDialogs::input(const QString& prompt, const QString& defaultText) {
    QInputDialog box(askingWindow());
    box.setWindowTitle(kTitle);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    // Some prompts are long sentences: wrap them instead of widening the box past the screen.
    // The width goes on the label, since the box's own layout overrides the box's minimum.
    int longest = 0;
    for (const QString& line : prompt.split(u'\n'))
        longest = std::max(longest, box.fontMetrics().horizontalAdvance(line) + 8);
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setWordWrap(true);
        label->setMinimumWidth(std::clamp(longest, kInputBoxMinWidth, kInputBoxMaxWidth));
    }
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

QString QtDialogs::saveFileName(const QString& caption, const QString& proposed, const QString& filter) {
    // The question before replacing a file is the program's own (No is its default).
    return QFileDialog::getSaveFileName(askingWindow(), caption, proposed, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

} // namespace parlevo
