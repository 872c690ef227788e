// Path elements, their texts and the printed forms of paths and thinking lines.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "board/geometry.h"
#include "search_fixture.h"
#include "xboard/thinking.h"

namespace {

// Exercises the linked elements that hold a line of moves, from allocation and recycling through
// the leading dot of quiescence moves to the printed output. Most tests build a path with Chain,
// which hangs it on rootPaths[0], capture what a print function writes to stdout and compare it
// column by column. Chain overwrites rootPaths[0] without freeing what was there, so a test that
// builds several paths calls Release between them. The thinking line takes only depth and score as
// arguments; path, node count, start time and mode flags are globals that each test sets first.
class Paths : public SearchTest {
protected:
    // A chain of elements with the given texts; stored in rootPaths[0] so
    // the fixture's reset releases it even when a check fails.
    PvNode* Chain(const std::vector<const char*>& texts) {
        PvNode* first = nullptr;
        // Points at the link to be filled next, so the first element needs no special case.
        PvNode** tail = &first;
        for (const char* text : texts) {
            PvNode* node = NewPathNode();
            // strncpy adds no terminator when the text fills all seven columns, so the next line
            // sets it.
            std::strncpy(node->text, text, 7);
            node->text[7] = '\0';
            *tail = node;
            tail = &node->next;
        }
        rootPaths[0] = first;
        return first;
    }
    void Release() {
        FreePath(rootPaths[0]);
        // Cleared so that the fixture's reset does not free the same path again.
        rootPaths[0] = nullptr;
    }
    static std::string Printed(const PvNode* path) {
        StdoutCapture capture;
        PrintPath(path);
        return capture.Take();
    }
};

TEST_F(Paths, ElementsAreCountedAndRecycled) {
    PvNode* fresh = NewPathNode();
    EXPECT_EQ(fresh->text[0], '\0');
    EXPECT_EQ(fresh->move.from, 0);
    EXPECT_EQ(fresh->next, nullptr);
    FreePath(fresh);
    EXPECT_EQ(allocatedPathMoves, 0);

    // More than one chunk's worth, released as one path.
    PvNode* first = nullptr;
    for (int i = 0; i < PATH_CHUNK_NODES + 10; ++i) {
        PvNode* node = NewPathNode();
        // Each new element becomes the head, so freeing the last one made releases the whole
        // chain.
        node->next = first;
        first = node;
    }
    EXPECT_EQ(allocatedPathMoves, PATH_CHUNK_NODES + 10);
    FreePath(first);
    EXPECT_EQ(allocatedPathMoves, 0);
    // A null path is an empty one: freeing it must leave the count alone.
    FreePath(nullptr);
    EXPECT_EQ(allocatedPathMoves, 0);

    // Recycled elements come back clean.
    PvNode* again = NewPathNode();
    EXPECT_EQ(again->next, nullptr);
    EXPECT_EQ(again->text[0], '\0');
    FreePath(again);
}

TEST_F(Paths, QuiescenceMarkShiftsTheText) {
    struct Case {
        const char* text;
        const char* marked;
        const char* unmarked;
    };
    // Marking puts a dot in front and shifts the text right within its seven columns, so the last
    // character is lost. Unmarking shifts back and fills with a blank: " e7-e8Q" becomes ". e7-e8"
    // and then " e7-e8 ".
    const Case cases[] = {
        {" e4xd5 ", ". e4xd5", " e4xd5 "},
        {" e2-e4 ", ". e2-e4", " e2-e4 "},
        {"Ng1-f3 ", ".Ng1-f3", "Ng1-f3 "},
        {" e7-e8Q", ". e7-e8", " e7-e8 "},   // the promotion letter drops off
        {"  0-0  ", ".  0-0 ", "  0-0  "},
    };
    for (const Case& c : cases) {
        PvNode* node = Chain({c.text});
        MarkQuiescence(node);
        EXPECT_STREQ(node->text, c.marked) << c.text;
        MarkQuiescence(node);   // a marked text stays as it is
        EXPECT_STREQ(node->text, c.marked) << c.text;
        UnmarkQuiescence(node);
        EXPECT_STREQ(node->text, c.unmarked) << c.text;
        UnmarkQuiescence(node);   // nothing to remove
        EXPECT_STREQ(node->text, c.unmarked) << c.text;
        Release();
    }
}

// Texts of moves set in a position: the text of the move as formatted
// there, for the side and mode of that moment, with the marks made since.
TEST_F(Paths, SetMoveTextsFollowThePositionTheyWereSetIn) {
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        PieceCode promotion;
        Colour engine;
        const char* text;
        const char* marked;
        const char* unmarked;
    };
    // The same move is listed with either side as the engine. With White to move, "x" and "0-0"
    // are expected only when the engine is White; otherwise the text is plain from-to squares,
    // such as " e4-d5 " or " e1-g1 ".
    const Case cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, WHITE, " e4xd5 ", ". e4xd5", " e4xd5 "},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", "d5", 0, BLACK, " e4-d5 ", ". e4-d5", " e4-d5 "},
        {"4k3/8/8/8/8/8/8/4K1N1 w - - 0 1", "g1", "f3", 0, WHITE, "Ng1-f3 ", ".Ng1-f3", "Ng1-f3 "},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7", "e8", QUEEN, WHITE, " e7-e8Q", ". e7-e8", " e7-e8 "},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, WHITE, "  0-0  ", ".  0-0 ", "  0-0  "},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1", "g1", 0, BLACK, " e1-g1 ", ". e1-g1", " e1-g1 "},
    };
    pieceLetter[KNIGHT | 1] = 'N';   // the letters come from the settings
    pieceLetter[QUEEN | 1] = 'Q';
    for (const Case& c : cases) {
        Setup(c.fen);
        SetEngineSide(c.engine);
        SetForceMode(0);
        const Move move = FindMove(c.from, c.to, c.promotion);
        // The further elements are linked behind this one, so a single Release frees all three.
        PvNode* plain = Chain({""});
        SetPathMove(plain, move);
        PvNode* marked = NewPathNode();
        plain->next = marked;
        SetPathMove(marked, move);
        MarkQuiescence(marked);
        PvNode* unmarked = NewPathNode();
        marked->next = unmarked;
        SetPathMove(unmarked, move);
        MarkQuiescence(unmarked);
        // The second mark must change nothing, so that the single unmark below removes the dot
        // completely.
        MarkQuiescence(unmarked);
        UnmarkQuiescence(unmarked);
        // What is read later does not depend on the side or mode by then.
        SetEngineSide(Opponent(c.engine));
        SetForceMode(1);
        // Printing is checked before PathText has read any of the texts. Three texts of seven
        // columns, each with a blank after it, fill half the row; the other 24 columns are padding
        // for three empty places.
        EXPECT_EQ(Printed(plain), std::string(c.text) + " " + c.marked + " " + c.unmarked + " " +
                                      std::string(24, ' '))
            << c.fen << " " << c.from << c.to;
        EXPECT_STREQ(PathText(plain), c.text) << c.from << c.to;
        EXPECT_STREQ(PathText(marked), c.marked) << c.from << c.to;
        EXPECT_STREQ(PathText(unmarked), c.unmarked) << c.from << c.to;
        // Once read, the marks work on the text itself.
        UnmarkQuiescence(marked);
        EXPECT_STREQ(PathText(marked), c.unmarked) << c.from << c.to;
        MarkQuiescence(plain);
        EXPECT_STREQ(PathText(plain), c.marked) << c.from << c.to;
        Release();
    }
    // A new element has an empty text; marked, it reads ".".
    PvNode* empty = Chain({""});
    EXPECT_STREQ(PathText(empty), "");
    MarkQuiescence(empty);
    EXPECT_STREQ(PathText(empty), ".");
    Release();
}

