#pragma once
#include "preview/EngineModule.h"

namespace parlevo {

/**
 * The engine module's entry points (its shared library gives them by name, see
 * EngineModuleEntry.cpp); a program that links the engine hands them to useLinkedEngine.
 * The first use prepares the engine (prepareWebEngine).
 */
const EngineModule* engineModuleTable();
/** The module's entry point of that name, else nullptr. */
void* engineModuleSymbol(const char* name);
/** Makes this program's own copy of the module the one the preview and the export use. */
void useLinkedEngineModule();

} // namespace parlevo
