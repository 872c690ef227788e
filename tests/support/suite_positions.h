// Positions for cross-checks: the FENs of the data suites and random walks
// through the legal move tree from each of them.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/movegen.h"
#include "board/position.h"

// Board, side, castling and en-passant fields of each line of a suite file
// (anything after them, such as depth counts or move counters, is dropped).
// A file that cannot be read, or holds no position, fails the calling test.
inline std::vector<std::string> ReadSuiteFens(const std::string& file) {
    std::vector<std::string> fens;
    const std::string path = std::string(VELMORO_DATA_DIR) + "/" + file;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return fens;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string board, side, castling, ep;
        if (!(fields >> board >> side >> castling >> ep)) continue;
        fens.push_back(board + " " + side + " " + castling + " " + ep);
    }
    if (fens.empty()) ADD_FAILURE() << "no positions in " << path;
    return fens;
}

// The positions of the perft suites, which between them hold every special
// move: castling both ways, en passant (also along a pinned rank),
// promotions with and without capture, checks and double checks.
inline std::vector<std::string> PerftSuiteFens() {
    std::vector<std::string> all;
    for (const char* file : {"perft-standard.epd", "perft-tricky.epd", "perftsuite.epd"}) {
        const std::vector<std::string> fens = ReadSuiteFens(file);
        all.insert(all.end(), fens.begin(), fens.end());
    }
    return all;
}

// From the current position, plays `walks` random games of up to `plies`
// moves each, calling visit at every position on the way (the start
// included) and taking all moves back after each walk. Stops early when
// visit returns false.
inline bool RandomWalks(std::mt19937& random, int walks, int plies, const std::function<bool()>& visit) {
    for (int w = 0; w < walks; ++w) {
        int played = 0;
        bool going = visit();
        while (going && played < plies) {
            Move* list = nullptr;
            int count = 0;
            GenerateMoves(list, count);
            if (count == 0) break;
            const Move move = list[std::uniform_int_distribution<int>(0, count - 1)(random)];
            FreeMoveList(list);
            MakeMove(move);
            ++played;
            going = visit();
        }
        for (; played > 0; --played) UnmakeMove();
        if (!going) return false;
    }
    return true;
}
