// Playing and taking back moves with all incremental bookkeeping.
#pragma once

#include "board/types.h"

void MakeMove(const Move& move);
void UnmakeMove();

// The text FormatMoveText writes for the move (same bytes, same capture
// separator left behind), composed from tables: the form used on the hot
// path of the search's lines.
void WriteMoveText(const Move& move, char* buffer);

// The pieces of a text, for callers that compose it later: the turn's
// context for side `us` (against the engine's side and force mode), and
// the text of a move from its moving piece and such a context.
int MoveTextContext(int us);
void ComposeMoveText(const Move& move, int mover, int context, char* buffer);

// moveText of ply p (0 <= p < HISTORY_PLIES): the text of the move made
// there, as formatted before it was made. Make leaves the formatting to the
// first read; every reader of the record's texts goes through here.
const char* RecordedMoveText(int p);
