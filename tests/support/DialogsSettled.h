#pragma once
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/QtPrinting.h"

#include <gtest/gtest.h>

namespace parlevo::test {

/**
 * For a fixture's TearDown: fails the test when a question came that no answer was scripted
 * for, or when scripted answers were never asked for (the box the test meant did not come).
 */
inline void expectDialogsSettled(const ScriptedDialogs& d) {
    EXPECT_EQ(d.unexpected, 0) << "questions without a scripted answer; boxes shown: "
                               << ::testing::PrintToString(d.messages());
    EXPECT_TRUE(d.answers.empty()) << d.answers.size() << " scripted answers left unused";
    EXPECT_TRUE(d.picks.empty()) << d.picks.size() << " scripted picks left unused";
    EXPECT_TRUE(d.inputs.empty()) << d.inputs.size() << " scripted inputs left unused";
    EXPECT_TRUE(d.keys.empty()) << d.keys.size() << " scripted keys left unused";
}

} // namespace parlevo::test
