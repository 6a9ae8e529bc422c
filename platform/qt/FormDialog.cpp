/*
 * Runs the load cycle of a dialog on one flag and builds the controls that dialogs share.
 * loadNow() fills the fields and sets m_loaded, so the next showing skips loading; done() clears
 * it, so the showing after that loads again.
 */
#include "platform/qt/FormDialog.h"

#include "platform/qt/TwipsGeometry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <limits>

namespace parlevo {

FormDialog::FormDialog(const QString& objectName, QWidget* parent) : QDialog(parent) {
    setObjectName(objectName);
    setWindowFlags(toolWindowFlags());
    setModal(true);
    setFont(dialogFont(font()));
    // No button is a default one: Enter presses the button that has the focus, and no other.
    pressFocusedButtonOnEnter(this);
}

void FormDialog::loadNow() {
    // Pure virtual here, so this must not run from FormDialog's own constructor.
    Load();
    m_loaded = true;
}

void FormDialog::showEvent(QShowEvent* event) {
    if (!m_loaded)
        loadNow();
    QDialog::showEvent(event);
}

void FormDialog::done(int result) {
    // A bare hide() does not pass through here: a window hidden that way keeps its fields when
    // shown again.
    m_loaded = false;
    QDialog::done(result);
}

QPushButton* makeButton(QWidget* parent, const QString& objectName) {
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    // Qt turns autoDefault on for buttons inside a QDialog, which would let Enter in a field press
    // one.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLineEdit* makeLine(QWidget* parent, const QString& objectName) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    // QLineEdit otherwise stops at 32767 characters.
    e->setMaxLength(std::numeric_limits<int>::max());
    return e;
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, Qt::Alignment vertical, bool boxed) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    if (boxed) {
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
    }
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | vertical);
    return l;
}

QPlainTextEdit* makeMultiLine(QWidget* parent, const QString& objectName) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(objectName);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setTabChangesFocus(true);
    return e;
}

} // namespace parlevo
