#pragma once
#include "core/Module1.h"

#include "platform/qt/FormDialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace parlevo {

class DirectoryList;
class DriveList;

/**
 * The save-as dialog: writes a copy of the log view's text under a name built from the
 * name template, into a directory chosen in the dialog, and remembers the template and the
 * directory in AppState (SaveNameTemplate, SaveDir). Shown modally with exec(); it ends
 * Accepted when it remembered them (a save that succeeded, or apply only), else Rejected.
 */
class Form2 : public FormDialog {
    Q_OBJECT
public:
    /** logText is the log view's text at the moment of opening; it is never changed. */
    Form2(Module1& m, const QString& logText, QWidget* parent = nullptr);

    /** Fills the fields from AppState; runs whenever the dialog is shown. */
    void Load() override;
    /** Sets Text1 to the file name that nameTemplate gives; nothing is remembered. */
    void makeFileName(const QString& nameTemplate);

public slots:
    /** Cancel: nothing is remembered. */
    void Command1_Click();
    /** Save. */
    void Command2_Click();
    /** Builds the file name from the template box. */
    void Command3_Click();
    /** Apply only: remembers the template and the directory, writes nothing. */
    void Command4_Click();
    /** Points Dir1 at the root of the chosen volume; when that fails Dir1 keeps its path. */
    void Drive1_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void buildControls();
    /** The dialog's own key handler, which the lists and Text2 hand their keys to. */
    void Form_KeyDown(int key);

    Module1& m;
    const QString m_logText;

    DriveList* Drive1;
    DirectoryList* Dir1;
    QLineEdit* Text1;
    QLineEdit* Text2;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* Label1;
    QLabel* Label2;
    /** "ドライブ" beside Drive1: its buddy, so a screen reader says what the list is and not only its value.
     */
    QLabel* m_driveLabel;
};

} // namespace parlevo
