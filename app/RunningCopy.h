#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QWidget;

namespace parlevo {

/**
 * The local socket the copy running on appDir listens at: named from a hash of the directory's
 * canonical path and the user, in $XDG_RUNTIME_DIR (the temporary folder when there is none or
 * the path would be too long for a socket), so any spelling of one directory gives one socket.
 */
QString runningCopySocket(const QString& appDir);

/**
 * How long a second start waits for the copy holding the lock to listen: a copy started at the
 * same moment has the lock a little before it listens.
 */
constexpr int kListenWithinMs = 2000;

/**
 * A second start's side: asks the copy listening at socket to bring its window forward. True
 * once that copy has answered that it did; false when nobody listens within listenWithinMs
 * (a copy stuck before it listens), the answer is not the expected one, the listener is
 * another user's, or a step takes longer than timeoutMs.
 */
bool askRunningCopyForward(const QString& socket, int timeoutMs = 3000, int listenWithinMs = kListenWithinMs);

/**
 * Ends the launcher's startup feedback for startupId (DESKTOP_STARTUP_ID, read before Qt takes
 * it away), for a start that ends without a window: on X11 only; an id that is not one word of
 * printable ASCII is left alone.
 */
void endStartupFeedback(const QByteArray& startupId);

/**
 * The running copy's side: listens at socket and calls comeForward for each connection of this
 * user's that sends exactly the request, and answers it when comeForward returns true.
 * Anything else (other bytes, more bytes, a connection that says nothing, another user's) is
 * closed unanswered. Made only while this run holds the directory's lock: a socket file left
 * at that name by a killed run is then removed.
 */
class RunningCopyListener : public QObject {
public:
    RunningCopyListener(const QString& socket, std::function<bool()> comeForward);
    bool listening() const;

private:
    void serve();

    QLocalServer* m_server;
    std::function<bool()> m_comeForward;
};

/**
 * Shows window above the others with the keyboard focus, restored first when minimised; a
 * modal box open over it comes forward with it. Without a window, the modal box alone. False
 * when there was nothing shown to bring forward.
 */
bool bringForward(QWidget* window);

} // namespace parlevo
