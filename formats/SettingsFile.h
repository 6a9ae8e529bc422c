#pragma once
#include "core/AppState.h"

#include <QByteArray>

namespace parlevo {

/**
 * Reads AppDir + "init.ini" into the six settings of state. Defaults when the file cannot
 * be opened or read; a short file gives what it holds and leaves the rest empty (the mode 0).
 * The mode is the whole part of the number its field begins with ("2.7" gives 2), held
 * within the range of int; LogFontSize is its field's text. DataFileName and SaveDir that
 * name nothing are recovered by the stored-name rule (formats/StoredNames.h).
 */
void ReadSettings(AppState& state);

/** The six settings from the bytes of a settings file, as ReadSettings takes an opened file. */
void parseSettings(AppState& state, const QByteArray& bytes);

/**
 * Replaces AppDir + "init.ini" with the settings line; returns 0 or the error. DataFileName
 * and SaveDir are written in their referenceForm (formats/StoredNames.h): a '"' as "&#34;", so
 * the line stays whole, and U+301C as "&#12316;", so they come back as themselves.
 */
int WriteSettings(const AppState& state, double fontSize);

/** The bytes WriteSettings writes. */
QByteArray settingsBytes(const AppState& state, double fontSize);

} // namespace parlevo
