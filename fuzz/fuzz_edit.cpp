// Edit mode fed arbitrary piece lines, then move texts, take-backs and
// shallow engine moves on the position it set up.
//
// Input: one byte of flags (bit 0: black to move, bit 1: the engine plays
// white, bit 2: force mode), then lines. The lines up to one that starts
// with "." go to edit mode; each later line is a take-back ("u" and a
// count, or "r" for two), an engine move ("s" and a depth digit), a move
// record as a table entry could hand it to the search ("t" and up to ten
// hex digits: from, to, captured, promotion, flags; or "p" and six: a legal
// move with one field replaced), or a move text. The run ends with one more
// engine move; after every step the board and its piece lists must agree,
// a table move must be accepted exactly when it is in the legal list, and
// taking back every move must bring back the edited board.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/types.h"
#include "game/game.h"
#include "harness.h"
#include "hash/transposition.h"
#include "search/paths.h"
#include "search/search_state.h"
#include "xboard/edit.h"
#include "xboard/line_reader.h"
#include "xboard/move_cycle.h"
#include "xboard/move_parse.h"
#include "xboard/protocol_support.h"
#include "xboard/xboard.h"

namespace {

const harness::Limits limits{3, 20, 8};

struct Run {
    FILE* stream;
    uint8_t flags;
};

void Check(bool condition) {
    if (!condition) std::abort();
}

// Bytes from hex digits after the first character of the word (missing
// digits read as 0).
void HexBytes(const char* word, uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) bytes[i] = 0;
    for (int i = 0; i < 2 * count && word[1 + i] != 0; ++i) {
        const char c = word[1 + i];
        const int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 0;
        bytes[i / 2] = static_cast<uint8_t>(bytes[i / 2] * 16 + digit);
    }
}

// The search's test of a table move against the legal list; an accepted
// move is also made and taken back.
void CheckTableMove(const Move& move) {
    Move legal[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(legal);
    bool listed = false;
    for (int i = 0; i < count; ++i) listed = listed || SameMove(legal[i], move);
    const bool accepted = IsPlausibleMove(move) && IsLegalMove(move);
    Check(accepted == listed);
    if (accepted && PositionIsPlayable(false)) {
        MakeMove(move);
        Check(harness::PositionConsistent());
        UnmakeMove();
    }
}

void TableMoveLine(const char* word) {
    if (!PositionIsPlayable(false)) return;
    Move move;
    if (word[0] == 't') {
        uint8_t b[5];
        HexBytes(word, b, 5);
        move = Move{b[0], b[1], b[2], b[3], b[4]};
    } else {
        uint8_t b[3];
        HexBytes(word, b, 3);
        Move legal[MOVE_BUFFER_SIZE];
        const int count = GenerateLegalIntoBuffer(legal);
        if (count == 0) return;
        move = legal[b[0] % count];
        switch (b[1] % 5) {
            case 0: move.from = b[2]; break;
            case 1: move.to = b[2]; break;
            case 2: move.captured = b[2]; break;
            case 3: move.promotion = b[2]; break;
            default: move.flags = b[2]; break;
        }
    }
    CheckTableMove(move);
}

void EngineMove(int depth) {
    timeBudget = limits.timeBudgetMs;
    maxSearchDepth = depth;
    harness::ApplyLimits(limits);
    SetEngineSide(sideToMove);
    SetForceMode(0);
    RunMoveCycle();
}

void Play(void* context) {
    Run& run = *static_cast<Run*>(context);
    InitialiseEngine();
    initDone = 1;
    if (run.flags & 1) sideToMove = BLACK;   // edit mode keeps the side to move
    EditMode(run.stream);
    Check(harness::PositionConsistent());

    PieceCode edited[BOARD_CELLS];
    std::memcpy(edited, board, sizeof edited);
    const Colour editedSide = sideToMove;

    while (ReadLine(run.stream, inputLine)) {
        SetEngineSide((run.flags & 2) ? WHITE : BLACK);
        SetForceMode((run.flags & 4) ? 1 : 0);
        const char* arguments = ReadWord(inputLine, commandWord, LINE_SIZE);
        if (arguments == nullptr) continue;
        if (commandWord[0] == 'u') {
            char count[LINE_SIZE];
            ReadWord(commandWord + 1, count, LINE_SIZE);
            TakeBack(count);
        } else if (commandWord[0] == 'r' && commandWord[1] == 0) {
            TakeBack("2");
        } else if (commandWord[0] == 's' && commandWord[1] >= '0' && commandWord[1] <= '9') {
            EngineMove(commandWord[1] - '0');
        } else if (commandWord[0] == 't' || commandWord[0] == 'p') {
            TableMoveLine(commandWord);
        } else {
            ParseMoveText(commandWord);
        }
        Check(harness::PositionConsistent());
    }
    EngineMove(limits.depthCap);
    Check(harness::PositionConsistent());

    char all[16];
    std::snprintf(all, sizeof all, "%d", static_cast<int>(ply));
    if (ply != 0) TakeBack(all);
    Check(ply == 0 && sideToMove == editedSide && std::memcmp(edited, board, sizeof edited) == 0);
    Check(harness::PositionConsistent());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Initialise(std::getenv("VELMORO_FUZZ_VERBOSE") == nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    harness::ResetEngine(limits);
    Run run{harness::OpenInput(data + 1, size - 1, limits), data[0]};
    if (run.stream == nullptr) return 0;
    const int status = harness::RunGuarded(Play, &run);
    std::fclose(run.stream);
    // Nothing here ends the process: an unwind is a failed allocation.
    Check(status == -1);
    Check(allocatedMoveLists == 0 && allocatedPathMoves == 0);
    harness::ResetEngine(limits);
    return 0;
}
