#include "toolkit/widgets/QtDialogs.h"

#include "toolkit/core/ProgramName.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace parlevo {

namespace {
const QString& kTitle = kProgramName;
/** Pixels: an input box wide enough for a prompt of two or three wrapped lines. */
constexpr int kInputBoxMinWidth = 420;

// The standard buttons captioned in Japanese whether or not Qt's own translation is installed.
void captionInJapanese(QMessageBox& box) {
    const struct {
        QMessageBox::StandardButton button;
        const char16_t* caption;
    } captions[] = {{QMessageBox::Yes, u"はい"},
                    {QMessageBox::No, u"いいえ"},
                    {QMessageBox::Cancel, u"キャンセル"},
                    {QMessageBox::Ok, u"OK"}};
    for (const auto& c : captions)
        if (QAbstractButton* b = box.button(c.button))
            b->setText(QString::fromUtf16(c.caption));
}
} // namespace

Answer QtDialogs::message(const QString& prompt, Buttons buttons) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question, kTitle, prompt,
                    set, QApplication::activeWindow());
    captionInJapanese(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        // Closing a question from its title bar counts as its last button.
        if (buttons == Buttons::YesNo)
            return Answer::No;
        if (buttons == Buttons::YesNoCancel)
            return Answer::Cancel;
        return Answer::Ok;
    }
}

int QtDialogs::choose(const QString& prompt, const QStringList& captions, int closed) {
    QMessageBox box(QMessageBox::Question, kTitle, prompt, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton*> buttons;
    for (const QString& caption : captions)
        buttons << box.addButton(caption, QMessageBox::ActionRole);
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.front());
    // A hidden escape button: Escape and the close box then press it, so they mean `closed`
    // and never one of the answers.
    QPushButton* escape = box.addButton(QString(), QMessageBox::RejectRole);
    escape->hide();
    box.setEscapeButton(escape);
    box.exec();
    const qsizetype index = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return index < 0 ? closed : static_cast<int>(index);
}

QString QtDialogs::input(const QString& prompt, const QString& defaultText) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(kTitle);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("キャンセル"));
    // Some prompts are long sentences: wrap them instead of widening the box past the screen.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setWordWrap(true);
    box.setMinimumWidth(kInputBoxMinWidth);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

} // namespace parlevo
