/*
 * Loads a dialog's fields once per opening: showEvent() calls Load() unless loadNow() has already
 * run, and done() clears the flag so that the next showing loads again.
 */
#include "toolkit/widgets/FormDialog.h"

#include "toolkit/widgets/TwipsGeometry.h"

#include <QPushButton>

namespace parlevo {

FormDialog::FormDialog(const QString& objectName, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowFlags(toolWindowFlags());
    setModal(true);
    setFont(dialogFont(font()));
}

void FormDialog::loadNow() {
    Load();
    m_loaded = true;
}

void FormDialog::showEvent(QShowEvent* event) {
    // A show event while the dialog is still open, as after minimising, finds the flag set and
    // keeps what was typed.
    if (!m_loaded)
        loadNow();
    QDialog::showEvent(event);
}

void FormDialog::done(int result) {
    m_loaded = false;
    QDialog::done(result);
}

QPushButton* makeButton(QWidget* parent, const QString& objectName) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

} // namespace parlevo
