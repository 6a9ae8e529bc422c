#pragma once
#include "core/Module1.h"
#include "durability/FileAccess.h"

#include "platform/qt/FormDialog.h"

class QListWidget;
class QPushButton;

namespace parlevo {

class Form3;

/**
 * The data file picker: lists the files of DataDir (hidden ones too; only the program's own
 * temporary files are left out), loads the selected one into the editor's fields, renames and
 * deletes files there. Each entry keeps its name's bytes (Qt::UserRole), so a name that is
 * not UTF-8 works like any other. Shown modally by the editor.
 */
class Form4 : public FormDialog {
    Q_OBJECT
public:
    Form4(Module1& m, Form3& editor, QWidget* parent = nullptr);

    /** Lists DataDir (made when missing) and sets the captions. */
    void Load() override;
    /** The selected file name as shown, empty when none is selected. */
    QString selectedFile() const;
    /** The selected file name's bytes, as the directory holds them. */
    QByteArray selectedNative() const;

public slots:
    /** Loads the selected file into the editor and closes. */
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillList(const QList<FileEntry>& entries);
    void refreshFiles();
    QByteArray dataDirNative() const;
    /** Why a rename to `to` is refused ("/", NUL, "." or "..", a name taken), or empty. */
    QString renameRefusal(const QString& to) const;

    Module1& m_module;
    Form3& m_editor;
    QListWidget* File1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
};

} // namespace parlevo
