#pragma once
#include "core/AppState.h"

namespace parlevo {

/**
 * Reads AppDir + "init.ini" into the six settings of state. Defaults when the file cannot
 * be opened; a short file gives what it holds and leaves the rest empty (the mode 0).
 */
void ReadSettings(AppState& state);

/** Replaces AppDir + "init.ini" with the settings line; returns 0 or the error. */
int WriteSettings(const AppState& state, double fontSize);

} // namespace parlevo
