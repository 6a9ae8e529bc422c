#include "toolkit/widgets/QtDialogs.h"

#include <QApplication>
#include <QInputDialog>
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
    bool ok = false;
    QString text = QInputDialog::getText(QApplication::activeWindow(), kTitle, prompt, QLineEdit::Normal,
                                         defaultText, &ok);
    return ok ? text : QString();
}

} // namespace parlevo
