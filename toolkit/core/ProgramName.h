#pragma once
#include <QString>

namespace parlevo {

/** The program's name: the chat window's caption, the boxes' title, the application name. */
inline const QString kProgramName = QStringLiteral("Parlevo");

} // namespace parlevo
