// Texts kept for later, the record's and the search lines', read after
// the engine's side and force mode have changed: each is the text
// FormatMoveText wrote when the move was made or set, for every listed
// move (and, for lines, odd records), whoever plays and in either mode.
#include "board_fixture.h"

#include <cstring>
#include <random>

#include "board/make_move.h"
#include "board/move_text.h"
#include "search/paths.h"
#include "support/suite_positions.h"

namespace {

using DeferredMoveTexts = BoardTest;

std::string Compare(const Move& m, bool playable) {
    std::string faults;
    for (Colour engine : {WHITE, BLACK}) {
        for (int force : {0, 1}) {
            SetEngineSide(engine);
            SetForceMode(force);
            char expected[8];
            std::memset(expected, '?', sizeof expected);
            FormatMoveText(m, GameTextContext(), expected);
            PvNode* element = NewPathNode();
            SetPathMove(element, m);
            if (playable) {
                recordLength = ply;   // no recorded move to keep: the text is written
                PlayGameMove(m);
            }
            SetEngineSide(Opponent(engine));
            SetForceMode(!force);
            std::string got = PathText(element);
            if (playable) {
                got += std::string("|") + RecordedMoveText(ply - 1);
                UnmakeMove();
            }
            FreePath(element);
            const std::string want = std::string(expected) + (playable ? "|" + std::string(expected) : "");
            if (got != want)
                faults += "engine " + std::to_string(engine) + " force " + std::to_string(force) + ": '" + want +
                          "' against '" + got + "' ";
        }
    }
    return faults;
}

TEST_F(DeferredMoveTexts, SameTextAsWhenMade) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> anySquare(0, 65535);
    std::uniform_int_distribution<int> smallSquare(0, 300);
    std::uniform_int_distribution<int> anyByte(0, 255);
    int compared = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Fen(fen.c_str());
        RandomWalks(random, 1, 20, [&]() {
            for (Move m : Generate()) {
                std::string faults = Compare(m, true);
                // The same move with odd fields, as a line may hold: squares
                // off the board or beyond the tables, any flags, any
                // promotion code.
                Move odd = m;
                odd.from = static_cast<Square>(smallSquare(random));
                odd.to = static_cast<Square>(anySquare(random));
                odd.flags = static_cast<uint8_t>(anyByte(random) & 63);
                odd.promotion = static_cast<PieceCode>(anyByte(random));
                faults += Compare(odd, false);
                compared += 2;
                if (!faults.empty()) {
                    ADD_FAILURE() << fen << " " << MoveName(m) << ": " << faults;
                    return false;
                }
            }
            return true;
        });
        if (HasFailure()) return;
    }
    EXPECT_GT(compared, 20000);
}

}  // namespace
