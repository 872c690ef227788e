#include "uci/position.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "board/board.h"
#include "game/game.h"
#include "uci/io.h"
#include "uci/loop.h"

namespace {

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The position of the last command that was accepted: its base (normalized
// FEN) and the moves played from it. A refused base position puts it back.
std::string acceptedBase;
std::vector<Move> acceptedMoves;

// Why a position read from a FEN cannot be played, in this front end's
// words; nullptr when it can.
const char* UnplayableText(const Playability& check) {
    static char text[64];
    switch (check.fault) {
        case Unplayable::None: return nullptr;
        case Unplayable::PawnOnEdgeRank: {
            char square[3] = {};
            WriteSquareName(check.square, square);
            std::snprintf(text, sizeof text, "pawn on %s (the first or last rank)", square);
            return text;
        }
        case Unplayable::NoWhiteKing: return "no white king";
        case Unplayable::NoBlackKing: return "no black king";
        case Unplayable::TwoWhiteKings: return "more than one white king";
        case Unplayable::TwoBlackKings: return "more than one black king";
        case Unplayable::SideNotToMoveInCheck: return "the side not to move is in check";
        case Unplayable::TooManyCheckers: return "more than two pieces give check";
    }
    return nullptr;
}

// Sets the board to the base and plays the moves; both were accepted
// before, so neither can fail.
// An empty base is the start position (before the first command).
void Replay(const std::string& base, const std::vector<Move>& moves) {
    SetupFromFen(base.empty() ? START_FEN : base.c_str());
    for (const Move& move : moves) MakeMove(move);
}

// Plays the moves words[first...] from the position set up; stops at the
// first it cannot play, which it reports.
void PlayMoves(const std::vector<std::string>& words, size_t first, std::vector<Move>& played) {
    for (size_t i = first; i < words.size(); ++i) {
        const int number = static_cast<int>(i - first + 1);
        Move move;
        if (static_cast<int>(ply) >= MAX_GAME_PLY) {
            UciSend("info string position: the game is too long at move %d ('%s'); the rest is ignored", number,
                    words[i].c_str());
            return;
        }
        if (!FindUciMove(words[i].c_str(), move)) {
            UciSend("info string position: illegal move '%.16s' (move %d of the list); the moves before it are "
                    "played, the rest is ignored",
                    words[i].c_str(), number);
            return;
        }
        MakeMove(move);
        played.push_back(move);
    }
}

// Whether the game of base and moves goes on from the earlier one's: the
// same base, and the earlier moves first.
bool Continues(const std::string& earlierBase, const std::vector<Move>& earlierMoves, const std::string& base,
               const std::vector<Move>& moves) {
    if (base != earlierBase || moves.size() < earlierMoves.size()) return false;
    for (size_t i = 0; i < earlierMoves.size(); ++i)
        if (!SameMove(moves[i], earlierMoves[i])) return false;
    return true;
}

}  // namespace

bool FindUciMove(const char* text, Move& move) {
    const size_t length = std::strlen(text);
    if (length != 4 && length != 5) return false;
    Move legal[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(legal);
    for (int i = 0; i < count; ++i) {
        char name[6];
        FormatCoordinateMove(legal[i], name);
        if (std::strcmp(name, text) == 0) {
            move = legal[i];
            return true;
        }
    }
    return false;
}

void UciStartPosition() {
    acceptedBase = START_FEN;
    acceptedMoves.clear();
    Replay(acceptedBase, acceptedMoves);
}

void UciResetPosition() {
    acceptedBase.clear();
    acceptedMoves.clear();
}

void UciPositionCommand(const char* arguments) {
    UciInitialiseOnce();
    std::vector<std::string> words = SplitWords(arguments);
    size_t movesAt = 0;
    while (movesAt < words.size() && words[movesAt] != "moves") ++movesAt;

    std::string base;
    if (words.empty()) {
        UciSend("info string position: startpos or fen expected; position unchanged");
        return;
    }
    if (words[0] == "startpos") {
        if (movesAt != 1) {
            UciSend("info string position: unexpected '%s' after startpos; position unchanged", words[1].c_str());
            return;
        }
        base = START_FEN;
    } else if (words[0] == "fen") {
        std::string fen;
        for (size_t i = 1; i < movesAt; ++i) fen += (i > 1 ? " " : "") + words[i];
        const char* fault = ReadFen(fen.c_str());
        if (fault == nullptr) fault = UnplayableText(CheckPlayability());
        if (fault != nullptr) {
            Replay(acceptedBase, acceptedMoves);
            UciSend("info string position: illegal FEN (%s); position unchanged", fault);
            return;
        }
        // The base as its first four fields (the counters are not used); a
        // carriage return inside the line separates the reader's fields but
        // not the command's words, so there may be fewer words.
        for (size_t i = 1; i < 5 && i < movesAt; ++i) base += (i > 1 ? " " : "") + words[i];
    } else {
        UciSend("info string position: startpos or fen expected, not '%s'; position unchanged", words[0].c_str());
        return;
    }
    if (words[0] == "startpos") SetupFromFen(base.c_str());

    std::vector<Move> moves;
    PlayMoves(words, movesAt + 1, moves);
    // A position that does not continue the game of the last one begins
    // another game (interfaces that send no ucinewgame): its state is that
    // of a new game, with the table's entries kept.
    if (!Continues(acceptedBase, acceptedMoves, base, moves)) ResetGameState();
    acceptedBase = base;
    acceptedMoves = std::move(moves);
}
