#include "app/RunningCopy.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#if PARLEVO_HAVE_XCB
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

namespace parlevo {

namespace {

// Fixed bytes both ways: the listener trusts nothing else that reaches its socket.
const QByteArray kRequest = QByteArrayLiteral("parlevo come-forward 1\n");
const QByteArray kAnswer = QByteArrayLiteral("parlevo forward\n");
// A connection that has not sent the request by then is dropped.
constexpr int kListenerPatienceMs = 3000;
// The pause before a second start tries again to reach a copy that does not listen yet.
constexpr auto kConnectAgainPause = std::chrono::milliseconds(25);
// sun_path holds 108 bytes with its terminating zero.
constexpr qsizetype kMaxSocketPath = 100;

// The other end runs as this user: in a shared temporary folder another user's program could
// take the socket's name first, and neither its answers nor its requests count.
bool peerIsThisUser(qintptr descriptor) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           length == sizeof peer && peer.uid == ::getuid();
}

QString socketFolder(qsizetype nameLength) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && runtime.size() + 1 + nameLength <= kMaxSocketPath)
        return runtime;
    return QDir::tempPath();
}

#if PARLEVO_HAVE_XCB
xcb_connection_t* x11Connection() {
    // The offscreen platform may answer for X11 too, without a connection of its own.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr)
        return nullptr;
    return x11->connection();
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

bool windowManagerRuns(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    const bool runs = reply != nullptr && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

// Qt asks for the focus with the time of the last event the window saw, which predates the
// second start: the X server, and a window manager's guard against windows stealing the focus,
// refuse such a request. The second start is the user's own asking, so it goes with the
// current time, to a window manager as a pager's request.
void activateOnX11(QWidget* window) {
    // The offscreen platform may answer for X11 too, without a connection of its own.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (windowManagerRuns(connection, root)) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 2; // a pager's request
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    } else {
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, id, XCB_CURRENT_TIME);
    }
    xcb_flush(connection);
}

// Ends the launcher's startup feedback (a busy cursor, a spinning entry) for a start that
// shows no window of its own: the startup notification's "remove" message, sent to the root
// window in pieces of 20 bytes as the protocol has them.
void removeStartupFeedback(xcb_connection_t* connection, const QByteArray& startupId) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t sender = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, sender, screen->root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atomNamed(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atomNamed(connection, "_NET_STARTUP_INFO");
    const QByteArray message = QByteArrayLiteral("remove: ID=") + startupId + '\0';
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = at == 0 ? begin : more;
        const QByteArray piece = message.mid(at, 20);
        std::copy(piece.begin(), piece.end(), event.data.data8);
        xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(connection, sender);
    xcb_flush(connection);
}

#endif

} // namespace

void endStartupFeedback(const QByteArray& startupId) {
    // An id is one word of printable ASCII; anything else is not a launcher's and is left alone.
    if (startupId.isEmpty() || startupId.size() > 512 ||
        !std::all_of(startupId.begin(), startupId.end(),
                     [](char c) { return c > ' ' && c < 0x7f && c != '"' && c != '\\'; }))
        return;
#if PARLEVO_HAVE_XCB
    if (xcb_connection_t* connection = x11Connection())
        removeStartupFeedback(connection, startupId);
#endif
}

QString runningCopySocket(const QString& appDir) {
    QString canonical = QFileInfo(appDir).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(appDir).absoluteFilePath());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The user is in the hash: in a shared temporary folder two users' copies never meet.
    hash.addData(QByteArray::number(qulonglong(::getuid())));
    hash.addData(QByteArrayLiteral("\0"));
    hash.addData(canonical.toUtf8());
    const QString name = QStringLiteral("parlevo-") + QString::fromLatin1(hash.result().toHex().left(32));
    return socketFolder(name.size()) + QLatin1Char('/') + name;
}

bool askRunningCopyForward(const QString& socket, int timeoutMs, int listenWithinMs) {
    QLocalSocket peer;
    const QDeadlineTimer listenDeadline(listenWithinMs);
    for (;;) {
        peer.connectToServer(socket);
        if (peer.waitForConnected(timeoutMs))
            break;
        // No socket yet, or one nobody listens at (a killed run's, about to be replaced): the
        // copy that has the lock listens next, unless it is stuck.
        const QLocalSocket::LocalSocketError error = peer.error();
        if ((error != QLocalSocket::ServerNotFoundError && error != QLocalSocket::ConnectionRefusedError) ||
            listenDeadline.hasExpired())
            return false;
        peer.abort();
        std::this_thread::sleep_for(kConnectAgainPause);
    }
    if (!peerIsThisUser(peer.socketDescriptor()))
        return false;
    peer.write(kRequest);
    if (!peer.waitForBytesWritten(timeoutMs))
        return false;
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        if (peer.bytesAvailable() == 0 && !peer.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        answer += peer.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer;
}

RunningCopyListener::RunningCopyListener(const QString& socket, std::function<bool()> comeForward)
    : m_server(new QLocalServer(this)), m_comeForward(std::move(comeForward)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &RunningCopyListener::serve);
    if (!m_server->listen(socket) && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        // The lock is ours, so no running copy listens there: the file is a killed run's.
        QLocalServer::removeServer(socket);
        m_server->listen(socket);
    }
}

bool RunningCopyListener::listening() const {
    return m_server->isListening();
}

void RunningCopyListener::serve() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!peerIsThisUser(peer->socketDescriptor())) {
            peer->abort();
            continue;
        }
        QTimer::singleShot(kListenerPatienceMs, peer, [peer] { peer->abort(); });
        auto received = std::make_shared<QByteArray>();
        connect(peer, &QLocalSocket::readyRead, this, [this, peer, received] {
            if (*received == kRequest)
                return; // answered already: what follows is not read
            // One byte past the request at most: more than the request is not the request.
            *received += peer->read(kRequest.size() + 1 - received->size());
            if (!kRequest.startsWith(*received)) {
                peer->abort();
                return;
            }
            if (*received != kRequest)
                return;
            // Unanswered when no window could come forward (the run is ending): the second
            // start then says that this copy runs.
            if (!m_comeForward()) {
                peer->abort();
                return;
            }
            peer->write(kAnswer);
            peer->disconnectFromServer();
        });
    }
}

bool bringForward(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    bool brought = false;
    for (QWidget* w : {window, modal}) {
        if (w == nullptr || !w->isVisible() || (w == modal && w == window))
            continue;
        if (w->isMinimized())
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->raise();
        w->activateWindow();
#if PARLEVO_HAVE_XCB
        activateOnX11(w);
#endif
        brought = true;
    }
    return brought;
}

} // namespace parlevo
