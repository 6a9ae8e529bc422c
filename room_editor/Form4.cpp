#include "room_editor/Form4.h"

#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "durability/NativeNames.h"
#include "formats/RoomFile.h"
#include "platform/qt/TwipsGeometry.h"
#include "room_editor/EditorTexts.h"
#include "room_editor/Form3.h"
#include "room_editor/ParticipantEntry.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace parlevo {

using namespace editor_texts;

Form4::Form4(Module1& m, Form3& editor, QWidget* parent)
    : FormDialog(QStringLiteral("Form4"), parent), m_module(m), m_editor(editor) {
    fixSizeTwips(this, 3300, 2100);

    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    File1->setAccessibleName(QStringLiteral("データファイル"));
    Command3 = makeButton(this, QStringLiteral("Command3"));
    Command4 = makeButton(this, QStringLiteral("Command4"));
    Command1 = makeButton(this, QStringLiteral("Command1"));
    Command2 = makeButton(this, QStringLiteral("Command2"));
    placeTwips(File1, 120, 120, 1695, 1890);
    placeTwips(Command3, 1920, 120, 1095, 255);
    placeTwips(Command4, 1920, 360, 1095, 255);
    placeTwips(Command1, 1920, 840, 1215, 495);
    placeTwips(Command2, 1920, 1440, 1215, 495);
    setTabOrder(File1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, Command4);

    File1->installEventFilter(this);
    connect(File1, &QListWidget::itemDoubleClicked, this, &Form4::Command1_Click);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form4::Command4_Click);

    loadNow();
}

void Form4::Load() {
    FileEntries files = listFileEntries(m_module.state.DataDir);
    if (files.error == FileError::PathNotFound) {
        makeDirectory(m_module.state.DataDir);
        files = listFileEntries(m_module.state.DataDir);
    }
    fillList(files.entries);
    Command1->setText(QStringLiteral("OK"));
    Command2->setText(QStringLiteral("Cancel"));
    Command3->setText(QStringLiteral("リネーム"));
    Command4->setText(QStringLiteral("削除"));
    setWindowTitle(File1->count() == 0 ? kPickerEmptyCaption : kPickerCaption);
    File1->setFocus(Qt::OtherFocusReason);
}

// Clearing deletes the old items. A new item made with File1 as its parent joins the list at once
// and belongs to it. Nothing is selected afterwards, so OK has no file to load until the user
// picks one.
void Form4::fillList(const QList<FileEntry>& entries) {
    File1->clear();
    for (const FileEntry& e : entries) {
        auto* item = new QListWidgetItem(e.shown, File1);
        item->setData(Qt::UserRole, e.native); // the name's own bytes, whatever it shows as
    }
    clearListSelection(File1);
}

QString Form4::selectedFile() const {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

// An empty result means that nothing is selected; the load, rename and delete actions test for
// that before they touch a file.
QByteArray Form4::selectedNative() const {
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? QByteArray() : selected.first()->data(Qt::UserRole).toByteArray();
}

QByteArray Form4::dataDirNative() const {
    QByteArray dir;
    nativePath(m_module.state.DataDir, dir);
    return dir;
}

void Form4::refreshFiles() {
    const QByteArray keep = selectedNative();
    fillList(listFileEntries(m_module.state.DataDir).entries);
    for (int i = 0; i < File1->count(); ++i) {
        if (!keep.isEmpty() && File1->item(i)->data(Qt::UserRole).toByteArray() == keep) {
            File1->setCurrentRow(i);
            break;
        }
    }
}

void Form4::Command1_Click() {
    const QByteArray native = selectedNative();
    if (!native.isEmpty()) {
        const QString name = selectedFile();
        RoomFileContents room = readRoomFileNative(m_module, native);
        // The participants are taken only from a file that holds the whole head.
        if (room.fieldsRead >= kRoomHeadFields) {
            m_editor.setDataFileName(name, native);
            m_editor.setParticipants(room.participants);
        }
        if (room.error == 0) {
            m_module.DecodeQuotes(room.title);
            m_module.DecodeQuotes(room.header);
            m_module.DecodeQuotes(room.footer);
            m_module.DecodeQuotes(room.comment);
            m_module.DecodeQuotes(room.line);
            m_editor.setRoomFields(room.title, room.extension, room.header, room.footer, room.comment,
                                   room.line);
        } else {
            m_module.dialogs.message(loadFailure(room.error), Buttons::Ok);
        }
    }
    accept();
}

void Form4::Command2_Click() {
    reject();
}

QString Form4::renameRefusal(const QString& to) const {
    if (to.contains(QLatin1Char('/')))
        return kRenameSlash;
    if (to.contains(QChar(0)))
        return kRenameNul;
    if (to == QLatin1String(".") || to == QLatin1String(".."))
        return kRenameDots;
    // rename() would silently replace a file of that name; it is left alone instead.
    if (pathExists(m_module.state.DataDir + to))
        return renameTaken(to);
    return {};
}

void Form4::Command3_Click() {
    const QByteArray from = selectedNative();
    if (from.isEmpty())
        return;
    const QString shown = selectedFile();
    const QString to = m_module.dialogs.input(renamePrompt(shown), shown);
    // Empty is Cancel; the name as shown is no new name (and may not be the file's bytes).
    if (to.isEmpty() || to == shown)
        return;
    QByteArray toNative;
    const QString refusal = nativePath(to, toNative) ? renameRefusal(to) : kRenameNul;
    if (!refusal.isEmpty())
        m_module.dialogs.message(refusal, Buttons::Ok);
    else
        renameNativeFile(dataDirNative() + from, dataDirNative() + toNative); // as typed, nothing replaced
    refreshFiles();
}

void Form4::Command4_Click() {
    const QByteArray name = selectedNative();
    if (name.isEmpty())
        return;
    if (m_module.dialogs.message(deleteQuestion(selectedFile()), Buttons::YesNoCancel, Answer::No,
                                 Answer::Cancel) == Answer::Yes)
        removeNativeFile(dataDirNative() + name);
    refreshFiles();
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == File1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Command1_Click();
            // Reports the key as handled, so the list does not act on it as well.
            return true;
        }
        if (key == Qt::Key_Escape) {
            Command2_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// QWidget's handler is called in place of QDialog's, which would act on both keys wherever the
// focus is; eventFilter handles them for the list.
void Form4::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape mean load and close only in the file list.
    QWidget::keyPressEvent(event);
}

} // namespace parlevo
