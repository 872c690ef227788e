// The coordinate-moves key, and the example settings file and manual page
// that are installed with the engine.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "config/settings.h"
#include "game/game.h"
#include "hash/transposition.h"
#include "support/capture_output.h"

namespace {

// Starting from this source file, the three steps up lead to tests/config, to tests and to the
// project root. The source tree must therefore still be in place when the tests run.
const std::filesystem::path kDocs = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "docs";

// Every key the reader knows, from its table.
std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (const Setting& setting : settings) keys.emplace_back(setting.key);
    return keys;
}
const std::vector<std::string> kKeys = Keys();

// Returns INT32_MIN for a key the table lacks, a value that no sensible default in the example
// file or the manual would match.
int32_t DefaultOf(const std::string& key) {
    for (const Setting& setting : settings) {
        if (key == setting.key) return setting.defaultValue;
    }
    return INT32_MIN;
}

// Settings are globals that outlast a read, so one test's values would otherwise show up in the
// next. The last three are assigned after both calls, so they hold whatever those calls leave in
// them.
void ResetAll() {
    RestoreSettingDefaults();
    ResetCoreState();
    timeAdjust = 60;
    requestedTtBits = 0;
    acceptMemoryCommand = 1;
}

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// string, which is why callers assert that the text is not empty.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every value a settings file can change, by name.
std::map<std::string, int32_t> Snapshot() {
    // The list is kept by hand: a new setting's variable has to be added here, or the example-file
    // test will not notice when that file changes it.
    return {
        {"use_bookthinker", use_bookthinker}, {"use_resign", use_resign}, {"useResignValue", useResignValue},
        {"resign_score", resign_score}, {"resign_count", resign_count}, {"timeAdjust", timeAdjust},
        {"pawn_value", pawn_value}, {"knight_value", knight_value}, {"bishop_value", bishop_value},
        {"rook_value", rook_value}, {"queen_value", queen_value}, {"king_value", king_value},
        {"pawn_value_endgame", pawn_value_endgame}, {"knight_value_endgame", knight_value_endgame},
        {"bishop_value_endgame", bishop_value_endgame}, {"rook_value_endgame", rook_value_endgame},
        {"queen_value_endgame", queen_value_endgame}, {"king_value_endgame", king_value_endgame},
        {"castlingIncentive", castlingIncentive}, {"use_draw_offer", use_draw_offer},
        {"use_insuf_draw", use_insuf_draw}, {"settingsTtBits", settingsTtBits}, {"requestedTtBits", requestedTtBits},
        {"acceptMemoryCommand", acceptMemoryCommand}, {"Use_New", Use_New}, {"Use_Big1", Use_Big1},
        {"Use_BigAll", Use_BigAll}, {"Use_Deep", Use_Deep}, {"Use_Old", Use_Old},
        {"showHashStats", showHashStats}, {"coordinate_moves", coordinate_moves},
    };
}

class SettingsFiles : public testing::Test {
protected:
    // Resetting before as well as after a test protects it from earlier tests and protects later
    // ones from it.
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

}  // namespace

TEST_F(SettingsFiles, CoordinateMovesOnlySwitchesOn) {
    struct Step {
        const char* value;
        const char* message;
        int32_t flag;
    };
    // The steps share one flag and run in order without a reset between them. The 0 in the third
    // step is silent and leaves the 1 from the second, and 7 is stored as 1 but still prints the
    // message again.
    const Step steps[] = {
        {"0", "", 0},
        {"1", "\n[velmoro] using coordinate moves selected\n", 1},
        {"0", "", 1},   // a later 0 leaves it on
        {"7", "\n[velmoro] using coordinate moves selected\n", 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(CaptureOutput([&] { ApplySetting("coordinate_moves", s.value); }), s.message);
        EXPECT_EQ(coordinate_moves, s.flag);
    }
}

TEST_F(SettingsFiles, CoordinateMovesIsReadFromTheFile) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "velmoro-coordinate-key.ini";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadSettings opens it.
    std::ofstream(file) << "*coordinate_moves 1\n";
    const std::string out = CaptureOutput([&] { ReadSettings(file.string().c_str()); });
    std::filesystem::remove(file);
    // Searches instead of comparing whole, because the reader also prints its lines about the file
    // around the message.
    EXPECT_NE(out.find("\n[velmoro] using coordinate moves selected\n"), std::string::npos) << out;
    EXPECT_EQ(coordinate_moves, 1);
}

