#pragma once

#include <QString>

class QGuiApplication;

namespace parlevo {

class Dialogs;
class Form1;
class InstanceLock;
class QuietDialogs;
class SignalBridge;

/**
 * What runs before the chat window is built, with the directory's lock taken: when another
 * copy holds the directory, says so and returns false (nothing is touched); otherwise removes
 * the temporary files a killed run left in the directories the program writes.
 */
bool takeApplicationDirectory(const InstanceLock& lock, Dialogs& dialogs, const QString& appDir);

/**
 * SIGTERM, SIGINT, SIGHUP (through the bridge) and the session manager's commit-data request
 * close the window without questions: the boxes go quiet first, then Form1::closeOrderly().
 */
void connectOrderlyEnds(QGuiApplication& app, SignalBridge& bridge, QuietDialogs& dialogs, Form1& window);

} // namespace parlevo
