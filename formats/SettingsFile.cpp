#include "formats/SettingsFile.h"

#include "core/Cp932.h"
#include "durability/FileAccess.h"
#include "formats/RecordFile.h"
#include "formats/StoredNames.h"

#include <climits>
#include <cmath>

#include <new>

namespace parlevo {

namespace {

QString settingsPath(const AppState& state) {
    return state.AppDir + QStringLiteral("init.ini");
}

/** The whole part of the number the text begins with, held within the range of int. */
int modeFromText(const QString& text) {
    const double v = std::trunc(leadingNumber(text));
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

} // namespace

void parseSettings(AppState& state, const QByteArray& bytes) {
    state.SettingsVersion.clear();
    state.DataFileName.clear();
    state.AutoTageMode = 0;
    state.LogFontSize.clear();
    state.SaveDir.clear();
    state.SaveNameTemplate.clear();
    QString mode;
    RecordReader reader(fromCp932(bytes));
    reader.ReadFields({&state.SettingsVersion, &state.DataFileName, &mode, &state.LogFontSize, &state.SaveDir,
                       &state.SaveNameTemplate});
    state.AutoTageMode = modeFromText(mode);
}

void ReadSettings(AppState& state) {
    const FileBytes file = readWholeFile(settingsPath(state));
    auto defaults = [&state] {
        state.SettingsVersion = state.AppVersion;
        state.DataFileName = QStringLiteral("sample.dat");
        state.AutoTageMode = 0;
        state.LogFontSize = QStringLiteral("9");
        state.SaveDir = state.AppDir;
        state.SaveNameTemplate = QStringLiteral("%Y%M%D.TXT");
    };
    if (file.error)
        return defaults();
    try {
        parseSettings(state, file.bytes);
    } catch (const std::bad_alloc&) {
        return defaults(); // as unreadable as a file that cannot be opened
    }
    // Names written in another form (by an earlier version, or a folder CP932 cannot hold)
    // are taken as the one entry they stand for.
    if (!state.DataDir.isEmpty())
        state.DataFileName = recoverStoredName(state.DataDir, state.DataFileName);
    state.SaveDir = recoverStoredPath(state.SaveDir);
}

QByteArray settingsBytes(const AppState& state, double fontSize) {
    RecordWriter writer;
    // A string field cannot hold '"', and a character CP932 gives back as another would name
    // another entry at the next start: both are written as "&#N;", which reading recovers.
    writer.WriteRecord({state.AppVersion, referenceForm(state.DataFileName), double(state.AutoTageMode),
                        fontSize, referenceForm(state.SaveDir), state.SaveNameTemplate});
    return toCp932(writer.text());
}

int WriteSettings(const AppState& state, double fontSize) {
    return writeFileAtomically(settingsPath(state), settingsBytes(state, fontSize));
}

} // namespace parlevo