TEST_F(SettingsFiles, ExampleFileLeavesEveryValueAtItsDefault) {
    const std::filesystem::path example = kDocs / "velmoro.ini";
    ASSERT_TRUE(std::filesystem::exists(example)) << example;
    const std::map<std::string, int32_t> defaults = Snapshot();
    const std::string out = CaptureOutput([&] { ReadSettings(example.string().c_str()); });
    // Proves that the file was really read. A file that was not found would also leave all values
    // alone, and the snapshot comparison would pass for nothing.
    EXPECT_NE(out.find("found. Loading values"), std::string::npos) << out;
    EXPECT_EQ(out.find("not supported"), std::string::npos) << out;
    EXPECT_EQ(Snapshot(), defaults) << out;
    // KEEP_NEW goes in and KEEP_BIG1 must come out, so the answer comes from the Use_ flags and
    // not from the method passed in, which is returned when no flag is set.
    EXPECT_EQ(ChooseKeepMethod(KEEP_NEW), KEEP_BIG1);
}

TEST_F(SettingsFiles, ExampleFileShowsEveryKeyOnceAndNoStrayAsterisk) {
    const std::string text = ReadWhole(kDocs / "velmoro.ini");
    ASSERT_FALSE(text.empty());
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        // The reader skips text outside settings, so a line without an asterisk is free
        // commentary.
        const size_t star = line.find('*');
        if (star == std::string::npos) continue;
        // An asterisk starts a setting: only at the start of a line that is
        // one setting, "*key value" with a known key.
        EXPECT_EQ(star, 0u) << "line " << number << ": " << line;
        // A second asterisk would start another setting on the same line, which the reader accepts
        // but the example file should not contain.
        EXPECT_EQ(line.find('*', star + 1), std::string::npos) << "line " << number << ": " << line;
        std::istringstream words(line.substr(star + 1));
        std::string key, value, extra;
        // For "*pawn_value 80" this gives the key, "80" and an empty extra. A missing word leaves
        // its string empty, which the checks below report.
        words >> key >> value >> extra;
        EXPECT_NE(std::find(kKeys.begin(), kKeys.end(), key), kKeys.end()) << "line " << number << ": " << line;
        EXPECT_FALSE(value.empty()) << "line " << number;
        // Compared as text, so "+80" or "080" would fail here even though the number is the same.
        EXPECT_EQ(value, std::to_string(DefaultOf(key))) << "line " << number << ": the table's default";
        EXPECT_TRUE(extra.empty()) << "line " << number << ": " << line;
        ++seen[key];
    }
    // Looking up a key that never appeared creates it with 0, so a missing key fails just as a
    // repeated one does.
    for (const std::string& key : kKeys) EXPECT_EQ(seen[key], 1) << key;
    // The resign keys are applied only after a use_resign value was read.
    EXPECT_LT(text.find("*use_resign"), text.find("*resign_score"));
    EXPECT_LT(text.find("*use_resign"), text.find("*resign_count"));
}

TEST_F(SettingsFiles, ManualNamesEveryKeyAndOption) {
    const std::string manual = ReadWhole(kDocs / "velmoro.6");
    ASSERT_FALSE(manual.empty());
    for (const std::string& key : kKeys) {
        // troff writes an underscore as is; each key stands with its default,
        // alone (".B key 0") or in a list (".BR key " 80, ...").
        const std::string value = std::to_string(DefaultOf(key));
        // In the line .BR pawn_value " 80, " knight_value " 325" the third form finds pawn_value
        // and the second finds knight_value. The newline in the first form keeps a default of 8
        // from matching 80.
        const bool listed = manual.find(".B " + key + " " + value + "\n") != std::string::npos ||
                            manual.find(" " + key + " \" " + value) != std::string::npos ||
                            manual.find(".BR " + key + " \" " + value) != std::string::npos;
        EXPECT_TRUE(listed) << key << " with its default " << value;
    }
    // Each string holds \- as the page has it, since that is how troff writes a minus sign. The
    // numbers are the hash sizes in megabytes that the settings reader supports.
    for (const char* option : {"\\-hash\\-3", "\\-hash\\-6", "\\-hash\\-12", "\\-hash\\-22", "\\-hash\\-32",
                               "\\-hash\\-82", "\\-hash\\-164", "\\-coord"}) {
        EXPECT_NE(manual.find(option), std::string::npos) << option;
    }
}
