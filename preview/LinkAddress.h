#pragma once
#include <QString>
#include <QUrl>

namespace parlevo {

/**
 * The address a clicked link opens, as it is opened: without a user name or password (an
 * address can pass off "trusted.example@" as its host that way).
 */
QUrl linkTarget(const QUrl& clicked);

/**
 * The address as shown in the question before it is opened, in a form that cannot pass for
 * another: the host in its ASCII (punycode) form, everything else outside printable ASCII
 * percent-encoded, so look-alike letters, right-to-left overrides and other invisible
 * characters show as escapes.
 */
QString shownAddress(const QUrl& url);

} // namespace parlevo
