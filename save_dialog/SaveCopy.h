#pragma once
#include "core/Module1.h"

#include <QString>

namespace parlevo {

inline const QString kSaveCaption = QStringLiteral("名前をつけて保存");
inline const QString kNoFileNameMessage = QStringLiteral("ファイル名がありません。");
inline const QString kOverwriteQuestion = QStringLiteral("同名ファイルがすでにあります。上書きしますか？");

/** A template holding `"` cannot go into init.ini (it would end its field there). */
inline const QString kTemplateNotRemembered =
    QStringLiteral("テンプレートに「\"」があるため、このテンプレートは記憶できません。");
/** The folder cannot go into init.ini, so it is not remembered (the copy may still be saved). */
QString folderNotRemembered(const QString& characters);

/**
 * The file name a name template gives: every "%K" becomes the room's extension first, so
 * codes inside the extension are expanded too, then the template is expanded as "NAMESAVE".
 */
QString buildSaveName(Module1& m, const QString& nameTemplate);

/** directory + name, with a "/" between them unless directory already ends in one (the root). */
QString joinSavePath(const QString& directory, const QString& name);

/**
 * The message after a failed save: a fixed first and last line around a detail line, which
 * explains error 52 (bad file name) and 76 (path not found) and is empty for any other error.
 */
QString saveFailureMessage(int error, const QString& newLine);

/** Replaces the file at path with text + newLine in CP932; 0 or the error number. */
int writeLogCopy(const QString& path, const QString& text, const QString& newLine);

} // namespace parlevo