TEST_F(Paths, PrintPathFillsRowsOfSix) {
    // A continuation row starts on a new line, indented by 21 columns; the filler is one empty
    // place of eight columns.
    const std::string indent = "\n" + std::string(21, ' ');
    const std::string filler(8, ' ');
    EXPECT_EQ(Printed(nullptr), "");

    Chain({" e2-e4 "});
    EXPECT_EQ(Printed(rootPaths[0]), " e2-e4  " + filler + filler + filler + filler + filler);
    Release();

    // Exactly six moves fill the row: no padding, and no line break until a seventh move comes.
    Chain({"1234567", "2234567", "3234567", "4234567", "5234567", "6234567"});
    EXPECT_EQ(Printed(rootPaths[0]), "1234567 2234567 3234567 4234567 5234567 6234567 ");
    Release();

    Chain({"1234567", "2234567", "3234567", "4234567", "5234567", "6234567", ". e4xd5"});
    EXPECT_EQ(Printed(rootPaths[0]), "1234567 2234567 3234567 4234567 5234567 6234567 " + indent +
                                          ". e4xd5 " + filler + filler + filler + filler + filler);
    Release();

    // A text shorter than eight columns is padded.
    Chain({"ab"});
    EXPECT_EQ(Printed(rootPaths[0]), "ab      " + filler + filler + filler + filler + filler);
    Release();
}

