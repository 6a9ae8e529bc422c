#pragma once
#include "platform/qt/ButtonEnter.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace parlevo {

/**
 * A modal fixed tool window that loads its fields afresh every time it is shown, as a
 * dialog that is unloaded when it closes would: closing discards what was typed.
 */
class FormDialog : public QDialog {
    Q_OBJECT
public:
    /** Fills the window's fields from the application's state. */
    virtual void Load() = 0;

protected:
    FormDialog(const QString& objectName, QWidget* parent);
    /** Call at the end of the derived constructor: the first showing then needs no second Load. */
    void loadNow();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool m_loaded = false;
};

// The dialogs' controls, made in one place so that every dialog's controls behave alike.

/** A button that is never the default: Enter in a field must press nothing. */
QPushButton* makeButton(QWidget* parent, const QString& objectName);
/** A one-line field with no length limit: a long name or template is never cut short. */
QLineEdit* makeLine(QWidget* parent, const QString& objectName);
/** A label of plain text (texts such as "<HR>" stay text), aligned left; boxed, or bare. */
QLabel* makeLabel(QWidget* parent, const QString& objectName, Qt::Alignment vertical, bool boxed);
/** A multi-line field that wraps at its width, always shows its scroll bar and passes Tab on. */
QPlainTextEdit* makeMultiLine(QWidget* parent, const QString& objectName);

} // namespace parlevo
