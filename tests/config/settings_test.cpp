#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "config/settings.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "support/capture_output.h"
#include "support/engine_process.h"

namespace {

class Settings : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        RestoreSettingDefaults();
        ResetCoreState();
        timeAdjust = 60;
        requestedTtBits = 0;
        acceptMemoryCommand = 1;
    }

    std::string Path() const { return dir_.path() + "/velmoro.ini"; }

    static std::string ReadFile(const std::string& path) {
        return CaptureOutput([&] { ReadSettings(path.c_str()); });
    }

    // Reads a file with the given contents and returns what was printed
    // between the found line and the done line (both checked).
    std::string Report(const std::string& contents) {
        dir_.WriteFile("velmoro.ini", contents);
        const std::string out = ReadFile(Path());
        std::string found = "\n";
        found += Path();
        found += " found. Loading values....   \n\n";
        const std::string done = "\ndone. \n\n";
        if (out.size() < found.size() + done.size() || out.compare(0, found.size(), found) != 0 ||
            out.compare(out.size() - done.size(), done.size(), done) != 0) {
            ADD_FAILURE() << "report not framed by the found and done lines:\n" << out;
            return out;
        }
        return out.substr(found.size(), out.size() - found.size() - done.size());
    }

    ScratchDir dir_;
};

}  // namespace

TEST_F(Settings, MissingFileKeepsValuesAndSaysSo) {
    pawn_value = 120;
    const std::string out = ReadFile(Path());
    EXPECT_EQ(out, "\nNo " + Path() + " file found - setting internal default values.\n\n");
    EXPECT_EQ(pawn_value, 120);
    EXPECT_EQ(resign_score, 900);
}

TEST_F(Settings, EmptyFileAndTextOutsideSettingsPrintOnlyTheFrame) {
    EXPECT_EQ(Report(""), "");
    EXPECT_EQ(Report("pawn_value 100\n# a comment line\n\n"), "");
    EXPECT_EQ(pawn_value, 80);
}

// One setting per case: the report it prints and the value it leaves.
TEST_F(Settings, EachKeyReportsAndStores) {
    struct Case {
        const char* contents;
        const char* report;
        const int32_t* variable;
        int32_t expected;
    };
    const Case cases[] = {
        {"*pawn_value 100", "\n[velmoro] pawn value   = 100\n", &pawn_value, 100},
        {"comment * pawn_value 90", "\n[velmoro] pawn value   = 90\n", &pawn_value, 90},
        {"*knight_value 300", "\n[velmoro] knight value = 300\n", &knight_value, 300},
        {"*bishop_value 330", "\n[velmoro] bishop value = 330\n", &bishop_value, 330},
        {"*rook_value 510", "\n[velmoro] rook value   = 510\n", &rook_value, 510},
        {"*queen_value 950", "\n[velmoro] queen value  = 950\n", &queen_value, 950},
        {"*king_value 3000", "\n[velmoro] king value   = 3000\n", &king_value, 3000},
        {"*pawn_value_endgame 100", "\n[velmoro] end pawn val   = 100\n", &pawn_value_endgame, 100},
        {"*knight_value_endgame 310", "\n[velmoro] end knight val = 310\n", &knight_value_endgame, 310},
        {"*bishop_value_endgame 340", "\n[velmoro] end bishop val = 340\n", &bishop_value_endgame, 340},
        {"*rook_value_endgame 520", "\n[velmoro] end rook val   = 520\n", &rook_value_endgame, 520},
        {"*queen_value_endgame 990", "\n[velmoro] end queen val  = 990\n", &queen_value_endgame, 990},
        {"*king_value_endgame 3100", "\n[velmoro] end king val   = 3100\n", &king_value_endgame, 3100},
        {"*castling_incentive 40", "\n[velmoro] castle bonus = 40\n", &castlingIncentive, 40},
        {"*show_hash_stats 1", "\n[velmoro] show hash stats       = yes\n", &showHashStats, 1},
        {"*use_bookthinker 1", "\n[velmoro] using bookthinker selected\n", &use_bookthinker, 1},
        {"*use_draw_offer 2", "\n[velmoro] using offer-drw selected\n", &use_draw_offer, 1},
        {"*use_insuf_draw 1", "\n[velmoro] using insuf-drw selected\n", &use_insuf_draw, 1},
        {"*Use_Deep 1", "\n[velmoro] hashtable keep method = deep\n", &Use_Deep, 1},
        {"*time_adjust 70", "\n[velmoro] time adjust  = 70 (default)\n", &timeAdjust, 70},
        {"*time_adjust 60", "\n[velmoro] time adjust  = 60\n", &timeAdjust, 60},
        {"*time_adjust 0", "", &timeAdjust, 60},
        // Values applied always take 0 silently, also from a word without digits.
        {"*pawn_value abc", "", &pawn_value, 0},
        {"*castling_incentive 0", "", &castlingIncentive, 0},
        {"*Use_Big1 0", "", &Use_Big1, 0},
        {"*pawn_value -5", "\n[velmoro] pawn value   = -5\n", &pawn_value, -5},
        {"*pawn_value +7x", "\n[velmoro] pawn value   = 7\n", &pawn_value, 7},
        // Switches only ever switch on.
        {"*use_draw_offer 0", "", &use_draw_offer, 0},
        // Keys are compared exactly, case included.
        {"*Pawn_value 100", "", &pawn_value, 80},
        {"*use_new 1", "", &Use_New, 0},
        {"*pawn_value_x 100", "", &pawn_value, 80},
        // A key given twice: the later value wins.
        {"*rook_value 400 *rook_value 450", "\n[velmoro] rook value   = 400\n\n[velmoro] rook value   = 450\n",
         &rook_value, 450},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        Reset();
        EXPECT_EQ(Report(c.contents), c.report);
        EXPECT_EQ(*c.variable, c.expected);
    }
}

