#pragma once
#include <QString>

namespace parlevo {

/**
 * What the browser engine needs before its first profile, once: the log-folder scheme
 * registered, shader caches kept off the disk, drawing in software (no OpenGL context is ever
 * made: the program starts and runs where the GL driver cannot, under an address-space limit
 * or with none), and, as root only, the engine's sandbox off (Chromium refuses to start as root
 * with it on). The engine's module calls it when it is first used; any time before the first
 * profile does, before or after the QApplication.
 */
void prepareWebEngine();

/**
 * Why the engine cannot run here, in words for the user, or empty when it can: its helper
 * program or its resources missing (packages left out). Call after the QApplication exists.
 */
QString webEngineUnavailableReason();

} // namespace parlevo
