// Front door of board/: the shared vocabulary, the one position with its
// history and key, geometry, check and pin analysis, move generation, make
// and unmake, set-up and the move notation. board/piece_tables.h is its own.
#pragma once

#include "board/attacks.h"
#include "board/bits.h"
#include "board/geometry.h"
#include "board/key_after.h"
#include "board/keys.h"
#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board/position.h"
#include "board/setup.h"
#include "board/sum_tables.h"
#include "board/types.h"
