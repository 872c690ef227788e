/*
 * Takes the engine's turn: checks that the position can be played, searches it, then resigns,
 * claims a draw, or announces the best move and plays it. The search leaves its score in
 * rootScore, which the resignation, draw-offer and announcement steps read, so they must follow
 * it. Paths that end or refuse play set force mode, which keeps the command loop from starting the
 * cycle again. A true result ends that loop; false sends it on to read the next command.
 */
#include "xboard/move_cycle.h"

#include <cstdio>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "eval/eval.h"
#include "game/game.h"
#include "search/search.h"
#include "xboard/move_cycle_steps.h"
#include "xboard/xboard_state.h"

bool PositionIsPlayable(bool report) {
    const char* fault = nullptr;
    switch (CheckPlayability().fault) {
        case Unplayable::None: return true;
        case Unplayable::PawnOnEdgeRank: fault = "pawn on the first or last rank"; break;
        case Unplayable::NoWhiteKing: fault = "white king missing"; break;
        case Unplayable::NoBlackKing: fault = "black king missing"; break;
        case Unplayable::TwoWhiteKings: fault = "more than one white king"; break;
        case Unplayable::TwoBlackKings: fault = "more than one black king"; break;
        case Unplayable::SideNotToMoveInCheck: fault = "side not to move in check"; break;
        case Unplayable::TooManyCheckers: fault = "more than two checkers"; break;
    }
    if (fault == nullptr) return true;
    if (report) Say("Error (illegal position): %s\n", fault);
    return false;
}

void FormatAnnouncedMove(const Move& move, char* buffer) {
    FormatMoveText(move, GameTextContext(), buffer);
    const char promotionLetter = PromotionLetter(move);
    if (coordinate_moves) {
        FormatCoordinateMove(move, buffer);
        return;
    }
    if (promotionLetter != 0) buffer[6] = promotionLetter;
}

// Low scores must come on consecutive calls: with resign_score 900 and resign_count 3, three
// scores of -901 resign on the third, while a -900 in between resets the counter.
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

void OfferDrawIfDue() {
    if (!use_draw_offer || analyzeMode) return;
    const int count = moveCount;
    if (count >= 240 && rootScore <= 0 && !drawAcceptable) {
        Say("\noffer draw\n");
        if (icsMode) Say("tellics say offer draw\n");
        // Keeps this offer from being repeated on the next call, and also makes the "draw" command
        // answer with an offer.
        drawAcceptable = 1;
    } else if (futilePosition && !futileOffered) {
        Say("\n[VelMoro] futile position\n");
        Say("\noffer draw\n");
        if (icsMode) Say("tellics say offer draw\n");
        futileOffered = 1;
    }
    // Clearing the flag after the offer test lets a later call offer again: cleared at 300, an
    // offer can go out on the next call if the score is still 0 or less.
    if (count == 300 || count == 320 || count == 340 || count == 360 || count == 380)
        drawAcceptable = 0;
}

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
    // Neither outcome leaves a move to play. Force mode makes EnginesTurn false, so the command
    // loop waits for commands instead of searching the same position again.
    if (outcome == RootOutcome::Checkmated || outcome == RootOutcome::Stalemated) {
        SetEngineSide(BLACK);
        SetMoveNowRequest(1);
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

    if (!analyzeMode) NoteEndgame();

    if (MaterialCensus(engineSide)) drawAcceptable = 1;

    // The depth limit is a signed 8-bit value; a limit below 1 would return
    // no move without ending the game and start the cycle again for ever.
    int depth = static_cast<int8_t>(static_cast<uint8_t>(maxSearchDepth & 0xFF));
    // A setting of 200 has wrapped to -56 and 256 to 0; both are searched at depth 1.
    if (depth < 1) depth = 1;
    Move best;
    if (SearchForEngine(depth, best) != RootOutcome::Searched || best.from == 0) return false;

    // Resignation and the draw claim below come before the announcement, so no move line is sent
    // once the game has been given up.
    if (ResignNow()) {
        SetEngineSide(BLACK);
        SetForceMode(1);
        return true;
    }

    if (insufficientMaterial && use_insuf_draw) {
        Say("[Velmoro] claiming draw (insufficient material)\n");
        Say("game is a draw\n");
        SetEngineSide(BLACK);
        SetForceMode(1);
        return true;
    }

    FormatAnnouncedMove(best, commandWord);
    Say("move %s\n", commandWord);
    if (icsMode) Say("tellics whisper kibitz %s\n", commandWord);

    const double score = rootScore / 100.0;
    Say("\nbest move score = %0.2f\n", score);
    if (icsMode) Say("tellics whisper kibitz best move score = %0.2f\n", score);

    if (rootScore == 9999) {
        Say("\ncomputer mates\n");
        SetEngineSide(BLACK);
        SetForceMode(1);
        return false;
    }

    OfferDrawIfDue();

    // Played last because the move text and the draw offer's move count are taken from the state
    // before the move.
    PlayGameMove(best);
    return false;
}
