// Scores in the UCI form: centipawns of the configured pawn value, mate
// distances in moves.
#include <gtest/gtest.h>

#include <string>

#include "uci/search.h"

namespace {

TEST(UciScore, CentipawnsOfThePawnValueAndMatesInMoves) {
    struct Case {
        int score;
        int32_t pawn;
        const char* text;
    };
    const Case cases[] = {
        {-111, 80, "cp -138"},   // -138.75, toward zero
        {111, 80, "cp 138"},
        {-1, 80, "cp -1"},       // -1.25
        {80, 80, "cp 100"},
        {0, 80, "cp 0"},
        {57, 100, "cp 57"},
        {9899, 80, "cp 12373"},          // the largest score short of a mate
        {-9899, 80, "cp -12373"},
        {300, 1, "cp 30000"},
        {300, 2147483647, "cp 0"},
        {300, 0, "cp 300"},              // no unit to scale by
        {-300, -80, "cp -300"},
        {9999, 80, "mate 1"},            // mates in one move, two, ...
        {9997, 80, "mate 2"},
        {9900, 80, "mate 50"},
        {-9998, 80, "mate -1"},          // mated after one move
        {-9996, 80, "mate -2"},
        {-9900, 80, "mate -50"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UciScoreText(c.score, c.pawn), c.text) << c.score << " / " << c.pawn;
    }
}

}  // namespace