TEST_F(Settings, ResignKeysDependOnUseResignReadBefore) {
    EXPECT_EQ(Report("*use_resign 1\n*resign_score 500\n*resign_count 3\n"),
              "\n[velmoro] using resign selected\n"
              "\n[velmoro] resign score = -500\n"
              "\n[velmoro] resign count = 3 (default)\n");
    EXPECT_EQ(use_resign, 1);
    EXPECT_EQ(resign_score, 500);
    EXPECT_EQ(resign_count, 3);

    Reset();
    EXPECT_EQ(Report("*resign_score 500\n*resign_count 5\n*use_resign 1\n"),
              "\n[velmoro] using resign selected\n");
    EXPECT_EQ(resign_score, 900);
    EXPECT_EQ(resign_count, 5);   // stored always, reported only after use_resign

    Reset();
    EXPECT_EQ(Report("*use_resign 1\n*resign_score 900\n*resign_count 0\n"),
              "\n[velmoro] using resign selected\n"
              "\n[velmoro] resign score = -900 (default)\n");
    EXPECT_EQ(resign_count, 0);
}

TEST_F(Settings, HashSizeRequestsBitsOrReportsUnsupported) {
    struct Case {
        int megabytes;
        int bits;   // 0: unsupported
    };
    const Case cases[] = {{3, 16}, {6, 17}, {12, 18}, {22, 20}, {32, 19}, {82, 22}, {164, 23}, {64, 0}, {-3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        Reset();
        settingsTtBits = 17;
        std::string expected = "\n[velmoro] using hashsize " + std::to_string(c.megabytes) + "mb selected\n";
        if (c.bits == 0)
            expected += "[velmoro] hash size selected not supported\n[velmoro] using default 32mb hash size\n";
        EXPECT_EQ(Report("*use_hashsize " + std::to_string(c.megabytes)), expected);
        EXPECT_EQ(settingsTtBits, c.bits != 0 ? c.bits : 17);
    }
    Reset();
    EXPECT_EQ(Report("*use_hashsize 0"), "");
    EXPECT_EQ(settingsTtBits, 0);
}

TEST_F(Settings, KeepMethodFollowsPriority) {
    struct Case {
        int32_t useNew, big1, bigAll, deep, old;
        uint8_t current, expected;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, KEEP_NEW, KEEP_BIG1},      // defaults
        {0, 0, 0, 1, 0, KEEP_NEW, KEEP_DEEP},
        {1, 1, 1, 1, 1, KEEP_OLD, KEEP_NEW},       // New wins whatever the others say
        {0, 0, 1, 1, 1, KEEP_NEW, KEEP_BIGALL},
        {0, 1, 1, 0, 0, KEEP_NEW, KEEP_BIG1},      // Big1 must be cleared to reach BigAll
        {0, 0, 0, 0, 1, KEEP_NEW, KEEP_OLD},
        {0, 0, 0, 0, 0, KEEP_DEEP, KEEP_DEEP},     // nothing chosen: unchanged
    };
    for (const Case& c : cases) {
        Use_New = c.useNew;
        Use_Big1 = c.big1;
        Use_BigAll = c.bigAll;
        Use_Deep = c.deep;
        Use_Old = c.old;
        EXPECT_EQ(ChooseKeepMethod(c.current), c.expected)
            << c.useNew << c.big1 << c.bigAll << c.deep << c.old;
    }
}

