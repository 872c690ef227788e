// The game driver seen through the real engine: move texts, the move
// cycle's announcements and decisions, edit mode and take-back.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

// Feeds command scripts to the real engine and compares the lines it prints. All tests but the
// clock test run a whole script to the end of input or of the game, look up a line by its prefix
// and check its neighbours by offset, so blank lines and line order are part of what is tested.
// Those runs also have to pass ExpectCleanEnd. The clock test keeps a live process instead,
// because it measures the time between a move sent and the answer.
int CountLines(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines)
        if (l.rfind(prefix, 0) == 0) ++n;
    return n;
}

// The line at from is itself examined. The result is -1 when nothing matches, and callers check
// for that before they use it as an index or as the next from, since a negative start would read
// before the first line.
int IndexOf(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].rfind(prefix, 0) == 0) return i;
    return -1;
}

// The last two lines of a run that ended at the end of input or at a game
// end: both allocation counters back at 0.
void ExpectCleanEnd(const EngineRun& run) {
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = SplitLines(run.output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Allocated move lists: 0");
    EXPECT_EQ(lines[lines.size() - 1], "Allocated path moves: 0");
}

// A set-up through edit mode: white pieces, then black pieces after "c"
// (blank-separated piece lines such as "Ke1 Ra1").
std::string EditLines(const std::string& white, const std::string& black) {
    // "Kg1 Ra1" and "Kg8" become edit, #, Kg1, Ra1, c, Kg8 and a full stop, one per line. The #
    // clears the board and the full stop leaves edit mode.
    std::string lines = "edit\n#\n";
    std::istringstream w(white);
    for (std::string piece; w >> piece;) lines += piece + "\n";
    lines += "c\n";
    std::istringstream b(black);
    for (std::string piece; b >> piece;) lines += piece + "\n";
    return lines + ".\n";
}

// Reads until a line that starts with prefix; false on timeout or end.
bool ReadUntilLineStarting(EngineProcess& engine, const std::string& prefix, int timeoutMs) {
    // One deadline covers the whole wait. Each read gets only what is left of it, so a stream of
    // other lines cannot prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::string line;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !engine.ReadLine(line, static_cast<int>(left))) return false;
        if (line.rfind(prefix, 0) == 0) return true;
    }
}

}  // namespace

TEST(GameTranscript, OpponentMovesAndErrors) {
    // No "force" is sent, so the engine answers the first move it accepts. The refused e2e5 must
    // leave white on move, or e2e4 would be refused too.
    const EngineRun run = RunEngine("xboard\nnew\nsd 2\ne2e5\ne2e4\n");
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    const int error = IndexOf(lines, "Error (ambiguous move): e2-e5");
    // The first error line shows the move in the engine's notation, the second repeats it as it
    // was sent.
    ASSERT_GE(error, 0) << run.output;
    EXPECT_EQ(lines[error + 1], "Illegal move: e2e5");
    // e2e4 is played and the engine answers for black.
    const int move = IndexOf(lines, "move ", error);
    ASSERT_GE(move, 0) << run.output;
    EXPECT_TRUE(std::regex_match(lines[move], std::regex("move  [a-h][78][-x][a-h][1-8] ")) ||
                std::regex_match(lines[move], std::regex("move  [a-h][1-8][-x][a-h][1-8] ")))
        << lines[move];
    EXPECT_EQ(lines[move + 1], "");
    EXPECT_EQ(lines[move + 2].rfind("best move score = ", 0), 0u) << lines[move + 2];
}

TEST(GameTranscript, MateInOneIsAnnouncedButNotPlayed) {
    // The pawns on f7, g7 and h7 shut in the king on g8, so the rook's move to a8 is mate.
    const std::string input = "xboard\nnew\nforce\n" + EditLines("Kg1 Ra1", "Kg8 Pf7 Pg7 Ph7") +
                              "sd 3\ngo\na1a8\nundo\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    const int move = IndexOf(lines, "move ");
    ASSERT_GE(move, 0) << run.output;
    EXPECT_EQ(lines[move], "move  a1-a8 ");
    // A blank line follows the move and another follows the score, which puts the score at offset
    // 2 and the mate line at offset 4.
    EXPECT_EQ(lines[move + 2], "best move score = 99.99");
    EXPECT_EQ(lines[move + 4], "computer mates");
    // The engine's board still has white to move: the interface's a1a8 is
    // accepted and is the move taken back.
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    EXPECT_EQ(CountLines(lines, "Undoing move 1. a1-a8 "), 1) << run.output;
    // The a1a8 sent by the interface leaves black mated, so it must not bring a second
    // announcement.
    EXPECT_EQ(CountLines(lines, "move "), 1);
}

