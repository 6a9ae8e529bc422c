#pragma once
#include "toolkit/widgets/ButtonEnter.h"

#include <QDialog>
#include <QString>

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

/** A button that is never the default: Enter in a field must press nothing. */
QPushButton* makeButton(QWidget* parent, const QString& objectName);

} // namespace parlevo
