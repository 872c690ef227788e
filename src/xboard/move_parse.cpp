#include "xboard/move_parse.h"

#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "eval/eval.h"
#include "game/game.h"
#include "xboard/move_cycle.h"
#include "xboard/xboard_state.h"

namespace {

// Kind bit named by a promotion letter of the interface, or 0.
PieceCode PromotionKindOfLetter(char letter) {
    switch (letter) {
        case 'q': case 'Q': return QUEEN;
        case 'r': case 'R': return ROOK;
        case 'b': case 'B': return BISHOP;
        case 'n': case 'N': return KNIGHT;
        default: return 0;
    }
}

// e2e4 -> e2-e4: characters 2 and 3 move up one place behind a '-', and
// the text ends after position 4 (a fifth character is dropped).
void ConvertCoordinates(char* text) {
    const size_t length = std::strlen(text);
    if (length < 2) return;
    const char third = length > 2 ? text[2] : 0;
    const char fourth = length > 3 ? text[3] : 0;
    text[2] = '-';
    text[3] = third;
    text[4] = fourth;
    text[5] = 0;
}

// Notes a promotion letter in position 4 and removes it.
PieceCode TakePromotionLetter(char* text) {
    if (std::strlen(text) < 5) return 0;
    PieceCode kind = PromotionKindOfLetter(text[4]);
    if (kind != 0) text[4] = 0;
    return kind;
}

void ReportIllegal(const char* converted, const char* original) {
    Say("Error (ambiguous move): %s\n", converted);
    Say("Illegal move: %s\n", original);
}

}  // namespace

void ParseMoveText(char* text) {
    if (text[0] == 0) {
        if (ignoreEmptyMove) {
            ignoreEmptyMove = 0;
        } else {
            Say("Error: (move required)\n");
        }
        return;
    }

    // The text as the interface sent it, for its "Illegal move" line.
    char original[LINE_SIZE];
    std::snprintf(original, sizeof original, "%s", text);

    if (static_cast<int>(ply) >= MAX_GAME_PLY) {
        Say("Error (game too long): %s\n", original);
        Say("Illegal move: %s\n", original);
        return;
    }

    const bool force = forceMode != 0;
    PieceCode promoted = 0;
    bool readyToMatch = false;  // the text is in the form the candidates are compared with

    if (!force) {
        const bool engineBlack = engineSide == BLACK;
        if (!std::strcmp(text, "O-O") || !std::strcmp(text, "0-0") || !std::strcmp(text, "o-o")) {
            std::strcpy(text, engineBlack ? "e1-g1" : "e8-g8");
        } else if (!std::strcmp(text, "O-O-O") || !std::strcmp(text, "0-0-0") ||
                   !std::strcmp(text, "o-o-o")) {
            std::strcpy(text, engineBlack ? "e1-c1" : "e8-c8");
        }
        if (std::strchr(text, '-') != nullptr) readyToMatch = true;
    }

    if (!readyToMatch) {
        if (engineSide == sideToMove) {
            // The engine's own colour, entered by the interface in force mode.
            const uint8_t rights = castlingRights[ply];
            const bool white = sideToMove == WHITE;
            if ((!std::strcmp(text, "e8g8") || !std::strcmp(text, "e1g1")) &&
                (rights & (white ? CASTLE_WK : CASTLE_BK))) {
                std::strcpy(text, "0-0");
                readyToMatch = true;
            } else if ((!std::strcmp(text, "e8c8") || !std::strcmp(text, "e1c1")) &&
                       (rights & (white ? CASTLE_WQ : CASTLE_BQ))) {
                std::strcpy(text, "0-0-0");
                MarkLongCastling();
                readyToMatch = true;
            }
        }
        if (!readyToMatch) {
            promoted = TakePromotionLetter(text);
            ConvertCoordinates(text);
        }
    }

    if (!PositionIsPlayable(false)) {
        ReportIllegal(text, original);
        return;
    }

    // "0-0" names the king-side castling only, never the start of " 0-0-0 ".
    const bool kingSideOnly = std::strcmp(text, "0-0") == 0;
    const size_t length = std::strlen(text);

    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    bool played = false;
    for (int i = 0; i < count; ++i) {
        const Move& move = list[i];
        if (kingSideOnly && !(move.flags & MOVE_CASTLE_KING)) continue;
        if (promoted != 0 && (move.promotion & promoted) == 0) continue;
        char candidate[8];
        FormatMoveText(move, GameTextContext(), candidate);
        const char* start = candidate;
        while (*start == ' ') ++start;
        if (std::strncmp(start, text, length) == 0) {
            PlayGameMove(move);
            CountMove();
            played = true;
            break;
        }
    }
    if (count > 0) FreeMoveList(list);

    if (!played) ReportIllegal(text, original);
}
