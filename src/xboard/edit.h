// Edit mode, take-back and the game listing.
#pragma once

#include <cstdio>

void EditMode(FILE* stream);
void PlacePieceFromText(const char* pieceText);
void TakeBack(const char* countText);
