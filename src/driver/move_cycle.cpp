/*
 * Plays one turn for the engine: it checks the position, takes the census, searches, then resigns,
 * claims a draw, or announces and makes the move. The steps share globals: the census flags feed
 * the draw claim and the draw offer, while rootScore feeds resignation, the printed score and the
 * offer. Paths that end the game put the engine's side back to Black and turn force mode on.
 */
#include "driver/move_cycle.h"

#include <cstdio>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "driver/game_state.h"
#include "driver/move_cycle_steps.h"
#include "driver/time_control.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

// Whether the piece on square from attacks target (empty squares between
// for sliders). Only for the playability test: not on any hot path.
bool PieceAttacks(Square from, PieceCode piece, Square target) {
    const int diff = static_cast<int>(target) - static_cast<int>(from);
    if (piece & PAWN) {
        const Colour colour = piece & 1;
        return diff == pawnCaptureDirections[colour][0] || diff == pawnCaptureDirections[colour][1];
    }
    if (piece & KNIGHT) {
        for (int k = 0; k < 8; ++k)
            if (diff == knightOffsets[k]) return true;
        return false;
    }
    if (piece & KING) {
        for (int k = 0; k < 4; ++k)
            if (diff == diagonalDirections[k] || diff == orthogonalDirections[k]) return true;
        return false;
    }
    // Each ray walks over empty cells and compares the first cell that stops it with target. So
    // target must be occupied, as the king squares passed in are: an empty target would be walked
    // over and missed.
    auto alongRays = [&](const int16_t* directions) {
        for (int k = 0; k < 4; ++k) {
            int s = static_cast<int>(from) + directions[k];
            while (s >= 0 && s < BOARD_CELLS && board[s] == EMPTY) {
                s += directions[k];
            }
            if (s == static_cast<int>(target)) return true;
        }
        return false;
    };
    if ((piece & (BISHOP | QUEEN)) && alongRays(diagonalDirections)) return true;
    if ((piece & (ROOK | QUEEN)) && alongRays(orthogonalDirections)) return true;
    return false;
}

// Number of pieces of colour that attack target.
int CountAttackers(Square target, Colour colour) {
    int count = 0;
    for (int s = 0; s < BOARD_CELLS; ++s) {
        const PieceCode piece = board[s];
        if (piece == EMPTY || (piece & BORDER) || (piece & 1) != colour) continue;
        if (PieceAttacks(static_cast<Square>(s), piece, target)) ++count;
    }
    return count;
}

// Returns the first fault found, or nullptr for none. A misplaced pawn comes before any king
// fault, being found during the scan. The kings are counted before the attack tests because kingAt
// stays 0 for a missing king and holds just the last one found of several.
const char* PositionFault() {
    int kings[2] = {0, 0};
    Square kingAt[2] = {0, 0};
    for (int s = 0; s < BOARD_CELLS; ++s) {
        const PieceCode piece = board[s];
        if (piece == EMPTY || (piece & BORDER)) continue;
        if (piece & KING) {
            ++kings[piece & 1];
            kingAt[piece & 1] = static_cast<Square>(s);
        }
        if ((piece & PAWN) && (RankOf(static_cast<Square>(s)) == 1 || RankOf(static_cast<Square>(s)) == 8))
            return "pawn on the first or last rank";
    }
    if (kings[WHITE] == 0) return "white king missing";
    if (kings[BLACK] == 0) return "black king missing";
    if (kings[WHITE] > 1) return "more than one white king";
    if (kings[BLACK] > 1) return "more than one black king";
    const Colour us = sideToMove;
    const Colour them = Opponent(us);
    if (CountAttackers(kingAt[them], us) > 0) return "side not to move in check";
    if (CountAttackers(kingAt[us], them) > 2) return "more than two checkers";
    return nullptr;
}

}  // namespace

bool PositionIsPlayable(bool report) {
    const char* fault = PositionFault();
    if (fault == nullptr) return true;
    if (report) Say("Error (illegal position): %s\n", fault);
    return false;
}

// The engine's own notation is written first in either case, which also sets captureSeparator; the
// coordinate form then replaces the text.
void FormatAnnouncedMove(const Move& move, char* buffer) {
    FormatMoveText(move, buffer);
    const char promotionLetter = PromotionLetter(move);
    if (coordinate_moves) {
        FormatCoordinateMove(move, buffer);
        return;
    }
    if (promotionLetter != 0) buffer[6] = promotionLetter;
}

