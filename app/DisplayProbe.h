#pragma once
#include <QString>
#include <functional>

namespace parlevo {

/**
 * Whether a display answers, asked as the platform Qt would pick asks it: an X server by its
 * DISPLAY name (as xcb_connect does), a Wayland compositor by its socket's path. A probe that
 * finds no answer leaves nothing open (the system's X probe keeps an answering connection: see
 * systemDisplayProbe).
 */
struct DisplayProbe {
    std::function<bool(const QString& display)> x11;
    std::function<bool(const QString& socketPath)> wayland;
};

/**
 * The probe of the real world: xcb (where built with it) and a local socket. An X server that
 * answered keeps the probe's connection until releaseProbedDisplay(): an X server whose last
 * client leaves resets itself, and Qt's connection made in that moment would be refused.
 */
DisplayProbe systemDisplayProbe();
/** Closes the connection the probe kept (once the application object holds its own). */
void releaseProbedDisplay();

} // namespace parlevo
