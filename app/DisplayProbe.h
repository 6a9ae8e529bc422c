#pragma once
#include <QString>
#include <functional>

namespace parlevo {

/**
 * Whether a display answers, asked as the platform Qt would pick asks it: an X server by its
 * DISPLAY name (as xcb_connect does), a Wayland compositor by its socket's path. Each connects
 * and disconnects at once; nothing stays open.
 */
struct DisplayProbe {
    std::function<bool(const QString& display)> x11;
    std::function<bool(const QString& socketPath)> wayland;
};

/** The probe of the real world: xcb (where built with it) and a local socket. */
DisplayProbe systemDisplayProbe();

} // namespace parlevo
