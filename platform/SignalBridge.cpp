/*
 * Carries a signal out of its handler into Qt through a socket pair in the file-wide g_pipe, since
 * a plain handler function has no object to reach. The constructor makes the pair and its notifier
 * before installing the handlers; the destructor restores the old handlers before closing the
 * pair.
 */
#include "platform/SignalBridge.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace parlevo {

namespace {

const int kSignals[3] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};

void onSignal(int number) {
    const int saved = errno; // the handler must not disturb the interrupted code's errno
    const unsigned char byte = static_cast<unsigned char>(number);
    (void)!::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SignalBridge::SignalBridge(QObject* parent) : QObject(parent) {
    // Non-blocking on both ends: a full buffer cannot stall the handler, and readPipe() stops when
    // nothing is left instead of hanging.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalBridge::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
}

SignalBridge::~SignalBridge() {
    if (!m_installed)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &m_previous[i], nullptr);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void SignalBridge::readPipe() {
    unsigned char byte;
    // Signals that piled up are drained in one activation, one emission for each byte.
    while (::read(g_pipe[0], &byte, 1) == 1)
        emit endRequested(byte);
}

void ignoreFileSizeSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

} // namespace parlevo
