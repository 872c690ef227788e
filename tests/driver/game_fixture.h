// Shared set-up of the game-driver unit tests: tables, a FEN position and
// the driver flags, with the output of each action captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/setup.h"
#include "game/game.h"
#include "search/search_state.h"
#include "support/capture_output.h"
#include "support/squares.h"
#include "xboard/xboard.h"

inline constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class GameTest : public testing::Test {
protected:
    void SetUp() override {
        ResetAll();
        CaptureOutput([] { SetUpTablesForTools(12345); });
    }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        RestoreSettingDefaults();
        ResetEvalState();
        ResetSearchState();
        ResetPositionState();
        ResetXboardState();
    }
    // Sets up the position (its reset prints nothing the tests look at).
    static void Setup(const char* fen) {
        bool ok = false;
        CaptureOutput([&] { ok = SetupFromFen(fen); });
        ASSERT_TRUE(ok) << fen;
    }
};
