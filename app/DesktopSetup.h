#pragma once

class QApplication;

namespace parlevo {

/**
 * Makes the application a desktop citizen once QApplication exists: Qt's own Japanese texts
 * (context menus, standard dialogs), the desktop file name and window icon, and one
 * proportional Japanese UI font for every window.
 */
void setUpDesktop(QApplication& app);

/** Loads Qt's Japanese translation by name; false when it is not installed. */
bool loadQtJapanese(QApplication& app);

} // namespace parlevo