TEST_F(Paths, ThinkingLineFields) {
    Chain({" e2-e4 ", " e7-e5 "});
    nodeCount = 4321;
    // Two moves take 16 columns and the four empty places 32, the same 48-column row that
    // PrintPath gives.
    const std::string moves = " e2-e4   e7-e5  " + std::string(32, ' ');
    struct Case {
        int depth;
        int score;
        int ics;
        int edited;
        int mate;
        std::string pattern;
    };
    // The last case expects the line twice: once with the mate comment, then again behind the
    // tellics prefix without it.
    const Case cases[] = {
        {5, 37, 0, 0, 0, R"re( 5 37 \d+ 4321 )re" + moves + "\n"},
        {32, -12, 0, 0, 0, R"re( 0 -12 \d+ 4321 )re" + moves + "\n"},   // depth beyond 31 shows 0
        {12, 9997, 0, 1, 1, R"re(12 9997 \d+ 4321 )re" + moves + R"re( \(--> Shortest mate found!\)\n)re"},
        {3, 9997, 0, 1, 0, R"re( 3 9997 \d+ 4321 )re" + moves + "\n"},   // comment needs both flags
        {7, 5, 1, 1, 1,
         R"re( 7 5 \d+ 4321 )re" + moves + R"re( \(--> Shortest mate found!\)\n)re" +
             R"re(tellics whisper kibitz  7 5 \d+ 4321 )re" + moves + "\n"},
    };
    for (const Case& c : cases) {
        postThinking = 1;
        icsMode = c.ics;
        positionEdited = c.edited;
        mateFound = c.mate;
        searchStartTime = MonotonicSeconds();
        StdoutCapture capture;
        PrintThinkingLine(c.depth, c.score);
        const std::string out = capture.Take();
        // regex_match has to cover the entire output, so stray text before or after the line fails
        // too. Only the elapsed time is left open.
        EXPECT_TRUE(std::regex_match(out, std::regex(c.pattern))) << "[" << out << "]";
    }
    // Nothing at all without posting, in ICS mode too.
    postThinking = 0;
    icsMode = 1;
    // With the hook installed, silence can only come from postThinking being 0.
    thinkingLineHook = PrintThinkingLine;
    StdoutCapture capture;
    ReportThinkingLine(4, 1);
    EXPECT_EQ(capture.Take(), "");
    Release();
}

TEST_F(Paths, CentisecondsCountFromTheSearchStart) {
    Chain({" e2-e4 "});
    postThinking = 1;
    // Moving the start back 2.5 seconds makes the time field at least 250 centiseconds; the upper
    // bound of 300 allows half a second for a slow run.
    searchStartTime = MonotonicSeconds() - 2.5;
    StdoutCapture capture;
    PrintThinkingLine(1, 0);
    const std::string out = capture.Take();
    std::smatch match;
    // Has to be fatal, because the captured group is read right after it.
    ASSERT_TRUE(std::regex_search(out, match, std::regex(R"re(^ 1 0 (\d+) )re")));
    const int centiseconds = std::stoi(match[1]);
    EXPECT_GE(centiseconds, 250);
    EXPECT_LT(centiseconds, 300);
    Release();
}

TEST_F(Paths, NodeStatisticsRate) {
    nodeCount = 5000;
    interiorCount = 1200;
    leafCount = 3000;
    quiesCount = 800;
    struct Case {
        double seconds;
        uint32_t nodes;
        const char* expected;
    };
    // The rate is cut to a whole number, not rounded: 5000 nodes in 0.3 seconds give 16666. Times
    // too short or negative give 0 instead of a division. The three counters in brackets are
    // printed as they stand, even when the node count is 0.
    const Case cases[] = {
        {2.0, 5000, "5000 nodes (int:1200, leaf:3000, quies:800), 2500 n/s\n"},
        {0.3, 5000, "5000 nodes (int:1200, leaf:3000, quies:800), 16666 n/s\n"},
        {0.0005, 5000, "5000 nodes (int:1200, leaf:3000, quies:800), 0 n/s\n"},   // under a millisecond
        {-1.0, 5000, "5000 nodes (int:1200, leaf:3000, quies:800), 0 n/s\n"},     // no iteration ended
        {2.0, 0, "0 nodes (int:1200, leaf:3000, quies:800), 0 n/s\n"},
    };
    for (const Case& c : cases) {
        nodeCount = c.nodes;
        StdoutCapture capture;
        PrintNodeStatistics(c.seconds);
        EXPECT_EQ(capture.Take(), c.expected) << c.seconds;
    }
}

}  // namespace
