// The "go" command: the clock parameters turned into the driver's limits,
// the root search with the front end watching the input, the "info" lines
// and the "bestmove" answer; and "go perft".
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "uci/io.h"

// Runs "go" with the words after the command word, reading commands that
// arrive meanwhile from the stream. Answers with "bestmove" (a legal move,
// or 0000 when there is none).
void UciGoCommand(const char* arguments, FILE* stream);

// A command that came during the search and was not one the search answers
// itself (isready, ponderhit, debug): it stopped the search and is handled
// after "bestmove".
inline char uciDeferredLine[UCI_LINE_SIZE];
inline bool uciLineDeferred = false;
// The input ended during a search; the session ends after its answer.
inline bool uciInputEnded = false;

// A score in the UCI form: centipawns, the engine's score * 100 / the
// pawn value (rounded toward zero), or the distance to mate in moves
// (negative when the side to move is mated).
std::string UciScoreText(int score, int32_t pawnValue);

// Leaf counts per root move, then "Nodes searched: N".
void UciPerft(int depth);
// Deepest "go perft" (a deeper one is lowered to it): depth 8 of the start
// position takes about a minute.
inline int uciLargestPerftDepth = 8;
