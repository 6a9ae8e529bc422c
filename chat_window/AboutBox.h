#pragma once
#include <QString>

class QDialog;
class QWidget;

namespace parlevo {

class Shell;

/**
 * Opens the About box over the window, without waiting: the program's name and version, its
 * licence, the application directory in use with a button that opens it, and Qt's version.
 * The box deletes itself when closed.
 */
QDialog* openAboutBox(QWidget* parent, const QString& applicationDirectory, Shell& shell);

} // namespace parlevo
