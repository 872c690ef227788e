/*
 * Exercises the steps of the engine's move cycle against the global game state: draw offers,
 * resignation, the check that a position can be played, and the text of an announced move. Tests
 * write the driver's globals directly, run a step under CaptureOutput and compare what it printed
 * or returned. Flags and counters that a step leaves behind carry over to the next call in the
 * same test, so they are cleared by hand between cases.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "board/move_list.h"
#include "board/movegen.h"
#include "board/types.h"
#include "game_fixture.h"
#include "xboard/move_cycle.h"
#include "xboard/move_cycle_steps.h"
#include "xboard/xboard.h"

namespace {

class Cycle : public GameTest {};

// Counts at which a draw offer is printed when the move cycle reaches its
// offers with the given score at each count from first to last.
template <class ScoreOf>
std::vector<int> OfferCounts(int first, int last, ScoreOf scoreOf) {
    std::vector<int> offers;
    // State carries over from one count to the next, as in a real game, so a caller clears
    // drawAcceptable before the sweep. The count last is tried too.
    for (int count = first; count <= last; ++count) {
        moveCount = count;
        rootScore = static_cast<int16_t>(scoreOf(count));
        const std::string out = CaptureOutput(OfferDrawIfDue);
        // The newline in front matters: in "tellics say offer draw" the words follow a blank, so
        // that line alone does not count as an offer.
        if (out.find("\noffer draw\n") != std::string::npos) offers.push_back(count);
    }
    return offers;
}

}  // namespace

TEST_F(Cycle, DrawOfferSchedule) {
    use_draw_offer = 1;
    struct Case {
        const char* name;
        int (*score)(int);
        std::vector<int> offers;
    };
    // A level score gives an offer at 240, then one at 301 and every 20 counts up to 381. In the
    // second row the score of 50 rules out 301 to 310, so the offer comes at 311 and the next is
    // back on schedule at 321. In the third row the score of 1 blocks 240, and 300 is the first
    // count with a score that allows an offer.
    const Case cases[] = {
        {"level score throughout", [](int) { return 0; }, {240, 301, 321, 341, 361, 381}},
        {"a better spell delays the renewed offer", [](int c) { return c >= 301 && c <= 310 ? 50 : 0; },
         {240, 311, 321, 341, 361, 381}},
        {"an offer at a clearing count is renewed at once", [](int c) { return c < 300 ? 1 : -20; },
         {300, 301, 321, 341, 361, 381}},
        {"a winning engine never offers", [](int) { return 1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have ended with drawAcceptable at 1, which would carry into this
        // sweep.
        drawAcceptable = 0;
        EXPECT_EQ(OfferCounts(200, 450, c.score), c.offers);
        // The last offer falls at 381 and the flag is still set after 450. Without an offer it
        // stays 0.
        EXPECT_EQ(drawAcceptable, c.offers.empty() ? 0 : 1);
    }

    drawAcceptable = 0;
    // The range takes in 240 and later counts at which a level score does give offers, so an empty
    // result comes from the mode. The sweep after it does the same for use_draw_offer, with
    // analysis off again.
    analyzeMode = 1;
    EXPECT_TRUE(OfferCounts(230, 400, [](int) { return 0; }).empty());
    analyzeMode = 0;
    use_draw_offer = 0;
    EXPECT_TRUE(OfferCounts(230, 400, [](int) { return 0; }).empty());
}

TEST_F(Cycle, OfferTextsAndFutilePosition) {
    use_draw_offer = 1;
    icsMode = 1;
    moveCount = 240;
    rootScore = 0;
    // With icsMode on, the offer is followed by a second line for the chess server.
    EXPECT_EQ(CaptureOutput(OfferDrawIfDue), "\noffer draw\ntellics say offer draw\n");

    // The futile-position offer is made once, whatever the count, and waits
    // behind a regular offer due at the same move.
    drawAcceptable = 0;
    futilePosition = 1;
    // 250 is not a scheduled count, but with drawAcceptable back at 0 and 240 passed, the regular
    // offer is still due. It goes out in the first call, and the futile-position offer follows in
    // the second.
    moveCount = 250;
    EXPECT_EQ(CaptureOutput(OfferDrawIfDue), "\noffer draw\ntellics say offer draw\n");
    EXPECT_EQ(CaptureOutput(OfferDrawIfDue),
              "\n[VelMoro] futile position\n\noffer draw\ntellics say offer draw\n");
    EXPECT_EQ(futileOffered, 1);
    // 12 lies far below the first regular count and futileOffered is already 1, so neither kind of
    // offer remains.
    moveCount = 12;
    EXPECT_EQ(CaptureOutput(OfferDrawIfDue), "");
}

TEST_F(Cycle, ResignationCountsConsecutiveBadScores) {
    struct Case {
        const char* name;
        int resignScore, resignCount;
        std::vector<int> scores;
        int resignsAt;   // index of the resigning score, -1 for none
        // Only scores strictly below the negative limit print the line: -900 against a limit of
        // 900 prints nothing.
        int scoreLines;
    };
    // In the second row -901 counts one, -900 sets the count back to zero, and -950, -1200 and
    // -1000 count one to three, so index 4 resigns after four printed lines.
    const Case cases[] = {
        {"three in a row", 900, 3, {-901, -950, -1200}, 2, 3},
        {"a score at the limit resets the count", 900, 3, {-901, -900, -950, -1200, -1000}, 4, 4},
        {"a count of 0 switches resignation off", 900, 0, {-5000, -5000, -5000}, -1, 0},
        {"own resign score", 500, 1, {-499, -501}, 1, 1},
    };
    use_resign = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resign_score = c.resignScore;
        resign_count = c.resignCount;
        // ResignNow keeps its count between calls, so bad scores from the previous row would
        // otherwise bring this resignation forward.
        resignCounter = 0;
        int lines = 0;
        int resigned = -1;
        for (int i = 0; i < static_cast<int>(c.scores.size()); ++i) {
            rootScore = static_cast<int16_t>(c.scores[i]);
            bool now = false;
            const std::string out = CaptureOutput([&] { now = ResignNow(); });
            const std::string line = "[velmoro] score is " + std::to_string(c.scores[i]) +
                                     " | concede score is -" + std::to_string(c.resignScore) + "\n";
            // rfind with position 0 matches only at the very start of the output.
            if (out.rfind(line, 0) == 0) ++lines;
            EXPECT_EQ(out.find("resign\n") != std::string::npos, now);
            if (now) {
                EXPECT_EQ(out, line + "resign\n");
                resigned = i;
                break;
            }
        }
        EXPECT_EQ(resigned, c.resignsAt);
        EXPECT_EQ(lines, c.scoreLines);
    }
}

TEST_F(Cycle, ResignationOnlyWhenSwitchedOnAndNotAnalysing) {
    // use_resign is still at its default, off. With a count of 1 the single score of -3000 would
    // otherwise be enough to resign.
    resign_count = 1;
    rootScore = -3000;
    EXPECT_EQ(CaptureOutput([] { EXPECT_FALSE(ResignNow()); }), "");
    use_resign = 1;
    analyzeMode = 1;
    EXPECT_EQ(CaptureOutput([] { EXPECT_FALSE(ResignNow()); }), "");
    analyzeMode = 0;
    icsMode = 1;
    EXPECT_EQ(CaptureOutput([] { EXPECT_TRUE(ResignNow()); }),
              "[velmoro] score is -3000 | concede score is -900\n"
              "tellics whisper [velmoro] score is -3000 | concede score is -900\n"
              "resign\ntellics say I resign\n");
}

TEST_F(Cycle, PlayablePositions) {
    struct Case {
        const char* fen;
        const char* fault;   // nullptr: playable
    };
    // In the last row the rook on e8, the bishop on a5 and the knight on d3 all attack e1. The
    // double check row has the same rook and bishop without the knight and stays playable.
    const Case cases[] = {
        {kStartFen, nullptr},
        {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", nullptr},        // side to move in check
        {"4r2k/8/8/b7/8/8/8/4K3 w - - 0 1", nullptr},        // double check
        {"8/8/8/8/8/8/4P3/4K3 w - - 0 1", "black king missing"},
        {"4k3/8/8/8/8/8/8/8 b - - 0 1", "white king missing"},
        {"4k3/8/8/8/8/8/8/2K1K3 w - - 0 1", "more than one white king"},
        {"4k2R/8/8/8/8/8/8/4K3 w - - 0 1", "side not to move in check"},
        {"4k3/8/8/8/8/8/8/r3K3 b - - 0 1", "side not to move in check"},
        {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", "side not to move in check"},   // kings side by side
        {"4k3/8/8/8/8/8/8/P3K3 w - - 0 1", "pawn on the first or last rank"},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "pawn on the first or last rank"},
        {"4r2k/8/8/b7/8/3n4/8/4K3 w - - 0 1", "more than two checkers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Setup(c.fen);
        bool playable = true;
        // With false the check gives its verdict silently; with true, below, it also prints the
        // fault.
        EXPECT_EQ(CaptureOutput([&] { playable = PositionIsPlayable(false); }), "");
        EXPECT_EQ(playable, c.fault == nullptr);
        const std::string reported = CaptureOutput([] { PositionIsPlayable(true); });
        EXPECT_EQ(reported, c.fault == nullptr ? "" : std::string("Error (illegal position): ") + c.fault + "\n");
    }
}

TEST_F(Cycle, RefusesUnplayablePositionsAndOverlongGames) {
    Setup("8/8/8/8/8/8/4P3/4K3 w - - 0 1");
    SetEngineSide(WHITE);
    SetForceMode(0);
    // Starts as true so that the false expected below must come from the call.
    bool stop = true;
    EXPECT_EQ(CaptureOutput([&] { stop = RunMoveCycle(); }), "Error (illegal position): black king missing\n");
    EXPECT_FALSE(stop);
    EXPECT_EQ(forceMode, 1);
    EXPECT_EQ(ply, 0);

    Setup(kStartFen);
    SetForceMode(0);
    // Only ply jumps; the board is still the start position. The entries kept per ply are
    // therefore copied from index 0, so that index MAX_GAME_PLY describes the same board.
    ply = MAX_GAME_PLY;
    castlingRights[ply] = castlingRights[0];
    enPassantSquare[ply] = enPassantSquare[0];
    hashKey[ply] = hashKey[0];
    EXPECT_EQ(CaptureOutput([&] { stop = RunMoveCycle(); }),
              "Error (game too long): " + std::to_string(MAX_GAME_PLY) + " plies\n");
    EXPECT_FALSE(stop);
    EXPECT_EQ(forceMode, 1);
    EXPECT_EQ(ply, MAX_GAME_PLY);
}

TEST_F(Cycle, AnnouncedPromotionCarriesItsPiece) {
    Setup("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    SetEngineSide(WHITE);
    SetForceMode(0);
    Move* list = nullptr;
    int count = 0;
    GenerateMoves(list, count);
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        // Eight bytes are an exact fit: " e7-e8q" has seven characters plus the terminator. An
        // ordinary move has a blank in place of the promotion letter.
        char buffer[8];
        FormatAnnouncedMove(list[i], buffer);
        texts.push_back(buffer);
    }
    // The caller gives the list back, and only when moves were generated.
    if (count > 0) FreeMoveList(list);
    for (const char* expected : {" e7-e8q", " e7-e8n", " e7-e8r", " e7-e8b", " e7xd8q", " e7xd8b", " a1-a2 "}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
}
