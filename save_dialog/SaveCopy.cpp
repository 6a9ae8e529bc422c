#include "save_dialog/SaveCopy.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "durability/FileErrors.h"
#include "formats/StoredNames.h"
#include "save_dialog/DirectoryList.h"
#include "save_dialog/Form2.h"

#include <QLineEdit>

namespace parlevo {

QString folderNotRemembered(const QString& characters) {
    return QStringLiteral("フォルダ名に、設定ファイルに記録できない文字「") + characters +
           QStringLiteral("」があるため、このフォルダは保存先として記憶できません。");
}

namespace {

// Remembers what init.ini can hold of the template and the folder; what it cannot hold (it
// would come back as something else, or break the line) is not remembered, and the user is told.
void rememberTemplateAndFolder(Module1& m, const QString& nameTemplate, const QString& directory,
                               bool saved) {
    QStringList notRemembered;
    if (nameTemplate.contains(u'"'))
        notRemembered << kTemplateNotRemembered;
    else
        m.state.SaveNameTemplate = nameTemplate;
    if (const QString bad = unstorableFolderCharacters(directory, m.state.AppDir); !bad.isEmpty())
        notRemembered << folderNotRemembered(bad);
    else
        m.state.SaveDir = directory;
    if (notRemembered.isEmpty())
        return;
    const QString newLine = QStringLiteral("\r\n");
    m.dialogs.message((saved ? QStringLiteral("ファイルは保存しました。") + newLine : QString()) +
                          notRemembered.join(newLine),
                      Buttons::Ok);
}

} // namespace

QString buildSaveName(Module1& m, const QString& nameTemplate) {
    QString name = nameTemplate;
    m.ReplaceAll(name, QStringLiteral("%K"), m.state.Room.LogExtension);
    return m.ExpandTemplate(QStringLiteral("NAMESAVE"), name);
}

QString joinSavePath(const QString& directory, const QString& name) {
    if (directory.endsWith(QLatin1Char('/')))
        return directory + name;
    return directory + QLatin1Char('/') + name;
}

QString saveFailureMessage(int error, const QString& newLine) {
    QString detail;
    if (error == FileError::BadFileName)
        detail = QStringLiteral("ファイル名が不正なようです。") + newLine +
                 QStringLiteral("/ \\ | : , ; * ? \" < > | などは使えません。");
    else if (error == FileError::PathNotFound)
        detail = QStringLiteral("パスが存在しないようです。");
    return QStringLiteral("エラーが起きました。") + newLine + detail + newLine +
           QStringLiteral("正しく保存されているかどうか確認してください。");
}

int writeLogCopy(const QString& path, const QString& text, const QString& newLine) {
    // Unlike today's log, the copy keeps the view's trailing line breaks.
    return writeFileAtomically(path, toCp932(text + newLine));
}

void Form2::makeFileName(const QString& nameTemplate) {
    Text1->setText(buildSaveName(m, nameTemplate));
}

void Form2::Command3_Click() {
    makeFileName(Text2->text());
}

void Form2::Command2_Click() {
    if (Text1->text().isEmpty()) {
        m.dialogs.message(kNoFileNameMessage, Buttons::Ok);
        return;
    }
    QString name = Text1->text();
    m.Doublecode(name); // no "/" is left, so the name stays inside the directory
    const QString directory = Dir1->path();
    const QString path = joinSavePath(directory, name);

    // Any entry of that name is asked about, readable or not: a failed read is no proof of absence.
    if (pathExists(path) && m.dialogs.message(kOverwriteQuestion, Buttons::YesNoCancel, Answer::No,
                                              Answer::Cancel) != Answer::Yes)
        return;

    if (const int error = writeLogCopy(path, m_logText, m.state.NewLine)) {
        m.dialogs.message(saveFailureMessage(error, m.state.NewLine), Buttons::Ok);
        reject();
        return;
    }
    rememberTemplateAndFolder(m, Text2->text(), directory, true);
    accept();
}

void Form2::Command4_Click() {
    rememberTemplateAndFolder(m, Text2->text(), Dir1->path(), false);
    accept();
}

} // namespace parlevo
