// The settings reader on any bytes (the same parser ReadSettings gives an opened file):
// the values written back from what it read read back the same.
#include "formats/RecordFile.h"
#include "formats/SettingsFile.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace parlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AppState state;
    setConstants(state);
    parseSettings(state, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    for (const QString* s : {&state.DataFileName, &state.SaveDir, &state.SaveNameTemplate})
        if (s->contains(QLatin1Char('"')))
            return 0; // a string field cannot be sure to hold these
    const double fontSize = leadingNumber(state.LogFontSize);
    AppState back;
    parseSettings(back, settingsBytes(state, fontSize));
    if (back.SettingsVersion != state.AppVersion || back.DataFileName != state.DataFileName ||
        back.AutoTageMode != state.AutoTageMode || back.SaveDir != state.SaveDir ||
        back.SaveNameTemplate != state.SaveNameTemplate)
        std::abort();
    if (std::isfinite(fontSize) && leadingNumber(back.LogFontSize) != fontSize)
        std::abort();
    return 0;
}
