#include "toolkit/widgets/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

namespace parlevo {

namespace {
const QString kTitle = QStringLiteral("Parlevo");
}

Answer QtDialogs::message(const QString& prompt, Buttons buttons) {
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        set = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::YesNoCancel)
        set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(buttons == Buttons::Ok ? QMessageBox::Information : QMessageBox::Question, kTitle, prompt,
                    set, QApplication::activeWindow());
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

QString QtDialogs::input(const QString& prompt, const QString& defaultText) {
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(kTitle);
    box.setInputMode(QInputDialog::TextInput);
    box.setLabelText(prompt);
    box.setTextValue(defaultText);
    // Some prompts are long sentences: wrap them instead of widening the box past the screen.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setWordWrap(true);
    box.setMinimumWidth(420);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

} // namespace parlevo
