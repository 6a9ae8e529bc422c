#pragma once
#include "tests/doubles/ScriptedDialogs.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>

namespace parlevo::test {

/**
 * A box whose prompt holds `marker` was shown, with `enter` as the caption Enter presses and
 * `escape` as the one Escape and the close box answer as. A fatal failure when no such box came.
 */
inline void expectBoxAnswers(const ScriptedDialogs& dialogs, const QString& marker, const QString& enter,
                             const QString& escape) {
    const auto box = std::find_if(dialogs.shown.cbegin(), dialogs.shown.cend(),
                                  [&marker](const auto& s) { return s.prompt.contains(marker); });
    ASSERT_NE(box, dialogs.shown.cend()) << "the question came";
    EXPECT_EQ(box->enterCaption(), enter);
    EXPECT_EQ(box->escapeCaption(), escape);
}

} // namespace parlevo::test
