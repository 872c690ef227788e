// Shared set-up for the search tests: tables, a small transposition table,
// clean state, stdout capture and a root-like driver for AlphaBeta.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "board/make_move.h"
#include "board/move_list.h"
#include "board/move_text.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/setup.h"
#include "config/settings.h"
#include "eval/census.h"
#include "eval/setup.h"
#include "eval/values.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "search/alphabeta.h"
#include "search/paths.h"
#include "search/search_state.h"
#include "support/squares.h"
#include "xboard/thinking.h"

// Captures everything written to file descriptor 1 between construction
// and Take() (or destruction).
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        saved_ = dup(1);
        file_ = std::tmpfile();
        dup2(fileno(file_), 1);
    }
    ~StdoutCapture() { Take(); }
    std::string Take() {
        if (file_ == nullptr) return text_;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        return text_;
    }

private:
    int saved_ = -1;
    FILE* file_ = nullptr;
    std::string text_;
};

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCoreState();
        RestoreSettingDefaults();
        ResetEvalState();
        ResetSearchState();
        ResetPositionState();
        allocatedMoveLists = 0;
        allocatedPathMoves = 0;
        SetUpTablesForTools(12345);
        requestedTtBits = 16;
        {
            StdoutCapture quiet;
            InitTableFromSettings();
        }
        postThinking = 0;
        // The searches' thinking lines, when posted, in the XBoard form.
        thinkingLineHook = PrintThinkingLine;
        timeBudget = 100000000;
        SetForceMode(0);
    }
    void TearDown() override {
        EXPECT_EQ(allocatedMoveLists, 0) << "move lists leaked";
        EXPECT_EQ(allocatedPathMoves, 0) << "path elements leaked";
        ResetSearchState();
        ResetCoreState();
        RestoreSettingDefaults();
        ResetEvalState();
    }

    // A fresh, empty transposition table.
    void ResetTable() {
        StdoutCapture quiet;
        InitTableFromSettings();
    }

    // Sets up a position with the evaluation tables of a search start.
    void Setup(const char* fen) {
        ASSERT_TRUE(SetupFromFen(fen)) << fen;
        SetEngineSide(sideToMove);
        BuildEvalTables();
    }

    // The legal move with the given coordinates (promotion piece kind, or 0).
    Move FindMove(const char* from, const char* to, PieceCode promotionKind = 0) {
        Move* list = nullptr;
        int count = 0;
        GenerateMoves(list, count);
        Move found{};
        for (int i = 0; i < count; ++i) {
            const Move& m = list[i];
            if (m.from == Sq(from) && m.to == Sq(to) &&
                (promotionKind == 0 || (m.promotion & ~1) == promotionKind))
                found = m;
        }
        FreeMoveList(list);
        EXPECT_NE(found.from, 0) << "no move " << from << to;
        return found;
    }

    void Play(const char* from, const char* to) { MakeMove(FindMove(from, to)); }

    // Searches one root move the way the root does: the root is the current
    // ply, the move is made and the reply position searched with the full
    // window. Returns the score from the root side's point of view.
    int SearchRootMove(const Move& move, int depth, std::string* line = nullptr) {
        startPly = ply;
        stopSearch = 0;
        PvNode* path = NewPathNode();
        SetPathMove(path, move);
        MakeMove(move);
        const int value = -AlphaBeta(depth - 1, -INF_SCORE, INF_SCORE, &path->next);
        UnmakeMove();
        if (line != nullptr) {
            line->clear();
            for (PvNode* node = path; node != nullptr; node = node->next) {
                *line += PathText(node);
                *line += '|';
            }
        }
        FreePath(path);
        return value;
    }
};
