#include "search/paths.h"

PvNode* NewPathNode() { return nullptr; }
void FreePath(PvNode*) {}
void SetPathMove(PvNode*, const Move&) {}
void MarkQuiescence(PvNode*) {}
void UnmarkQuiescence(PvNode*) {}
void PrintPath(const PvNode*) {}
void PrintThinkingLine(int, int) {}
void ReleasePathPool() {}
