// A whole game of the engine against itself: two engine processes, each
// announced move relayed to the other in coordinates and checked against
// the legal moves of the same position replayed here.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "eval/setup.h"
#include "game/game.h"
#include "support/engine_process.h"
#include "support/squares.h"
#include "xboard/xboard.h"

namespace {

// Plays two engine processes against each other while the board globals of this process follow the
// game as referee. Each ply reads the announcement of the side to move, turns it into coordinates,
// plays it on the local board and only then relays it to the other engine. Choosing the mover and
// translating the text both read sideToMove, so they must come before the local move. The loop
// stops at a game-end line or after kPlyCap plies, and the reported outcome is then compared with
// the local position. Last, both processes must end with status 0 and zero allocation counters.
constexpr int kPlyCap = 600;

enum class Outcome { None, Mate, Stalemate, DrawClaim, Resignation, Cap };

// Only one field carries news: a move comes with end None, and any other end leaves move empty.
struct Announcement {
    Outcome end = Outcome::None;
    std::string move;   // the seven-character text after "move "
};

// Reads the mover's output up to its move or its game-end line. A relayed
// move that was not understood fails the test.
Announcement ReadAnnouncement(EngineProcess& engine) {
    Announcement result;
    std::string line;
    bool stalemate = false;
    // The time limit is given afresh for each line, so a long search that keeps printing is not
    // cut off.
    while (engine.ReadLine(line, 30000)) {
        EXPECT_NE(line.rfind("Error (ambiguous move)", 0), 0u) << line;
        EXPECT_NE(line.rfind("Error (unknown command)", 0), 0u) << line;
        if (line.rfind("move ", 0) == 0) {
            // Only "move " is cut, so the text keeps its own leading blank: "move  e2-e4 " gives "
            // e2-e4 ".
            result.move = line.substr(5);
            return result;
        }
        if (line == "resign") {
            result.end = Outcome::Resignation;
            return result;
        }
        if (line == "[Velmoro] Mate") {
            result.end = Outcome::Mate;
            return result;
        }
        // This line does not end the reading. It is remembered because the closing "game is a
        // draw" is the same for a stalemate and a claimed draw.
        if (line == "[Velmoro] Stalemate") stalemate = true;
        if (line == "game is a draw") {
            result.end = stalemate ? Outcome::Stalemate : Outcome::DrawClaim;
            return result;
        }
    }
    ADD_FAILURE() << "engine gave neither a move nor a game end";
    // The failure is already recorded; Cap is set so that the caller's loop stops instead of
    // treating an empty move as an announcement.
    result.end = Outcome::Cap;
    return result;
}

int PromotionKind(char letter) {
    switch (letter) {
        case 'q': return QUEEN;
        case 'r': return ROOK;
        case 'b': return BISHOP;
        case 'n': return KNIGHT;
        default: return 0;
    }
}

// Coordinate text of an announced move for the side to move here.
std::string Coordinates(const std::string& text) {
    // The castling texts do not tell the colour, so the king's rank comes from the side to move.
    const bool white = sideToMove == WHITE;
    if (text == "  0-0  ") return white ? "e1g1" : "e8g8";
    if (text == " 0-0-0 ") return white ? "e1c1" : "e8c8";
    // In " e7-e8q" the squares sit at offsets 1 and 4 and the letter at 6, giving "e7e8q". In "
    // e4xd5 " offset 6 is a blank, so the result is "e4d5".
    std::string coordinates = text.substr(1, 2) + text.substr(4, 2);
    if (text.size() > 6 && PromotionKind(text[6]) != 0) coordinates += text[6];
    return coordinates;
}

Square SquareOf(const std::string& text, int at) { return Sq(text.c_str() + at); }

// Plays the coordinate move on the local board when it is one of the
// generator's legal moves; false otherwise.
bool PlayLegal(const std::string& coordinates) {
    if (coordinates.size() < 4) return false;
    const Square from = SquareOf(coordinates, 0);
    const Square to = SquareOf(coordinates, 2);
    const int kind = coordinates.size() > 4 ? PromotionKind(coordinates[4]) : 0;
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    bool found = false;
    Move chosen;
    for (int i = 0; i < count && !found; ++i) {
        const Move& m = list[i];
        if (m.from != from || m.to != to) continue;
        // Promotions to different pieces share both squares, so the letter decides. With no letter
        // kind is 0, the mask is 0 and every promotion is passed over.
        if ((m.flags & MOVE_PROMOTION) && (m.promotion & kind) == 0) continue;
        if (!(m.flags & MOVE_PROMOTION) && kind != 0) continue;
        // Copied by value, because m refers into the list that is freed before the move is made.
        chosen = m;
        found = true;
    }
    if (count > 0) FreeMoveList(list);
    if (found) MakeMove(chosen);
    return found;
}

int LegalMoveCount() {
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    if (count > 0) FreeMoveList(list);
    return count;
}

// Counts both sides together and leaves out the kings: king and knight against king passes, one
// bishop on each side does not.
bool OnlyMinorOrNothing() {
    int others = 0;
    int minors = 0;
    for (int s = 0; s < SQUARE_LIMIT; ++s) {
        if (!IsRealSquare(s) || board[s] == EMPTY || (board[s] & KING)) continue;
        if (board[s] & (KNIGHT | BISHOP)) ++minors; else ++others;
    }
    return others == 0 && minors <= 1;
}

// The input must be closed before this call, since it reads to the end of the output. A failed
// ASSERT here leaves only this helper, not the test.
void ExpectCountersZero(EngineProcess& engine) {
    const std::vector<std::string> lines = SplitLines(engine.ReadAll(30000));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Allocated move lists: 0");
    EXPECT_EQ(lines[lines.size() - 1], "Allocated path moves: 0");
    EXPECT_EQ(engine.Wait(10000), 0);
}

}  // namespace

