/*
 * Reports the running search from its shared globals: depth, score, elapsed hundredths of a
 * second, node count and the first root path. In ICS mode the same fields follow as a kibitz
 * command.
 */
#include "xboard/thinking.h"

#include "base/base.h"
#include "search/search.h"

// Six texts of eight columns per row; continuation rows are indented by
// 21 blanks so they line up under the first text of a thinking line.
void PrintPath(const PvNode* first) {
    if (first == nullptr) return;
    int n = 0;
    for (const PvNode* node = first; node != nullptr; node = node->next, ++n) {
        // Breaking before the seventh text, not after the sixth, keeps a full row from leaving an
        // empty one.
        if (n > 0 && n % 6 == 0) Say("\n                     ");
        char text[8];
        ComposePathText(node, text);
        Say("%-8s", text);
    }
    // Pads the last row: n = 8 leaves 4 blank texts, and the outer modulo turns 6 into 0 when n =
    // 6.
    for (int fill = (6 - n % 6) % 6; fill > 0; --fill) Say("        ");
}

void PrintThinkingLine(int depth, int score) {
    const int shownDepth = (depth >= 1 && depth <= 31) ? depth : 0;
    int centiseconds = static_cast<int>((MonotonicSeconds() - searchStartTime) * 100.0);
    Say("%2d ", shownDepth);
    Say("%d ", score);
    Say("%d ", centiseconds);
    Say("%lu ", static_cast<unsigned long>(nodeCount));
    PrintPath(rootPaths[0]);
    if (positionEdited && mateFound) Say(" (--> Shortest mate found!)");
    Say("\n");
    if (icsMode) {
        centiseconds = static_cast<int>((MonotonicSeconds() - searchStartTime) * 100.0);
        Say("tellics whisper kibitz %2d ", shownDepth);
        Say("%d ", score);
        Say("%d ", centiseconds);
        Say("%lu ", static_cast<unsigned long>(nodeCount));
        PrintPath(rootPaths[0]);
        Say("\n");
    }
}
