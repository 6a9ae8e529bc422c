#pragma once
#include <QString>

namespace parlevo {

/**
 * What the browser engine needs before the QApplication exists: the log-folder scheme
 * registered, shader caches kept off the disk, contexts shared for the engine's compositor,
 * and, as root only, the engine's sandbox off (Chromium refuses to start as root with it on).
 * Call it first thing in main() of every program that shows a preview.
 */
void prepareWebEngine();

/**
 * Why the engine cannot run here, in words for the user, or empty when it can: its helper
 * program or its resources missing (packages left out). Call after the QApplication exists;
 * it also picks software drawing where the display offers no OpenGL.
 */
QString webEngineUnavailableReason();

} // namespace parlevo
