#include "uci/position.h"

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

// A fault text with a detail, kept until the next check.
char faultText[160];

const char* Fault(const char* format, const char* detail) {
    std::snprintf(faultText, sizeof faultText, format, detail);
    return faultText;
}

bool IsCount(const std::string& word) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string SquareName(int file, int rank) {
    return std::string{static_cast<char>('a' + file - 1), static_cast<char>('0' + rank)};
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

const char* CheckFen(const char* fen, std::string& normalized) {
    const std::vector<std::string> fields = SplitWords(fen);
    if (fields.size() < 4) return Fault("%s", "a FEN needs at least four fields (board, side, castling, en passant)");
    if (fields.size() > 6) return Fault("unexpected text after the move counters: '%s'", fields[6].c_str());

    // Board, rank 8 first; '.' for an empty square.
    char grid[9][9];   // [file][rank], 1-based
    std::memset(grid, '.', sizeof grid);
    const std::string& placement = fields[0];
    int rank = 8;
    int file = 1;
    for (char c : placement) {
        if (c == '/') {
            if (file != 9) return Fault("rank %s does not have eight squares", std::to_string(rank).c_str());
            if (rank == 1) return Fault("%s", "more than eight ranks");
            --rank;
            file = 1;
        } else if (c >= '1' && c <= '9') {
            file += c - '0';
            if (file > 9) return Fault("rank %s has more than eight squares", std::to_string(rank).c_str());
        } else if (std::strchr("pnbrqkPNBRQK", c) != nullptr) {
            if (file > 8) return Fault("rank %s has more than eight squares", std::to_string(rank).c_str());
            grid[file][rank] = c;
            ++file;
        } else {
            const char letter[2] = {c, 0};
            return Fault("'%s' is no piece letter", letter);
        }
    }
    if (rank != 1) return Fault("%s", "fewer than eight ranks");
    if (file != 9) return Fault("%s", "rank 1 does not have eight squares");

    int kings[2] = {0, 0};
    int pieces[2] = {0, 0};
    for (int r = 1; r <= 8; ++r) {
        for (int f = 1; f <= 8; ++f) {
            const char c = grid[f][r];
            if (c == '.') continue;
            const int colour = (c >= 'A' && c <= 'Z') ? WHITE : BLACK;
            ++pieces[colour];
            if (c == 'K' || c == 'k') ++kings[colour];
            if ((c == 'P' || c == 'p') && (r == 1 || r == 8))
                return Fault("pawn on %s (the first or last rank)", SquareName(f, r).c_str());
        }
    }
    if (kings[WHITE] == 0) return Fault("%s", "no white king");
    if (kings[BLACK] == 0) return Fault("%s", "no black king");
    if (kings[WHITE] > 1) return Fault("%s", "more than one white king");
    if (kings[BLACK] > 1) return Fault("%s", "more than one black king");
    if (pieces[WHITE] > 16) return Fault("%s", "more than 16 white pieces");
    if (pieces[BLACK] > 16) return Fault("%s", "more than 16 black pieces");

    const std::string& side = fields[1];
    if (side != "w" && side != "b") return Fault("side to move '%s' is neither w nor b", side.c_str());
    const bool whiteToMove = side == "w";

    const std::string& castling = fields[2];
    if (castling != "-") {
        for (size_t i = 0; i < castling.size(); ++i) {
            const char c = castling[i];
            const char letter[2] = {c, 0};
            if (std::strchr("KQkq", c) == nullptr) return Fault("'%s' is no castling right", letter);
            if (castling.find(c, i + 1) != std::string::npos) return Fault("castling right %s given twice", letter);
            const bool white = c == 'K' || c == 'Q';
            const int homeRank = white ? 1 : 8;
            const int rookFile = (c == 'K' || c == 'k') ? 8 : 1;
            if (grid[5][homeRank] != (white ? 'K' : 'k') || grid[rookFile][homeRank] != (white ? 'R' : 'r'))
                return Fault("castling right %s without its king and rook on their squares", letter);
        }
    }

    const std::string& passant = fields[3];
    if (passant != "-") {
        if (passant.size() != 2 || passant[0] < 'a' || passant[0] > 'h' || passant[1] < '1' || passant[1] > '8')
            return Fault("'%s' is no en passant square", passant.c_str());
        const int f = passant[0] - 'a' + 1;
        const int r = passant[1] - '0';
        // Behind a pawn of the side that just moved, which passed it and
        // the square before it.
        const int pawnRank = whiteToMove ? 5 : 4;
        const int originRank = whiteToMove ? 7 : 2;
        if (r != (whiteToMove ? 6 : 3) || grid[f][pawnRank] != (whiteToMove ? 'p' : 'P') || grid[f][r] != '.' ||
            grid[f][originRank] != '.')
            return Fault("en passant square %s does not fit the position", passant.c_str());
    }

    if (fields.size() >= 5 && !IsCount(fields[4]))
        return Fault("halfmove clock '%s' is not a count", fields[4].c_str());
    if (fields.size() >= 6 && !IsCount(fields[5]))
        return Fault("move number '%s' is not a count", fields[5].c_str());

    normalized = placement + " " + side + " " + castling + " " + passant;
    return nullptr;
}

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
        const char* fault = CheckFen(fen.c_str(), base);
        if (fault != nullptr) {
            UciSend("info string position: illegal FEN (%s); position unchanged", fault);
            return;
        }
    } else {
        UciSend("info string position: startpos or fen expected, not '%s'; position unchanged", words[0].c_str());
        return;
    }

    // What the text cannot show: checks, which need the board.
    if (!SetupFromFen(base.c_str())) {
        Replay(acceptedBase, acceptedMoves);
        UciSend("info string position: illegal FEN; position unchanged");
        return;
    }
    const Colour them = Opponent(sideToMove);
    const char* fault = nullptr;
    if (IsAttacked(kingSquare[them], sideToMove)) {
        fault = "the side not to move is in check";
    } else {
        AnalyseChecks();
        if (checkCount > 2) fault = "more than two pieces give check";
    }
    if (fault != nullptr) {
        Replay(acceptedBase, acceptedMoves);
        UciSend("info string position: illegal FEN (%s); position unchanged", fault);
        return;
    }

    std::vector<Move> moves;
    PlayMoves(words, movesAt + 1, moves);
    // A position that does not continue the game of the last one begins
    // another game (interfaces that send no ucinewgame): its state is that
    // of a new game, with the table's entries kept.
    if (!Continues(acceptedBase, acceptedMoves, base, moves)) ResetGameState();
    acceptedBase = base;
    acceptedMoves = std::move(moves);
}
