#pragma once
#include <QLoggingCategory>

namespace parlevo {

/**
 * What fails without a word to the user, on purpose (the settings not written at the close, a
 * journal compaction that did not happen, a past day's summary that could not be read): said
 * here so that a user's report can carry it. Off by default; QT_LOGGING_RULES="parlevo.quiet=true"
 * writes it to the standard error.
 */
Q_DECLARE_LOGGING_CATEGORY(quietLog)

} // namespace parlevo
