#pragma once
#include <QString>

namespace parlevo {

/** The program's name: the chat window's caption, the boxes' title, the application name. */
inline const QString kProgramName = QStringLiteral("Parlevo");

/** Who holds the program's copyright and its licence (SPDX): --version says them. */
inline const QString kProgramCopyright = QStringLiteral("Copyright (C) 2026 Parlevo developers");
inline const QString kProgramLicence = QStringLiteral("GPL-3.0-or-later");

} // namespace parlevo
