/*
 * Runs the engine with empty input and expects exit status 0.
 */
#include <gtest/gtest.h>

#include "support/engine_process.h"

TEST(EngineProcessSmoke, EngineStartsAndEndsAtEndOfInput) {
    EngineRun run = RunEngine("");
    EXPECT_EQ(run.status, 0);
}
