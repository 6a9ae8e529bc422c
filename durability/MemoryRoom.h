#pragma once
#include <QtGlobal>

namespace parlevo {

/**
 * True when `bytes` more memory could be had now. The address space is asked for and given back
 * at once, untouched, so a limit on the address space (ulimit -v) or a size the system would
 * never commit answers no, in microseconds. It says nothing of memory other programs take later.
 */
bool memoryAvailable(qint64 bytes);

} // namespace parlevo
