// The table-driven move text of make and of the search's lines against
// FormatMoveText: same eight bytes and same separator left behind, for
// every listed move and for odd records, whoever plays and in either mode.
#include "board_fixture.h"

#include <cstring>
#include <random>

#include "board/make_move.h"
#include "driver/move_text.h"
#include "support/suite_positions.h"

namespace {

using MoveTextTables = BoardTest;

std::string Compare(const Move& m) {
    std::string faults;
    for (Colour engine : {WHITE, BLACK}) {
        for (int force : {0, 1}) {
            engineSide = engine;
            forceMode = force;
            char expected[8];
            char written[8];
            std::memset(expected, '?', sizeof expected);
            std::memset(written, '!', sizeof written);
            captureSeparator = '?';
            FormatMoveText(m, expected);
            const char separator = captureSeparator;
            captureSeparator = '!';
            WriteMoveText(m, written);
            if (std::memcmp(expected, written, sizeof expected) != 0 || separator != captureSeparator)
                faults += "engine " + std::to_string(engine) + " force " + std::to_string(force) + ": '" +
                          std::string(expected, 7) + "' against '" + std::string(written, 7) + "' ";
        }
    }
    return faults;
}

TEST_F(MoveTextTables, SameTextAsTheFormatter) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> anySquare(0, 65535);
    std::uniform_int_distribution<int> smallSquare(0, 300);
    std::uniform_int_distribution<int> anyByte(0, 255);
    int compared = 0;
    for (const std::string& fen : PerftSuiteFens()) {
        Fen(fen.c_str());
        RandomWalks(random, 1, 20, [&]() {
            for (Move m : Generate()) {
                std::string faults = Compare(m);
                // The same move with odd fields: squares off the board or
                // beyond the tables, any flags, any promotion code.
                Move odd = m;
                odd.from = static_cast<Square>(smallSquare(random));
                odd.to = static_cast<Square>(anySquare(random));
                odd.flags = static_cast<uint8_t>(anyByte(random) & 63);
                odd.promotion = static_cast<PieceCode>(anyByte(random));
                faults += Compare(odd);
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
