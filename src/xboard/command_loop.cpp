#include "xboard/command_loop.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/base.h"
#include "board/board.h"
#include "config/settings.h"
#include "game/game.h"
#include "search/search.h"
#include "xboard/edit.h"
#include "xboard/line_reader.h"
#include "xboard/move_cycle.h"
#include "xboard/move_parse.h"
#include "xboard/protocol_support.h"
#include "xboard/thinking.h"
#include "xboard/xboard_state.h"

namespace {

// Characters that a move in coordinate notation never contains.
constexpr const char* NON_MOVE_CHARACTERS = "ijklmopstuvwxyz90";
constexpr int32_t ANALYZE_TIME_BUDGET = 10000000;
constexpr int ANALYZE_DEPTH = 96;

FILE* commandStream = nullptr;

void InitialiseOnce() {
    if (initDone == 0) {
        InitialiseXboardGame();
        MarkInitialised();
    }
}

// A handler returns false when the word is to go on down the table.
using Handler = bool (*)(const char* arguments);

bool Quit(const char*) {
    Say("\nvelmoro terminating!\n");
    if (icsMode) Say("tellics say velmoro terminating!\n");
    Terminate(0);
}

bool Exit(const char*) {
    if (analyzeMode == 0) return false;
    SetAnalyzeMode(0);
    return true;
}

bool Go(const char*) {
    GoCommand();
    return true;
}

bool Sd(const char* arguments) {
    int32_t depth = 0;
    if (!ReadNumber(arguments, depth)) return true;
    SdCommand(depth);
    Say("\ndepth set to %d\n", depth);
    return true;
}

// The feature list, one line each in this order (%s is the version); the
// variants and setboard lines go out twice, before and after the rest.
constexpr const char* FEATURE_VARIANTS = "variants=\"normal\"";
constexpr const char* FEATURE_SETBOARD = "setboard=0";
constexpr const char* featureLines[] = {
    "colors=1", "myname=\"VelMoro %s by K.Tolmane\"", "time=1", "pause=0", "sigint=0", "sigterm=0", "reuse=0",
    "draw=1", "random=0", FEATURE_VARIANTS, FEATURE_SETBOARD, "ping=1", "ics=1", "memory=1", "name=1",
    "analyze=1", FEATURE_VARIANTS, FEATURE_SETBOARD, "done=1",
};

bool Protover(const char*) {
    for (const char* line : featureLines) {
        char feature[64];
        std::snprintf(feature, sizeof feature, line, VERSION_TEXT);
        Say("feature %s\n", feature);
    }
    return true;
}

bool Variant(const char* arguments) {
    char name[LINE_SIZE];
    if (ReadWord(arguments, name, LINE_SIZE) == nullptr) return true;
    if (std::strcmp(name, "normal") != 0) {
        Say("Error: (unsupported variant)\n");
        Say("unknown variant\n");
    }
    return true;
}

bool Memory(const char* arguments) {
    if (acceptMemoryCommand == 0) return true;
    int32_t megabytes = 0;
    if (!ReadNumber(arguments, megabytes)) return true;
    const int32_t bits = HashBitsOfMemory(megabytes);
    if (bits != 0) RequestTableBits(bits);
    return true;
}

bool Ics(const char*) {
    // The character right after "ics " tells: '-' means no server.
    bool noServer = std::strlen(inputLine) > 4 && inputLine[4] == '-';
    SetIcsMode(noServer ? 0 : 1);
    return true;
}

bool Told(const char*) {
    // The text after "told " with its line end.
    size_t length = std::strlen(inputLine);
    const char* text = inputLine + (length < 5 ? length : 5);
    Say("tellics kibitz %s\n", text);
    Say("tellics draw\n");
    return true;
}

bool Silent(const char*) { return true; }

bool New(const char*) {
    MarkInitialised();
    InitialiseXboardGame();
    SetForceMode(0);
    SetEngineSide(BLACK);
    SetMoveCount(0);
    if (icsMode) Say("tellics say Thanks for playing me!\n");
    return true;
}

bool Edit(const char*) {
    InitialiseOnce();
    EditMode(commandStream);
    return true;
}

// "white" and "black" also name the side on move. The interface sends
// "black" before "edit" to set up a position with black to move when it
// cannot use the a2a3 idiom, and "white ... black go" (or the reverse)
// around a start from a set-up; so before any move of the record the side
// to move follows the command. Later in a game it is left alone: the
// interface then names the side that is on move anyway.
void SideToMoveBeforeAnyMove(Colour colour) {
    if (ply == 0) SetSideToMove(colour);
}

bool White(const char*) {
    SetEngineSide((use_bookthinker || positionEdited) ? WHITE : BLACK);
    SideToMoveBeforeAnyMove(WHITE);
    return true;
}

bool Black(const char*) {
    SetEngineSide((use_bookthinker || positionEdited) ? BLACK : WHITE);
    SideToMoveBeforeAnyMove(BLACK);
    return true;
}

bool A2A3IsLegal() {
    if (initDone == 0 || !PositionIsPlayable(false)) return false;
    Move legal[MOVE_BUFFER_SIZE];
    int count = GenerateLegalIntoBuffer(legal);
    for (int i = 0; i < count; i++) {
        if (legal[i].from == MakeSquare(1, 2) && legal[i].to == MakeSquare(1, 3)) return true;
    }
    return false;
}

bool A2A3(const char*) {
    // Before the first move the interface sends it to mark a set-up with
    // black to move, which needs nothing here; it is also an ordinary
    // opening move, so it is played when legal.
    if (moveCount != 0) return false;
    if (A2A3IsLegal()) ParseMoveText(commandWord);
    return true;
}

bool Force(const char*) {
    SetEngineSide(BLACK);
    SetForceMode(1);
    return true;
}

bool Draw(const char*) {
    if (drawAcceptable || rootScore <= -300) {
        Say("\noffer draw\n");
        if (icsMode) Say("tellics say offer draw\n");
    } else {
        // The interface takes any line that holds both "offer" and "draw"
        // (a relayed tellics line included) for an offer, which would agree
        // the draw: the decline names only the draw.
        Say("\n[VelMoro] draw declined!\n");
        Say("VelMoro is still optimistic about it's chances\n");
        Say("to win!\n");
        if (icsMode) {
            Say("tellics say draw declined!\n");
            Say("tellics say still optimistic about my chances\n");
        }
    }
    return true;
}

bool Result(const char*) {
    SetEngineSide(BLACK);
    return true;
}

bool St(const char* arguments) {
    int64_t seconds = 0;
    if (ReadNumber(arguments, seconds)) StCommand(seconds);
    return true;
}

bool Undo(const char* arguments) {
    char count[LINE_SIZE];
    ReadWord(arguments, count, LINE_SIZE);   // empty when there is none: one move
    TakeBack(count);
    return true;
}

bool Remove(const char*) {
    TakeBack("2");
    return true;
}

bool Ping(const char* arguments) {
    int32_t number = 0;
    if (ReadNumber(arguments, number)) Say("pong %d\n", number);
    return true;
}

bool Name(const char* arguments) {
    char name[LINE_SIZE];
    if (ReadWord(arguments, name, LINE_SIZE) == nullptr) return true;
    Say("opponent's name is %s\n", name);
    if (icsMode) Say("tellics say Velmoro is playing %s\n", name);
    return true;
}

bool Analyze(const char*) {
    InitialiseOnce();
    SetAnalyzeMode(1);
    AnalyzeTimeLimits(ANALYZE_TIME_BUDGET);
    SetForceMode(1);
    SetMaxSearchDepth(ANALYZE_DEPTH);
    // The side to move is the set-up's own; the best move is not played.
    if (PositionIsPlayable(true)) {
        Move best;
        SearchForEngine(ANALYZE_DEPTH, best);
    }
    return true;
}

bool Time(const char* arguments) {
    int32_t centiseconds = clockTime;   // without a number the last value is used again
    ReadNumber(arguments, centiseconds);
    TimeCommand(centiseconds);
    return true;
}

bool Level(const char* arguments) {
    LevelCommand(arguments);
    return true;
}

bool MoveNow(const char*) {
    RequestMoveNow();
    return true;
}

bool Post(const char*) {
    SetPostThinking(1);
    Say("Thinking output (pv lines) is on\n");
    return true;
}

bool NoPost(const char*) {
    SetPostThinking(0);
    Say("Thinking output (pv lines) is off\n");
    return true;
}

bool Xboard(const char*) {
    xboardMode = 1;
    Say("feature done=0\n");
    return true;
}

struct Command {
    const char* word;
    Handler run;
};

// Searched in this order; the first exact match that handles the word wins.
constexpr Command commands[] = {
    {"quit", Quit},
    {"exit", Exit},
    {"go", Go},
    {"sd", Sd},
    {"protover", Protover},
    {"variant", Variant},
    {"memory", Memory},
    {"ics", Ics},
    {"told", Told},
    {"whispered", Silent},
    {"heardkibitz", Silent},
    {"heardshout", Silent},
    {"heardsshout", Silent},
    {"rating", Silent},
    {"new", New},
    {"edit", Edit},
    {"white", White},
    {"black", Black},
    {"a2a3", A2A3},
    {"force", Force},
    {"draw", Draw},
    {"result", Result},
    {"st", St},
    {"undo", Undo},
    {"remove", Remove},
    {"ping", Ping},
    {"name", Name},
    {"analyze", Analyze},
    {"time", Time},
    {"level", Level},
    {"easy", Silent},
    {"hard", Silent},
    {"accepted", Silent},
    {"?", MoveNow},
    {"computer", Silent},
    {"otim", Silent},
    {"post", Post},
    {"nopost", NoPost},
    {"rejected", Silent},
    {"random", Silent},
    {"xboard", Xboard},
};

// A word no command took: a move text when the line has no character a
// move never holds, else silence before the first move and an error after.
void FallBack() {
    if (std::strpbrk(inputLine, NON_MOVE_CHARACTERS) == nullptr) {
        ParseMoveText(commandWord);
    } else if (moveCount != 0) {
        Say("Error (unknown command): %s\n", commandWord);
    }
}

void RunCommand(const char* arguments) {
    for (const Command& command : commands) {
        if (std::strcmp(commandWord, command.word) == 0 && command.run(arguments)) return;
    }
    FallBack();
}

bool EnginesTurn() { return engineSide == sideToMove && forceMode == 0; }

// What a command can change of the position: the record's length, the side
// on move and the key.
struct PositionMark {
    int plyCount;
    Colour side;
    uint64_t key;
    bool operator==(const PositionMark&) const = default;
};

PositionMark MarkPosition() {
    const int at = ply;
    return {at, sideToMove, at < HISTORY_PLIES ? hashKey[at] : 0};
}

}  // namespace

