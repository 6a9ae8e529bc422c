#pragma once
#include <QObject>
#include <csignal>

class QSocketNotifier;

namespace parlevo {

/**
 * Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the GUI thread: the handler only
 * writes the signal's number into a pipe, and a socket notifier reads it in the event loop
 * (also inside a modal box's loop). The previous handlers come back when the object goes.
 * One instance at a time; made before the program's first box, so that no signal is read
 * before someone listens.
 */
class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject* parent = nullptr);
    ~SignalBridge() override;

    /** Whether the handlers are in place (a pipe could be made). */
    bool installed() const { return m_installed; }

signals:
    /** The process was asked to end (the signal's number). */
    void endRequested(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_previous[3]{};
};

/**
 * Ignores SIGXFSZ, so that a write past the file-size limit fails with an error number (and
 * the usual question) instead of killing the program in the middle of closing.
 */
void ignoreFileSizeSignal();

} // namespace parlevo
