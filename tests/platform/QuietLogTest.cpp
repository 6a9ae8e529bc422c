// What fails quietly is said only when asked for: off by default, on by QT_LOGGING_RULES.
#include "platform/QuietLog.h"

#include <gtest/gtest.h>

namespace {

TEST(QuietLog, SilentUntilTheRulesTurnItOn) {
    EXPECT_FALSE(parlevo::quietLog().isWarningEnabled());
    EXPECT_FALSE(parlevo::quietLog().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("parlevo.quiet=true"));
    EXPECT_TRUE(parlevo::quietLog().isWarningEnabled());
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(parlevo::quietLog().isWarningEnabled());
}

} // namespace
