// The headless program's command line as a new user meets it: bad values refused
// with status 2 and one clear line, the help on standard output with the
// defaults, and scripted runs that leave neither a scratch folder nor a trace in
// the player's own data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/OptionCases.h"
#include "app/common/HeadlessRun.h"
#include "engine/core/Log.h"
#include "game/core/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// One finished run as the tests see it. The two streams stay apart because the tests check which
// one a message went to, and status starts at -1 so that an unset value matches neither of the
// expected codes, 0 and 2.
struct Result {
    int status = -1;
    std::string out, err;
    // Without a newline, find gives npos and substr returns the whole text; an empty err gives an
    // empty line.
    std::string FirstErrorLine() const { return err.substr(0, err.find('\n')); }
};

// Runs the program inside the test process. The assets folder goes in ahead of the caller's
// options, so a run does not depend on the working directory, and input stands in for standard
// input.
Result RunProgram(std::vector<std::string> options, const std::string& input = "") {
    std::vector<std::string> args = {"stackstead-headless", "--assets", STACKSTEAD_SOURCE_DIR "/assets"};
    args.insert(args.end(), options.begin(), options.end());
    std::istringstream in(input);
    std::ostringstream out, err;
    eng::ScopedLogCapture quiet;
    Result r;
    r.status = stackstead::RunHeadless(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(HeadlessOptions, BadCommandLinesEndWithStatusTwoAndOneLineSayingWhy) {
    std::vector<testing_support::OptionCase> cases = testing_support::SharedOptionErrors();
    // These are compared as whole lines, so a changed limit or wording in the program has to
    // change here too. The nan case matters because nan compares false with both limits: a check
    // for "below 0.0001 or above 0.25" would let it through.
    const std::vector<testing_support::OptionCase> own = {
        {{"--seconds", "-3"}, "--seconds: expected a number from 0.001 to 1000000, got '-3'"},
        {{"--seconds", "1e30"}, "--seconds: expected a number from 0.001 to 1000000, got '1e30'"},
        {{"--dt", "nan"}, "--dt: expected a number from 0.0001 to 0.25, got 'nan'"},
        {{"--dt", "1e-45"}, "--dt: expected a number from 0.0001 to 0.25, got '1e-45'"},
        {{"--dt", "0"}, "--dt: expected a number from 0.0001 to 0.25, got '0'"},
        {{"--screen", "100x100junk"},
         "--screen: expected WIDTHxHEIGHT with each side from 16 to 16384, got '100x100junk'"},
        // Each value in range, the frame count they make not.
        {{"--seconds", "1000000", "--dt", "0.001"},
         "--seconds: 1000000 s at a frame delta of 0.001 is 1000000000 frames, more than 10000000"},
        {{"--frames", "5", "--seconds", "1"}, "--frames and --seconds do not go together"},
        {{"--console", "--frames", "5"},
         "--frames and --seconds do not go with --console: the script's steps make the time"},
        {{"--size", "540x960"}, "unknown option '--size'"},  // the window's, not this program's
        {{"--console", "--time-frames"},
         "--time-frames does not go with --console: it times the world's frames alone, not the console's steps"},
        {{"--record", "r.console", "--time-frames"},
         "--time-frames does not go with --record: it times the world's frames alone, not the console's steps"},
    };
    // cases is a copy of the shared static table, so appending here leaves that table as it was
    // for its other readers.
    cases.insert(cases.end(), own.begin(), own.end());
    for (const auto& c : cases) {
        Result r = RunProgram(c.args);
        EXPECT_EQ(r.status, 2) << c.error;
        EXPECT_EQ(r.FirstErrorLine(), c.error);
        EXPECT_EQ(r.out, "") << c.error;
    }
}

TEST(HeadlessOptions, HelpGoesToStandardOutputWithTheDefaultsAndTheCommands) {
    Result r = RunProgram({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines = testing_support::SharedHelpLines();
    for (const char* own :
         {"--seconds S", "(default 3)", "--dt SECONDS", "(default 1/60)", "--screen WxH", "(default 1080x1920)",
          "--console [FILE]", "--record FILE", "exit status", "commands (one a line"})
        lines.push_back(own);
    // Each piece is looked for anywhere in the text: neither the order nor which option a default
    // stands beside is checked.
    for (const std::string& line : lines)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(RunProgram({"-h"}).out, r.out);
}

// bench/web-vs-native reads this line from both toolchains' runners.
TEST(HeadlessOptions, TimedFramesAreOneLineOnStandardOutputCountingEveryFrame) {
    Result r = RunProgram({"--frames", "3", "--time-frames"});
    EXPECT_EQ(r.status, 0) << r.err;
    // regex_match has to match the whole output, so a second line or a missing newline fails. The
    // times differ from run to run, so only their form is fixed.
    EXPECT_TRUE(std::regex_match(
        r.out, std::regex("3 frames: update mean [0-9.]+ ms, median [0-9.]+ ms, worst [0-9.]+ ms, total [0-9.]+ ms\n")))
        << r.out;
    EXPECT_EQ(RunProgram({"--frames", "3"}).out, "");
}

// Points the temporary folder and the player's data folder at empty folders of
// the test's own, and puts the old values back.
class HeadlessData : public testing::Test {
protected:
    // The folders are made first because Contents throws on a missing one. The old values are
    // saved before any is changed, or TearDown would put back the test's own.
    void SetUp() override {
        fs::create_directories(temp());
        fs::create_directories(home());
        for (const char* name : {"TMPDIR", "HOME", "XDG_DATA_HOME"}) {
            const char* v = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv;
            // nullopt keeps "not set" apart from "set but empty".
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        setenv("TMPDIR", temp().c_str(), 1);
        setenv("HOME", home().c_str(), 1);
        // If left set, this would take precedence over HOME and lead the run away from home().
        unsetenv("XDG_DATA_HOME");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    fs::path temp() const { return root_.path() / "tmp"; }
    fs::path home() const { return root_.path() / "home"; }
    // Lists folders as well as files at every depth, so even an empty folder left behind counts.
    // The order is unspecified; sort before comparing with a list of more than one entry.
    static std::vector<fs::path> Contents(const fs::path& dir) {
        std::vector<fs::path> found;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            found.push_back(e.path());
        return found;
    }

private:
    testing_support::TempDir root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(HeadlessData, RunsWithoutADataFolderLeaveNoFolderBehindAndThePlayersOwnUntouched) {
    const std::string walk = STACKSTEAD_SOURCE_DIR "/assets/input/walk.txt";
    const std::vector<std::string> runs[] = {
        {"--input", walk, "--seconds", "2"},  // the first touch starts the level: analytics are written
        {"--frames", "3"},
        {"--console"},
    };
    for (const auto& options : runs) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--log", "error"});
        Result r = RunProgram(args, "tap Screens/MainMenu/SoundButton\nstep 2\n");
        EXPECT_EQ(r.status, 0) << options[0] << "\n" << r.err;
        EXPECT_EQ(r.err, "") << options[0];
        EXPECT_EQ(Contents(temp()), std::vector<fs::path>{}) << options[0];
        EXPECT_EQ(Contents(home()), std::vector<fs::path>{}) << options[0];
    }
}

TEST_F(HeadlessData, AKeptScratchFolderIsNamedAndHoldsTheRunsData) {
    Result r = RunProgram(
        {"--input", STACKSTEAD_SOURCE_DIR "/assets/input/walk.txt", "--seconds", "1", "--keep-data", "--log", "error"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prefix = "data folder (kept): ";
    // rfind from position 0 can match only at the start, so this means "begins with". It must stop
    // the test on failure, since the substr below throws when the line is shorter than the prefix.
    ASSERT_EQ(r.err.rfind(prefix, 0), 0u) << r.err;
    fs::path kept = r.FirstErrorLine().substr(prefix.size());
    // The paths are compared as text, and the kept folder must lie directly in the temporary
    // folder, not deeper.
    EXPECT_EQ(kept.parent_path(), temp());
    EXPECT_FALSE(fs::is_empty(kept)) << kept;
    EXPECT_EQ(Contents(home()), std::vector<fs::path>{});
}

}  // namespace
