#include "uci/loop.h"

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "board/board.h"
#include "config/settings.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/search.h"
#include "uci/io.h"
#include "uci/position.h"
#include "uci/search.h"
#include "uci/uci.h"

namespace {

constexpr int HASH_DEFAULT_MB = 32;   // the size "memory" maps onto the default table
constexpr int HASH_MIN_MB = 1;
constexpr int HASH_MAX_MB = 199;      // the largest size "memory" maps onto a table
constexpr int TIME_ADJUST_MAX = 199;  // the share 1/(200 - time_adjust) needs a positive divisor

// Options the interface set, applied after every initialisation (the
// settings file is read first, so an option wins over it).
bool timeAdjustSet = false;
int32_t timeAdjustOption = TIME_ADJUST_DEFAULT;

// A Hash or Clear Hash after the initialisation: the table is set up again
// (at the size then requested, and so emptied) before the next command
// that needs it, as the interfaces send isready after their options.
bool tableDue = false;

void ApplyOptions() {
    if (timeAdjustSet) SetTimeAdjust(timeAdjustOption);
}

// A new game starts as a newly started engine would (interfaces keep the
// engine across games): the initialisation of "new" on fresh state, with
// the side and mode the XBoard loop would leave; the UCI front end itself
// never lets the driver move. The options set stay in force.
void NewGame() {
    tableDue = false;
    MarkInitialised();
    InitialiseFreshEngine();
    SetForceMode(1);
    SetEngineSide(BLACK);
    SetMoveCount(0);
    ApplyOptions();
    UciResetPosition();
}

void Identify() {
    UciSend("id name VelMoro %s", VERSION_TEXT);
    UciSend("id author K.Tolmane");
    UciSend("option name Hash type spin default %d min %d max %d", HASH_DEFAULT_MB, HASH_MIN_MB, HASH_MAX_MB);
    UciSend("option name Clear Hash type button");
    UciSend("option name Threads type spin default 1 min 1 max 1");
    UciSend("option name time_adjust type spin default %d min 0 max %d", TIME_ADJUST_DEFAULT, TIME_ADJUST_MAX);
    UciSend("uciok");
}

unsigned long long TableBytes(int bits) { return (1ull << bits) * sizeof(TtEntry); }

bool NumberValue(const std::string& text, int64_t& value) { return ParseInteger(text.c_str(), value); }

void SetHash(const std::string& valueText) {
    int64_t megabytes = 0;
    if (!NumberValue(valueText, megabytes)) {
        UciSend("info string Hash: '%.32s' is not a number; table unchanged", valueText.c_str());
        return;
    }
    if (acceptMemoryCommand == 0) {
        UciSend("info string Hash: the table size is fixed by the command line or use_hashsize; table unchanged");
        return;
    }
    if (megabytes < HASH_MIN_MB) megabytes = HASH_MIN_MB;
    if (megabytes > HASH_MAX_MB) megabytes = HASH_MAX_MB;
    const int32_t bits = HashBitsOfMemory(static_cast<int32_t>(megabytes));
    RequestTableBits(bits);
    if (initDone) tableDue = true;
    UciSend("info string Hash %lld MB: table of %llu entries, %llu bytes", static_cast<long long>(megabytes),
            1ull << bits, TableBytes(bits));
}

void SetOption(const char* arguments) {
    // setoption name <name, may hold blanks> [value <value>]
    std::string text = arguments;
    const auto word = [&](const std::string& w, size_t from) {
        size_t at = from;
        while ((at = text.find(w, at)) != std::string::npos) {
            const bool startOk = at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t';
            const size_t end = at + w.size();
            const bool endOk = end == text.size() || text[end] == ' ' || text[end] == '\t';
            if (startOk && endOk) return at;
            at = end;
        }
        return std::string::npos;
    };
    const auto trim = [](std::string s) {
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string::npos) return std::string();
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    const size_t nameAt = word("name", 0);
    if (nameAt == std::string::npos) {
        UciSend("info string setoption: name expected");
        return;
    }
    const size_t valueAt = word("value", nameAt + 4);
    const std::string name = trim(text.substr(nameAt + 4, valueAt == std::string::npos ? std::string::npos
                                                                                         : valueAt - nameAt - 4));
    const std::string value = valueAt == std::string::npos ? "" : trim(text.substr(valueAt + 5));

    if (strcasecmp(name.c_str(), "Hash") == 0) {
        SetHash(value);
    } else if (strcasecmp(name.c_str(), "Clear Hash") == 0) {
        if (initDone) tableDue = true;
        UciSend("info string Clear Hash: table emptied");
    } else if (strcasecmp(name.c_str(), "Threads") == 0) {
        int64_t threads = 0;
        if (!NumberValue(value, threads) || threads != 1) UciSend("info string Threads: the engine uses 1 thread");
    } else if (strcasecmp(name.c_str(), "time_adjust") == 0) {
        int64_t adjust = 0;
        if (!NumberValue(value, adjust) || adjust < 0 || adjust > TIME_ADJUST_MAX) {
            UciSend("info string time_adjust: '%.32s' is not a number from 0 to %d; unchanged", value.c_str(),
                    TIME_ADJUST_MAX);
            return;
        }
        timeAdjustSet = true;
        timeAdjustOption = static_cast<int32_t>(adjust);
        ApplyOptions();
    } else {
        UciSend("info string setoption: no option '%.64s'", name.c_str());
    }
}

void Debug(const char* arguments) {
    char word[16];
    ReadWord(arguments, word, sizeof word);
    if (std::strcmp(word, "on") == 0) uciDebug = true;
    else if (std::strcmp(word, "off") == 0) uciDebug = false;
    else UciSend("info string debug: on or off expected");
}

// "uci" once the session runs: the same answer again.
void RunLine(const char* line, FILE* stream) {
    char word[32];
    const char* arguments = ReadWord(line, word, sizeof word);
    if (arguments == nullptr) return;   // a blank line
    if (std::strcmp(word, "uci") == 0) Identify();
    else if (std::strcmp(word, "isready") == 0) {
        UciInitialiseOnce();
        UciSend("readyok");
    } else if (std::strcmp(word, "setoption") == 0) SetOption(arguments);
    else if (std::strcmp(word, "ucinewgame") == 0) NewGame();
    else if (std::strcmp(word, "position") == 0) UciPositionCommand(arguments);
    else if (std::strcmp(word, "go") == 0) UciGoCommand(arguments, stream);
    else if (std::strcmp(word, "stop") == 0 || std::strcmp(word, "ponderhit") == 0) {
        // no search is running: nothing to stop
    } else if (std::strcmp(word, "quit") == 0) UciQuit();
    else if (std::strcmp(word, "debug") == 0) Debug(arguments);
    else if (std::strcmp(word, "register") == 0) {
        // no registration needed
    } else UciSend("info string unknown command '%.64s'", word);
}

void ReportBadLine(UciLineStatus status) {
    if (status == UciLineStatus::TooLong)
        UciSend("info string line longer than %d characters, ignored", UCI_LINE_SIZE - 1);
    else if (status == UciLineStatus::HasNul)
        UciSend("info string line with a NUL byte, ignored");
}

}  // namespace

