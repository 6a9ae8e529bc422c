/*
 * Finds out whether a display answers by really connecting to it, over xcb for X11 and over a Unix
 * socket for Wayland. The Wayland socket is closed at once, but an X11 connection that answers is
 * kept until releaseProbedDisplay or the next successful probe.
 */
#include "app/DisplayProbe.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

#if PARLEVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace parlevo {

namespace {

#if PARLEVO_HAVE_XCB
// Owned here, at most one at a time; null when nothing is held.
xcb_connection_t* g_held = nullptr;
#endif

bool x11Answers(const QString& display) {
#if PARLEVO_HAVE_XCB
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // failed connection still disconnected.
    xcb_connection_t* connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (ok) {
        releaseProbedDisplay();
        g_held = connection;
    } else if (connection) {
        xcb_disconnect(connection);
    }
    return ok;
#else
    // Without xcb only the name is checked; Qt then says the rest.
    return !display.isEmpty();
#endif
}

bool socketAnswers(const QString& path) {
    const QByteArray name = path.toLocal8Bit();
    sockaddr_un address{};
    // A name as long as sun_path is refused too, which leaves room for the closing zero that the
    // cleared struct provides.
    if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void releaseProbedDisplay() {
#if PARLEVO_HAVE_XCB
    if (g_held)
        xcb_disconnect(std::exchange(g_held, nullptr));
#endif
}

DisplayProbe systemDisplayProbe() {
    return DisplayProbe{x11Answers, socketAnswers};
}

} // namespace parlevo
