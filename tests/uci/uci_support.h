// Helpers of the UCI transcript tests: legal moves worked out with the
// engine's own generator (independent of the front end under test), and a
// UCI engine child with a line-by-line dialogue.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "support/engine_process.h"

namespace uci_test {

inline const std::string kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline std::string CoordinateText(const Move& move) {
    auto square = [](Square s) {
        return std::string{static_cast<char>('a' + FileOf(s) - 1), static_cast<char>('0' + RankOf(s))};
    };
    std::string text = square(move.from) + square(move.to);
    if (move.flags & MOVE_PROMOTION)
        text += (move.promotion & QUEEN) ? 'q' : (move.promotion & ROOK) ? 'r' : (move.promotion & BISHOP) ? 'b' : 'n';
    return text;
}

// The legal moves, in coordinates, after the moves from the FEN; empty
// when a move of the list is not legal.
inline std::vector<std::string> LegalMovesAfter(const std::string& fen, const std::vector<std::string>& moves) {
    SetUpTablesForTools(11);
    if (!SetupFromFen(fen.c_str())) return {};
    for (const std::string& text : moves) {
        Move buffer[MOVE_BUFFER_SIZE];
        const int count = GenerateLegalIntoBuffer(buffer);
        bool played = false;
        for (int i = 0; i < count && !played; ++i) {
            if (CoordinateText(buffer[i]) != text) continue;
            MakeMove(buffer[i]);
            played = true;
        }
        if (!played) return {};
    }
    Move buffer[MOVE_BUFFER_SIZE];
    const int count = GenerateLegalIntoBuffer(buffer);
    std::vector<std::string> legal;
    for (int i = 0; i < count; ++i) legal.push_back(CoordinateText(buffer[i]));
    return legal;
}

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The move of the last "bestmove" line of the text ("" when none).
inline std::string BestMove(const std::string& output) {
    const size_t at = output.rfind("bestmove ");
    if (at == std::string::npos || (at > 0 && output[at - 1] != '\n')) return "";
    const size_t start = at + 9;
    const size_t end = output.find_first_of(" \n", start);
    return output.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// A UCI engine child (option -uci) in a scratch directory.
class UciEngine {
public:
    explicit UciEngine(const std::vector<std::string>& args = {"-uci"}, const std::string& ini = "",
                       const std::vector<std::string>& environment = {})
        : engine_(Prepare(ini), args, environment) {}

    void Send(const std::string& line) { engine_.SendLine(line); }
    // Reads until a line that begins with the text; the lines read, that one included.
    std::string Await(const std::string& start, bool& found, int timeoutMs = 20000) {
        std::string all;
        std::string line;
        found = false;
        while (engine_.ReadLine(line, timeoutMs)) {
            all += line + "\n";
            if (line.compare(0, start.size(), start) == 0) {
                found = true;
                break;
            }
        }
        return all;
    }
    std::string Finish() {
        engine_.CloseInput();
        std::string rest = engine_.ReadAll(30000);
        status_ = engine_.Wait(5000);
        return rest;
    }
    int status() const { return status_; }
    EngineProcess& process() { return engine_; }

private:
    const std::string& Prepare(const std::string& ini) {
        if (!ini.empty()) dir_.WriteFile("velmoro.ini", ini);
        return dir_.path();
    }
    ScratchDir dir_;
    EngineProcess engine_;
    int status_ = -2;
};

}  // namespace uci_test