TEST(SelfPlay, CompleteGameBetweenTwoEngines) {
    ResetPositionState();
    ResetXboardState();
    testing::internal::CaptureStdout();   // the local board's set-up remarks
    SetUpTablesForTools(777);
    ASSERT_TRUE(SetupFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    testing::internal::GetCapturedStdout();

    const std::string ini = "*use_insuf_draw 1\n";
    // Declared before the processes, so the directories are destroyed after them.
    ScratchDir whiteDir;
    ScratchDir blackDir;
    whiteDir.WriteFile("velmoro.ini", ini);
    blackDir.WriteFile("velmoro.ini", ini);
    EngineProcess white(whiteDir.path());
    EngineProcess black(blackDir.path());
    // The stronger white side makes a decisive ending likely.
    white.Send("xboard\nnew\nsd 4\n");
    black.Send("xboard\nnew\nsd 2\n");
    // Only white is told to go; black starts to think when white's first move is relayed to it.
    white.SendLine("go");

    Outcome outcome = Outcome::Cap;
    int plies = 0;
    for (; plies < kPlyCap; ++plies) {
        EngineProcess& mover = sideToMove == WHITE ? white : black;
        EngineProcess& other = sideToMove == WHITE ? black : white;
        const Announcement a = ReadAnnouncement(mover);
        if (a.end != Outcome::None) {
            outcome = a.end;
            break;
        }
        // Coordinates cuts the text at fixed offsets, so the length is checked first.
        ASSERT_EQ(a.move.size(), 7u) << a.move;
        const std::string coordinates = Coordinates(a.move);
        testing::internal::CaptureStdout();
        const bool legal = PlayLegal(coordinates);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(legal) << "ply " << plies << ": " << a.move << " (" << coordinates << ")";
        other.SendLine(coordinates);
    }

    // Each ending agrees with the position the moves reached.
    testing::internal::CaptureStdout();
    AnalyseChecks();
    const int legalMoves = LegalMoveCount();
    // Without a legal move, only the attack on the king of the side to move tells mate from
    // stalemate.
    const bool inCheck = IsAttacked(kingSquare[sideToMove], Opponent(sideToMove)) != 0;
    testing::internal::GetCapturedStdout();
    switch (outcome) {
        case Outcome::Mate: EXPECT_TRUE(legalMoves == 0 && inCheck); break;
        case Outcome::Stalemate: EXPECT_TRUE(legalMoves == 0 && !inCheck); break;
        case Outcome::DrawClaim: EXPECT_TRUE(OnlyMinorOrNothing()); break;
        // Neither of these ends the game on the board, so the side to move must still have a legal
        // move.
        case Outcome::Resignation:
        case Outcome::Cap: EXPECT_GT(legalMoves, 0); break;
        case Outcome::None: ADD_FAILURE(); break;
    }
    std::printf("[ self-play ] %d plies, outcome %d\n", plies, static_cast<int>(outcome));

    white.CloseInput();
    black.CloseInput();
    ExpectCountersZero(white);
    ExpectCountersZero(black);
}