// Resigns after resign_count low scores in a row; one better score starts the count again. The
// comparison is strict: with resign_score 900, a score of -900 resets the counter and -901 adds to
// it. While resigning is off or analysis is on, the counter is left as it is.
bool ResignNow() {
    if (!use_resign || analyzeMode) return false;
    const int score = rootScore;
    // The resign score is a setting and may be any 32-bit value, the
    // lowest included: it is negated in 64 bits.
    if (score < -static_cast<int64_t>(resign_score) && resignCounter < resign_count) {
        Say("[velmoro] score is %d | concede score is -%d\n", score, resign_score);
        if (icsMode)
            Say("tellics whisper [velmoro] score is %d | concede score is -%d\n", score,
                        resign_score);
        ++resignCounter;
        if (resignCounter >= resign_count) {
            Say("resign\n");
            if (icsMode) Say("tellics say I resign\n");
            return true;
        }
    } else {
        resignCounter = 0;
    }
    return false;
}

// drawAcceptable and futileOffered keep an offer from being repeated on every move. The census
// result can also set drawAcceptable beforehand, which silences the first branch but not the
// futile one.
void OfferDrawIfDue() {
    if (!use_draw_offer || analyzeMode) return;
    const int count = moveCount;
    if (count >= 240 && rootScore <= 0 && !drawAcceptable) {
        Say("\noffer draw\n");
        if (icsMode) Say("tellics say offer draw\n");
        drawAcceptable = 1;
    } else if (futilePosition && !futileOffered) {
        Say("\n[VelMoro] futile position\n");
        Say("\noffer draw\n");
        if (icsMode) Say("tellics say offer draw\n");
        futileOffered = 1;
    }
    // Clearing the flag lets the first branch offer again on a later move. This comes after that
    // test, so the move that clears the flag does not itself repeat the offer.
    if (count == 300 || count == 320 || count == 340 || count == 360 || count == 380)
        drawAcceptable = 0;
}

// The side to move becomes the engine's side before the search, so that the notation context
// already fits the engine's turn. With no legal move at the root, the result is announced here and
// the caller stops on the outcome.
RootOutcome SearchForEngine(int depthLimit, Move& best) {
    SetEngineSide(sideToMove);
    const RootOutcome outcome = SearchRoot(depthLimit, timeBudget, hardTimeLimit, best, rootScore);
    if (outcome == RootOutcome::Checkmated) {
        Say("[Velmoro] Mate\n");
        Say("computer mates\n");
    } else if (outcome == RootOutcome::Stalemated) {
        Say("[Velmoro] Stalemate\n");
        Say("game is a draw\n");
    }
    if (outcome == RootOutcome::Checkmated || outcome == RootOutcome::Stalemated) {
        SetEngineSide(BLACK);
        moveNowRequest = 1;
        SetForceMode(1);
    }
    return outcome;
}

bool RunMoveCycle() {
    if (!PositionIsPlayable(true)) {
        SetForceMode(1);
        return false;
    }
    if (static_cast<int>(ply) >= MAX_GAME_PLY) {
        Say("Error (game too long): %d plies\n", static_cast<int>(ply));
        SetForceMode(1);
        return false;
    }

    // Must come before the census, which flags insufficient material only once endgameReached is
    // 1. The flag and its message come once, until ResetEvalState clears it.
    if (!endgameReached && !analyzeMode && material[WHITE] <= 5000 && material[BLACK] <= 5000) {
        endgameReached = 1;
        Say("\n[VelMoro] endgame reached\n");
    }

    if (MaterialCensus(engineSide)) drawAcceptable = 1;

    // The depth limit is a signed 8-bit value; a limit below 1 would return
    // no move without ending the game and start the cycle again for ever.
    int depth = static_cast<int8_t>(static_cast<uint8_t>(maxSearchDepth & 0xFF));
    // A limit of 200 reads as -56 and 256 as 0, so both become 1; 96 stays 96.
    if (depth < 1) depth = 1;
    Move best;
    if (SearchForEngine(depth, best) != RootOutcome::Searched || best.from == 0) return false;

    if (ResignNow()) {
        SetEngineSide(BLACK);
        SetForceMode(1);
        return true;
    }

    // Tested after the search, so a root that is already mate or stalemate is reported as that
    // instead.
    if (insufficientMaterial && use_insuf_draw) {
        Say("[Velmoro] claiming draw (insufficient material)\n");
        Say("game is a draw\n");
        SetEngineSide(BLACK);
        SetForceMode(1);
        return true;
    }

    // The text must be made before MakeMove: it reads the moving piece from the from-square and
    // takes its context from sideToMove. commandWord serves as the buffer.
    FormatAnnouncedMove(best, commandWord);
    Say("move %s\n", commandWord);
    if (icsMode) Say("tellics whisper kibitz %s\n", commandWord);

    // Scores are in hundredths: 35 prints as 0.35.
    const double score = rootScore / 100.0;
    Say("\nbest move score = %0.2f\n", score);
    if (icsMode) Say("tellics whisper kibitz best move score = %0.2f\n", score);

    // The move has already been announced; returning false keeps the command loop running.
    if (rootScore == 9999) {
        Say("\ncomputer mates\n");
        SetEngineSide(BLACK);
        SetForceMode(1);
        return false;
    }

    OfferDrawIfDue();

    MakeMove(best);
    return false;
}