TEST(GameTranscript, ServerLinesFollowTheMoveAndScoreOnly) {
    // The same mate in one as above, now with "ics host", which adds the tellics lines.
    const std::string input = "xboard\nics host\nnew\nforce\n" + EditLines("Kg1 Ra1", "Kg8 Pf7 Pg7 Ph7") +
                              "sd 3\ngo\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    const int endgame = IndexOf(lines, "[VelMoro] endgame reached");
    ASSERT_GE(endgame, 0) << run.output;
    // The endgame remark is for the interface alone and must have no copy for the server.
    EXPECT_EQ(lines[endgame + 1].rfind("tellics", 0), std::string::npos);
    const int move = IndexOf(lines, "move ");
    ASSERT_GE(move, 0) << run.output;
    // The move and the score are each followed at once by their server copy, while the blank lines
    // and "computer mates" have none. The counter line directly after the mate shows that nothing
    // else is printed in between.
    const std::vector<std::string> expected = {
        "move  a1-a8 ",
        "tellics whisper kibitz  a1-a8 ",
        "",
        "best move score = 99.99",
        "tellics whisper kibitz best move score = 99.99",
        "",
        "computer mates",
        "Allocated move lists: 0",
    };
    ASSERT_GE(lines.size(), move + expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[move + i], expected[i]);
}

TEST(GameTranscript, ResignationAfterTheCountedScores) {
    const std::string ini = "*use_resign 1\n*resign_score 900\n*resign_count 3\n";
    // A bare white king against two queens and a rook; each undo hands the
    // same position back to the engine.
    const std::string input = "xboard\nnew\nforce\n" + EditLines("Ka1", "Kh8 Qd8 Qe8 Rf8") +
                              "sd 2\ngo\nundo\nundo\nping 9\n";
    const EngineRun run = RunEngine(input, {}, ini);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    const std::regex scoreLine(R"(\[velmoro\] score is -\d+ \| concede score is -900)");
    std::vector<int> scores;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (std::regex_match(lines[i], scoreLine)) scores.push_back(i);
    ASSERT_EQ(scores.size(), 3u) << run.output;
    // The first two come with a move; the third with the resignation only.
    for (int k = 0; k < 2; ++k) {
        // Searching from each score line and requiring the move before the next one shows that
        // each of the first two searches gave a move of its own.
        const int move = IndexOf(lines, "move ", scores[k]);
        ASSERT_GE(move, 0);
        EXPECT_LT(move, scores[k + 1]);
    }
    EXPECT_EQ(lines[scores[2] + 1], "resign");
    EXPECT_EQ(IndexOf(lines, "move ", scores[2]), -1);
    EXPECT_EQ(run.output.find("pong 9"), std::string::npos);   // the game ended there
}

TEST(GameTranscript, InsufficientMaterialClaim) {
    // King and knight against king cannot be won by force, and with the setting on the engine
    // claims the draw instead of announcing a move.
    const std::string input = "xboard\nnew\nforce\n" + EditLines("Ke1 Nb1", "Ke8") + "sd 2\ngo\nping 4\n";
    const EngineRun run = RunEngine(input, {}, "*use_insuf_draw 1\n");
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    const int endgame = IndexOf(lines, "[VelMoro] endgame reached");
    const int claim = IndexOf(lines, "[Velmoro] claiming draw (insufficient material)");
    ASSERT_GE(endgame, 0) << run.output;
    // This also catches a missing claim, whose index would be -1.
    ASSERT_GT(claim, endgame) << run.output;
    EXPECT_EQ(lines[claim + 1], "game is a draw");
    EXPECT_EQ(CountLines(lines, "move "), 0);
    EXPECT_EQ(run.output.find("pong 4"), std::string::npos);
}

TEST(GameTranscript, EndgameAnnouncedOncePerProcess) {
    const std::string rooks = EditLines("Ke1 Ra1", "Ke8 Rh8");
    // The first game gives two moves, one for "go" and one after the undo, and the second game
    // gives one, hence three. The endgame remark must come only once, so "new" must not make it
    // due again.
    const std::string input = "xboard\nnew\nforce\n" + rooks + "sd 2\ngo\nundo\nnew\nforce\n" + rooks + "sd 2\ngo\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    EXPECT_EQ(CountLines(lines, "move "), 3) << run.output;
    EXPECT_EQ(CountLines(lines, "[VelMoro] endgame reached"), 1);
    EXPECT_LT(IndexOf(lines, "[VelMoro] endgame reached"), IndexOf(lines, "move "));
}

