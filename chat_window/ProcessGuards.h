#pragma once

#include "platform/EndRequest.h"

#include <QObject>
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
 * copy holds the directory, or a lock file no copy holds is in the way, says so and returns
 * false (nothing is touched); otherwise removes the temporary files a killed run left in the
 * directories the program writes.
 */
bool takeApplicationDirectory(const InstanceLock& lock, Dialogs& dialogs, const QString& appDir);

/**
 * Closes the open boxes as Escape would, so that each caller sees its box cancelled. Whether
 * one was open.
 */
bool closeOpenBoxes();

/**
 * The ends nobody answers: SIGTERM, SIGINT, SIGHUP (through the bridge) and the session
 * manager's commit-data request. Made before the first box of the start. An end that comes
 * before the window is attached (while a start-up question is open) makes the boxes quiet,
 * closes the open one as Escape would and sets request(), so the start asks nothing more and
 * the last run's journal stays for the next start, which asks again. Once the window is
 * attached, an end closes it: the boxes go quiet first, then Form1::closeOrderly().
 */
class OrderlyEnds : public QObject {
public:
    OrderlyEnds(QGuiApplication& app, SignalBridge& bridge, QuietDialogs& dialogs);

    const EndRequest& request() const { return m_request; }
    bool requested() const { return m_request.requested(); }
    /**
     * From now on an end closes the window. Returns false when one came while it was being
     * built: the run then ends without showing or closing it, having written nothing.
     */
    bool attach(Form1& window);

private:
    void end();

    QuietDialogs& m_dialogs;
    EndRequest m_request;
    Form1* m_window = nullptr;
};

} // namespace parlevo
