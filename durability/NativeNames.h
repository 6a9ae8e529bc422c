#pragma once
#include <QByteArray>
#include <QString>

namespace parlevo {

/**
 * File names are bytes to the system. A QString carries them without loss: valid UTF-8 is
 * decoded, and every byte that is not part of valid UTF-8 becomes U+DC00 + the byte (as the
 * CP932 unit does for its invalid bytes), which nativePath turns back into that byte.
 */
QString fromNativeName(const QByteArray& bytes);

/**
 * The bytes of path for the system calls; false when no such bytes exist: a NUL (the call
 * would see a shorter name) or a lone surrogate that stands for no byte.
 */
bool nativePath(const QString& path, QByteArray& out);

/**
 * A file name as the user sees it: UTF-8 when the bytes are UTF-8, else CP932 when they
 * decode as CP932 without a fault, else UTF-8 with each invalid byte shown as U+FFFD.
 */
QString shownName(const QByteArray& bytes);

} // namespace parlevo