TEST_F(Settings, ValuesPersistAcrossReadsAndSwitchesStayOn) {
    Report("*use_resign 1\n*resign_score 500\n*pawn_value 100\n*use_draw_offer 1\n*time_adjust 90\n");
    EXPECT_EQ(Report("*use_resign 0\n*resign_score 700\n*use_draw_offer 0\n"), "");
    EXPECT_EQ(use_resign, 1);
    EXPECT_EQ(resign_score, 500);   // no longer applied once use_resign read 0
    EXPECT_EQ(pawn_value, 100);     // a key the second file lacks keeps its value
    EXPECT_EQ(use_draw_offer, 1);
    EXPECT_EQ(timeAdjust, 90);      // only the initialisation puts it back to 60
}

TEST_F(Settings, OverlongWordsAndOverflowingValuesAreContained) {
    // A key longer than the reader keeps is skipped whole and never matches,
    // however it starts; the setting after it is still read.
    const std::string longKey = "pawn_value" + std::string(5000, 'k');
    EXPECT_EQ(Report("*" + longKey + " 100\n*rook_value 444\n"), "\n[velmoro] rook value   = 444\n");
    EXPECT_EQ(pawn_value, 80);
    EXPECT_EQ(rook_value, 444);

    // A key of exactly the longest supported length is read whole.
    const std::string key119(119, 'z');
    EXPECT_EQ(Report("*" + key119 + " 5 *knight_value 301"), "\n[velmoro] knight value = 301\n");

    // Values of thousands of digits are clamped, not wrapped.
    Reset();
    EXPECT_EQ(Report("*pawn_value " + std::string(6000, '9')),
              "\n[velmoro] pawn value   = " + std::to_string(INT_MAX) + "\n");
    EXPECT_EQ(pawn_value, INT_MAX);
    EXPECT_EQ(Report("*pawn_value -99999999999"), "\n[velmoro] pawn value   = " + std::to_string(INT_MIN) + "\n");
    EXPECT_EQ(pawn_value, INT_MIN);
    EXPECT_EQ(Report("*pawn_value 4294967376"), "\n[velmoro] pawn value   = " + std::to_string(INT_MAX) + "\n");
}

TEST_F(Settings, JunkBinaryAndMissingLastValueAreHarmless) {
    std::string junk("\x00\xff\x01junk\n", 8);
    junk += "*\x7f\x80 1\n";                          // unknown binary key
    junk += std::string("*pawn_value\x00x 5\n", 16);  // a zero byte inside the key: no match
    junk += "*queen_value 900\n";
    junk += "*knight_value";                           // the value never comes
    EXPECT_EQ(Report(junk), "\n[velmoro] queen value  = 900\n");
    EXPECT_EQ(pawn_value, 80);
    EXPECT_EQ(queen_value, 900);
    EXPECT_EQ(knight_value, 325);

    // Only an asterisk at the very end.
    EXPECT_EQ(Report("*rook_value 499 *"), "\n[velmoro] rook value   = 499\n");
    // A value missing in the middle swallows the next key as its value.
    Reset();
    EXPECT_EQ(Report("*pawn_value\n*knight_value 300\n"), "");
    EXPECT_EQ(pawn_value, 0);
    EXPECT_EQ(knight_value, 325);
}

// The one table of sizes: a named size maps exactly, a memory amount to the
// first size whose amount it does not pass (22 MB and 32 MB cross over).
TEST(HashSizes, NamedSizesAndMemoryAmounts) {
    struct Case {
        int32_t megabytes;
        int32_t named;    // HashBitsOfSize
        int32_t memory;   // HashBitsOfMemory
    };
    const Case cases[] = {
        {-5, 0, 16}, {0, 0, 16},   {3, 16, 16},  {4, 0, 16},   {5, 0, 17},   {6, 17, 17},  {9, 0, 17},
        {10, 0, 18}, {12, 18, 18}, {17, 0, 18},  {18, 0, 20},  {22, 20, 20}, {25, 0, 20},  {26, 0, 19},
        {32, 19, 19}, {49, 0, 19}, {50, 0, 22},  {82, 22, 22}, {99, 0, 22},  {100, 0, 23}, {164, 23, 23},
        {199, 0, 23}, {200, 0, 0}, {INT_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HashBitsOfSize(c.megabytes), c.named) << c.megabytes;
        EXPECT_EQ(HashBitsOfMemory(c.megabytes), c.memory) << c.megabytes;
    }
}
