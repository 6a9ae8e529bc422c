#pragma once
#include "core/Module1.h"
#include "tests/doubles/FixedClock.h"
#include "tests/doubles/ScriptedDialogs.h"
#include "tests/support/DialogsSettled.h"

#include <gtest/gtest.h>

namespace parlevo::test {

/**
 * The one AppState with its text engine, message boxes answered from a script, and a clock
 * standing at Friday 3 January 2025 9:05:07. Fixtures add their directories and windows.
 */
struct EngineTest : ::testing::Test {
    AppState state;
    ScriptedDialogs dialogs;
    FixedClock clock;
    Module1 m{state, dialogs, clock};

    void TearDown() override { expectDialogsSettled(dialogs); }
};

} // namespace parlevo::test