TEST(GameTranscript, DepthLimitsBelowOneStillGiveAMove) {
    for (const char* depth : {"0", "200", "-5"}) {
        SCOPED_TRACE(depth);
        const EngineRun run = RunEngine(std::string("xboard\nnew\nsd ") + depth + "\ne2e4\n", {}, "", 20000);
        ExpectCleanEnd(run);
        // The line breaks on both sides force a match of the whole line, so the number has to be
        // echoed exactly as it was sent.
        EXPECT_NE(run.output.find(std::string("\ndepth set to ") + depth + "\n"), std::string::npos);
        EXPECT_EQ(CountLines(SplitLines(run.output), "move "), 1) << run.output;
    }
}

TEST(GameTranscript, AnnouncedPromotionNamesThePiece) {
    const std::string input = "xboard\nnew\nforce\n" + EditLines("Ka1 Pe7", "Kh5 Ph6") + "sd 3\ngo\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    // The piece letter takes the place of the closing blank, so a text without it or with another
    // piece does not match.
    EXPECT_EQ(CountLines(lines, "move  e7-e8q"), 1) << run.output;
}

TEST(GameTranscript, UnplayablePositionIsRefused) {
    // Black gets a pawn but no king. Both "go" and the otherwise legal e2e4 must then fail without
    // any move being announced.
    const std::string input = "xboard\nnew\nforce\n" + EditLines("Ke1 Pe2", "Pa7") + "go\ne2e4\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    EXPECT_EQ(CountLines(lines, "Error (illegal position): black king missing"), 1) << run.output;
    EXPECT_EQ(CountLines(lines, "move "), 0);
    const int refused = IndexOf(lines, "Error (ambiguous move): e2-e4");
    ASSERT_GE(refused, 0) << run.output;
    EXPECT_EQ(lines[refused + 1], "Illegal move: e2e4");
}

TEST(GameTranscript, EditErrorsUndoAndRemove) {
    // The second Pe4 meets an occupied square and gives the one expected error; Xe4 and pe5 must
    // pass without an "unknown" error. In the second game "undo" takes back one ply, "remove" two
    // and "undo x" one, which uses up all four plies played.
    const std::string input =
        "xboard\nnew\nedit\nPe4\nPe4\nXe4\npe5\nKe1\nc\nKe8\n.\n"
        "new\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nundo\nremove\nundo x\n";
    const EngineRun run = RunEngine(input);
    ExpectCleanEnd(run);
    const std::vector<std::string> lines = SplitLines(run.output);
    EXPECT_EQ(CountLines(lines, "ERROR: wrong square in piece 'WPe4'"), 1) << run.output;
    EXPECT_EQ(run.output.find("ERROR: unknown"), std::string::npos);
    const int first = IndexOf(lines, "Undoing move ");
    ASSERT_GE(first, 0) << run.output;
    ASSERT_LT(first + 3, static_cast<int>(lines.size()));
    // Black's moves are numbered with three dots and white's with one, so the two plies of move 2
    // can be told apart.
    EXPECT_EQ(lines[first], "Undoing move 2... b8-c6 ");
    EXPECT_EQ(lines[first + 1], "Undoing move 2. g1-f3 ");
    EXPECT_EQ(lines[first + 2], "Undoing move 1... e7-e5 ");
    EXPECT_EQ(lines[first + 3], "Undoing move 1. e2-e4 ");
}

TEST(GameTranscript, ClockAllowanceStopsTheSearchInTime) {
    // Milliseconds from the opponent's move to the engine's answer, with
    // the given "time" before it.
    auto answerTime = [](int centiseconds) {
        ScratchDir dir;
        EngineProcess engine(dir.path());
        engine.SendLine("xboard");
        engine.SendLine("new");
        engine.SendLine("time " + std::to_string(centiseconds));
        // The answer to the ping shows that the commands before it have been handled, so start-up
        // time is not counted as thinking time.
        engine.SendLine("ping 1");
        bool found = false;
        engine.ReadUntil("pong 1", found, 10000);
        EXPECT_TRUE(found);
        const auto start = std::chrono::steady_clock::now();
        engine.SendLine("e2e4");
        // The lambda returns a value, so it can use EXPECT but not ASSERT, which returns without
        // one.
        EXPECT_TRUE(ReadUntilLineStarting(engine, "move ", 60000));
        const auto stop = std::chrono::steady_clock::now();
        engine.CloseInput();
        engine.ReadAll(10000);
        return std::chrono::duration_cast<std::chrono::milliseconds>(stop - start).count();
    };
    // 1400 cs give 100 ms, 28000 cs give 2000 ms (1/140 of the clock).
    const auto quick = answerTime(1400);
    const auto slow = answerTime(28000);
    // No depth is set, so the clock governs the search. The slow answer must use its full 2000 ms,
    // while the quick one is allowed far more than its 100 ms so that a busy machine does not fail
    // the test.
    EXPECT_GE(slow, 2000);
    EXPECT_LT(quick, slow);
    EXPECT_LT(quick, 2000);
}
