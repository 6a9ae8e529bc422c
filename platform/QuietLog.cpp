#include "platform/QuietLog.h"

namespace parlevo {

// Only critical messages by default, and none are written: the category is silent until
// QT_LOGGING_RULES turns it on.
Q_LOGGING_CATEGORY(quietLog, "parlevo.quiet", QtCriticalMsg)

} // namespace parlevo