void InitialiseXboardGame() {
    InitialiseEngine();
    ignoreEmptyMove = 1;
}

void GoCommand() {
    InitialiseOnce();
    SetEngineSide(sideToMove);
    SetForceMode(0);
    if (moveCount > 0) {
        // Plies entered in force mode become the opponent's move count.
        SetMoveCount(moveCount / 2 + (sideToMove == BLACK ? 1 : 0));
        GoTimeAdjustment();
    }
}

LoopEnd CommandLoop(FILE* stream, bool (*otherProtocol)(const char* line)) {
    commandStream = stream;
    inputStream = stream;
    InstallSearchHooks(AnalysisInputWaits, PrintThinkingLine, nullptr);
    SetForceMode(1);
    bool firstCommand = true;
    for (;;) {
        // The move cycle either plays a move, sets force mode or ends the
        // game; should it do none of these, the next command is read rather
        // than searching the same position again without end.
        if (EnginesTurn() && RunMoveCycle()) return LoopEnd::Ended;

        if (!ReadLine(stream, inputLine)) return LoopEnd::Ended;
        // Blank lines and the interface's status requests change nothing.
        if (IsBlankLine(inputLine) || IsStatusRequest(inputLine)) continue;
        if (firstCommand) {
            firstCommand = false;
            if (otherProtocol != nullptr && otherProtocol(inputLine)) return LoopEnd::HandedOver;
        }
        if (xboardMode == 0) Say("\n> ");

        const char* arguments = ReadWord(inputLine, commandWord, LINE_SIZE);
        const bool analysing = analyzeMode != 0;
        const PositionMark before = MarkPosition();
        const bool newPosition = std::strcmp(commandWord, "new") == 0 || std::strcmp(commandWord, "edit") == 0;
        RunCommand(arguments != nullptr ? arguments : "");
        // In analysis the interface sends moves, take-backs, "new" and
        // set-ups, and expects each new position to be analysed in turn.
        if (analysing && analyzeMode && (newPosition || !(MarkPosition() == before))) Analyze("");
    }
}
