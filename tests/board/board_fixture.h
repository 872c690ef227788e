// Shared fixture and helpers of the board tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/geometry.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/setup.h"
#include "game/game.h"
#include "search/paths.h"
#include "support/position_keys.h"
#include "support/squares.h"

inline std::string SquareName(Square s) {
    if (!IsRealSquare(s)) return "--";
    char name[2];
    // Two characters are written without a terminator, so the string below is built with an
    // explicit length.
    WriteSquareName(s, name);
    return std::string(name, 2);
}

// "e7e8q" style text of a move.
inline std::string MoveName(const Move& m) {
    // Room for five characters, as in "e7e8q", and the terminator.
    char text[6];
    FormatCoordinateMove(m, text);
    return text;
}

// The generated list of the side to move as texts, in generation order.
inline std::vector<std::string> MoveNames(const Move* list, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(MoveName(list[i]));
    return names;
}

// Copies the generated list into a vector and gives the list back at once, so callers own nothing.
// A count of 0 means there is no list to free, as when the generator refuses a triple check and
// leaves the pointer untouched.
inline std::vector<Move> Generate() {
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    std::vector<Move> moves(list, list + count);
    if (count > 0) FreeMoveList(list);
    return moves;
}

// Same copy-and-free handling as Generate, for the list that GenerateCaptures builds.
inline std::vector<Move> GenerateQuiescence() {
    Move* list = nullptr;
    int count = 0;
    GenerateCaptures(list, count);
    std::vector<Move> moves(list, list + count);
    if (count > 0) FreeMoveList(list);
    return moves;
}

inline std::vector<std::string> Names(const std::vector<Move>& moves) {
    return MoveNames(moves.data(), static_cast<int>(moves.size()));
}

// For comparing move sets where the generation order does not matter.
inline std::vector<std::string> SortedNames(const std::vector<Move>& moves) {
    std::vector<std::string> names = Names(moves);
    std::sort(names.begin(), names.end());
    return names;
}

inline bool Contains(const std::vector<Move>& moves, const std::string& name) {
    for (const Move& m : moves) {
        if (MoveName(m) == name) return true;
    }
    return false;
}

// A missing name is recorded as a failure that does not stop the test, and an all-zero move is
// returned.
inline Move FindMove(const std::vector<Move>& moves, const std::string& name) {
    for (const Move& m : moves) {
        if (MoveName(m) == name) return m;
    }
    ADD_FAILURE() << "move " << name << " not generated";
    return Move{};
}

// Plays a move given as text, as a move of the game (recorded with its
// text's context); it must be in the legal list.
inline Move Play(const std::string& name) {
    const Move m = FindMove(Generate(), name);
    PlayGameMove(m);
    return m;
}

// Gives each test fresh position, core, evaluation and settings state, and fails it if a move list
// is still allocated at the end.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPositionState();
        ResetCoreState();
        ResetEvalState();
        RestoreSettingDefaults();
        // Zeroed here so that the check in TearDown counts this test's lists alone.
        allocatedMoveLists = 0;
        generateCalls = 0;
        movesGenerated = 0;
        SetUpTablesForTools(20240601);
    }
    void TearDown() override { EXPECT_EQ(allocatedMoveLists, 0) << "move lists left allocated"; }

    // A fatal assertion leaves only this function: after a rejected FEN the test is marked failed
    // but its body carries on.
    static void Fen(const char* fen) { ASSERT_TRUE(SetupFromFen(fen)) << fen; }
};