void UciInitialiseOnce() {
    if (!initDone) {
        NewGame();
    } else if (tableDue) {
        tableDue = false;
        InitTableFromSettings();
    }
}

void UciRunCommand(const char* line, FILE* stream) { RunLine(line, stream); }

void UciSession(FILE* stream, const char* firstLine) {
    UciResetInput();
    uciInputEnded = false;
    if (firstLine != nullptr) {
        // The line the XBoard loop read, with its line end.
        std::string line = firstLine;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        RunLine(line.c_str(), stream);
    }
    char line[UCI_LINE_SIZE];
    for (;;) {
        while (uciLineDeferred) {
            uciLineDeferred = false;
            std::string deferred = uciDeferredLine;
            RunLine(deferred.c_str(), stream);
        }
        if (uciInputEnded) return;
        const UciLineStatus status = UciReadLine(stream, line);
        if (status == UciLineStatus::End) return;
        if (status != UciLineStatus::Line) {
            ReportBadLine(status);
            continue;
        }
        RunLine(line, stream);
    }
}

void UciQuit() {
    PrintAllocationCounters();
    Terminate(0);
}

void UciResetSession() {
    UciResetInput();
    UciResetPosition();
    uciDebug = false;
    timeAdjustSet = false;
    timeAdjustOption = TIME_ADJUST_DEFAULT;
    tableDue = false;
    uciLineDeferred = false;
    uciInputEnded = false;
}

bool UciTakesFirstCommand(const char* line) {
    char word[8];
    ReadWord(line, word, sizeof word);
    return std::strcmp(word, "uci") == 0;
}

int UciMain(int argc, char** argv, const char* firstLine) {
    if (firstLine == nullptr) {
        PrepareProcess(argc, argv);
        BeginRemarks();
    } else {
        // The XBoard front end started the process and printed its banner,
        // which ends with a prompt: the answer starts on a line of its own.
        BeginRemarks();
        UciSend("%s", "");
    }
    UciSession(stdin, firstLine);
    PrintAllocationCounters();
    Terminate(0);
}
