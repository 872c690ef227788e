/*
 * Four functions with empty bodies, which ignore their arguments and change nothing.
 */
#include "driver/edit.h"

void EditMode(FILE*) {}
void PlacePieceFromText(const char*) {}
void TakeBack(const char*) {}
void PrintGameListing(int, int) {}
