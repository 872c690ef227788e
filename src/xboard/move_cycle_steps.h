// The decisions the move cycle takes after its search, on rootScore and
// the game state; exposed so that they can be exercised on their own.
#pragma once

#include "board/board.h"

// Resignation rule: prints the score and concede lines and counts; returns
// true when the engine resigns now (it has then printed "resign").
bool ResignNow();
// Draw offers that follow the score line of an announced move.
void OfferDrawIfDue();
// Writes the engine's announcement of a move into buffer (at least 8
// bytes): the move text, with a promotion's piece as a lower-case letter
// in position 6 so that the interface plays the same piece; with
// coordinate_moves set, the move in coordinates instead.
void FormatAnnouncedMove(const Move& move, char* buffer);
