// The command-line table both programs are read by: every value checked for form
// and range with an error naming the option, typed reads with defaults, and a help
// text that shows the defaults.

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "app/common/Options.h"

namespace {

using stackstead::Options;

// A table with the different kinds of option, made anew for each caller. The calls chain because
// each hands back the table. --frames has no default while --seed has one, a difference the
// reading test relies on, and the narrow ranges keep both ends easy to reach.
Options Sample() {
    Options o("usage: sample [OPTION]...", "notes at the end\n");
    o.Whole("--frames", "N", 1, 100, "frames to run")
        .Whole("--seed", "N", 0, UINT64_MAX, "the seed", "1")
        .Real("--dt", "SECONDS", 0.001, 0.25, "the frame delta", "0.02")
        .Size("--screen", 16, 4096, "the screen", "1080x1920")
        .Choice("--log", "LEVEL", {"debug", "info", "error"}, "the log level", "info")
        .Text("--scene", "NAME", "the scene", "Main")
        .OptionalText("--console", "FILE", "commands")
        .Flag("--keep", "keep it");
    return o;
}

TEST(Options, RefusesEveryBadValueNamingTheOptionTheRangeAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Form and range are checked apart. 0x1p-4 is 0.0625, well within 0.001 to 0.25, so it is
    // refused for its form alone. nan compares false with both ends, so a plain "below or above"
    // test would let it through. 18446744073709551616 is one more than UINT64_MAX and must not
    // wrap round to 0. 8x1920 and 4097x16 each have one good side, which shows that both sides are
    // checked.
    const Case cases[] = {
        {{"--frames", "abc"}, "--frames: expected a whole number from 1 to 100, got 'abc'"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 100, got '0'"},
        {{"--frames", "101"}, "--frames: expected a whole number from 1 to 100, got '101'"},
        {{"--frames", "-5"}, "--frames: expected a whole number from 1 to 100, got '-5'"},
        {{"--frames", "+5"}, "--frames: expected a whole number from 1 to 100, got '+5'"},
        {{"--frames", " 5"}, "--frames: expected a whole number from 1 to 100, got ' 5'"},
        {{"--frames", "5.0"}, "--frames: expected a whole number from 1 to 100, got '5.0'"},
        {{"--frames", "99999999999999999999999"},
         "--frames: expected a whole number from 1 to 100, got '99999999999999999999999'"},
        {{"--frames"}, "--frames: expected a whole number from 1 to 100, got nothing"},
        {{"--frames", "--keep"}, "--frames: expected a whole number from 1 to 100, got the option --keep"},
        {{"--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, got '18446744073709551616'"},
        {{"--seed", "-3"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-3'"},
        {{"--dt", "nan"}, "--dt: expected a number from 0.001 to 0.25, got 'nan'"},
        {{"--dt", "inf"}, "--dt: expected a number from 0.001 to 0.25, got 'inf'"},
        {{"--dt", "1e-45"}, "--dt: expected a number from 0.001 to 0.25, got '1e-45'"},
        {{"--dt", "1e999"}, "--dt: expected a number from 0.001 to 0.25, got '1e999'"},
        {{"--dt", "0x1p-4"}, "--dt: expected a number from 0.001 to 0.25, got '0x1p-4'"},
        {{"--dt", "0.02s"}, "--dt: expected a number from 0.001 to 0.25, got '0.02s'"},
        {{"--dt", ""}, "--dt: expected a number from 0.001 to 0.25, got ''"},
        {{"--screen", "100x100junk"},
         "--screen: expected WIDTHxHEIGHT with each side from 16 to 4096, got '100x100junk'"},
        {{"--screen", "1080"}, "--screen: expected WIDTHxHEIGHT with each side from 16 to 4096, got '1080'"},
        {{"--screen", "8x1920"}, "--screen: expected WIDTHxHEIGHT with each side from 16 to 4096, got '8x1920'"},
        {{"--screen", "x1920"}, "--screen: expected WIDTHxHEIGHT with each side from 16 to 4096, got 'x1920'"},
        {{"--screen", "4097x16"}, "--screen: expected WIDTHxHEIGHT with each side from 16 to 4096, got '4097x16'"},
        {{"--log", "loud"}, "--log: expected debug, info or error, got 'loud'"},
        {{"--scene", ""}, "--scene: expected NAME, got ''"},
        {{"--scene"}, "--scene: expected NAME, got nothing"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"-f"}, "unknown option '-f'"},
        {{"Main"}, "unknown option 'Main'"},
        {{"--keep", "yes"}, "unknown option 'yes'"},  // a flag takes no value
    };
    for (const Case& c : cases) {
        // A new table for each case, so nothing from one parse can affect the next.
        Options o = Sample();
        std::string error;
        EXPECT_FALSE(o.Parse(c.args, error)) << c.error;
        // Parse gives the bare message; the newline and the hint about --help are added by
        // ParseOrExit.
        EXPECT_EQ(error, c.error);
    }
}

TEST(Options, ReadsValuesAtTheEndsOfTheirRangesAndDefaultsOtherwise) {
    Options o = Sample();
    std::string error;
    // Values sit exactly on the ends, which are allowed: 100 is the top of --frames, 1e-3 the
    // bottom of --dt, and 16x4096 has one side at each end. The seed needs all 64 unsigned bits,
    // so a signed or floating type on the way would spoil it.
    ASSERT_TRUE(o.Parse({"--frames", "100", "--seed", "18446744073709551615", "--dt", "1e-3", "--screen", "16x4096",
                         "--log", "debug", "--console", "--keep"},
                        error))
        << error;
    EXPECT_EQ(o.WholeOf("--frames"), 100u);
    EXPECT_EQ(o.WholeOf("--seed"), UINT64_MAX);
    EXPECT_DOUBLE_EQ(o.RealOf("--dt"), 0.001);
    EXPECT_EQ(o.SizeOf("--screen"), std::make_pair(16, 4096));
    EXPECT_EQ(o.TextOf("--log"), "debug");
    // Given is what shows that --console was there, since its text is empty.
    EXPECT_TRUE(o.Given("--console"));
    EXPECT_EQ(o.TextOf("--console"), "");  // the next word was an option, not its file
    EXPECT_TRUE(o.Given("--keep"));
    EXPECT_FALSE(o.helpAsked());

    // The other side of the optional value: a following word that is no option is taken as the
    // file. Asking for help is not an error, so Parse still succeeds.
    Options d = Sample();
    ASSERT_TRUE(d.Parse({"--console", "script.txt", "-h"}, error)) << error;
    EXPECT_TRUE(d.helpAsked());
    EXPECT_EQ(d.TextOf("--console"), "script.txt");
    // A default can be read but does not count as given, so callers can tell a typed 1 from the
    // default 1.
    EXPECT_FALSE(d.Given("--seed"));
    EXPECT_EQ(d.WholeOf("--seed"), 1u);
    EXPECT_DOUBLE_EQ(d.RealOf("--dt"), 0.02);
    EXPECT_EQ(d.SizeOf("--screen"), std::make_pair(1080, 1920));
    EXPECT_EQ(d.TextOf("--scene"), "Main");
    // Without a value or a default there is no number to read: a caller's fault.
    EXPECT_THROW(d.WholeOf("--frames"), std::logic_error);
    // Names must match in full: "--frame" is not taken as short for --frames, and a misspelt name
    // in the code throws instead of reading as "not given".
    EXPECT_THROW(d.Given("--frame"), std::logic_error);

    // A second parse starts afresh.
    ASSERT_TRUE(o.Parse({}, error));
    // The first parse of this table set --keep and the largest seed; both must be gone, with the
    // seed back at its default of 1.
    EXPECT_FALSE(o.Given("--keep"));
    EXPECT_EQ(o.WholeOf("--seed"), 1u);
}

TEST(Options, ATableWithABadDefaultOrATwiceDeclaredOptionIsRefusedWhenMade) {
    Options o("usage");
    // Defaults obey the same limits as typed values and are checked at the declaration: 0 lies
    // below the range 1 to 10. This is a programmer's mistake, so it throws instead of filling an
    // error text.
    EXPECT_THROW(o.Whole("--frames", "N", 1, 10, "frames", "0"), std::logic_error);
    EXPECT_THROW(o.Choice("--log", "LEVEL", {"info"}, "log", "debug"), std::logic_error);
    o.Flag("--keep", "keep");
    // The same name was accepted one line earlier, so the repeat alone causes the throw.
    EXPECT_THROW(o.Flag("--keep", "again"), std::logic_error);
}

TEST(Options, HelpListsEveryOptionWithItsDefaultOnStandardOutput) {
    Options o = Sample();
    std::ostringstream out, err;
    // The result is an exit status for the caller to return: 0 after the help, 2 after an error,
    // and nullopt when the program should carry on.
    ASSERT_EQ(o.ParseOrExit({"--help"}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    const std::string help = out.str();
    EXPECT_EQ(help.rfind("usage: sample [OPTION]...\n", 0), 0u) << help;
    // The brackets in "--console [FILE]" mark a value that may be left out, unlike the plain N of
    // --frames. The choices are listed from the table itself.
    for (const char* line : {"  --frames N", "the seed (default 1)", "the frame delta (default 0.02)",
                             "the screen (default 1080x1920)", "the log level: debug, info or error (default info)",
                             "  --console [FILE]", "  --help, -h", "notes at the end\n"})
        EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
    // One column for every help line.
    const size_t column = help.find("frames to run") - help.rfind('\n', help.find("frames to run")) - 1;
    // The column is the number of characters between the last newline before the text and the text
    // itself: a newline at 40 and text at 60 give 60 - 40 - 1 = 19.
    EXPECT_EQ(help.find("the seed") - help.rfind('\n', help.find("the seed")) - 1, column) << help;

    // New streams for each call, as the first pair already holds the help.
    std::ostringstream out2, err2;
    EXPECT_EQ(o.ParseOrExit({"--frames", "abc", "--help"}, out2, err2), 2);  // an error wins over the help
    EXPECT_EQ(out2.str(), "");
    EXPECT_EQ(err2.str(), "--frames: expected a whole number from 1 to 100, got 'abc'\n(--help lists the options)\n");

    std::ostringstream out3, err3;
    // A good command line prints nothing on either stream.
    EXPECT_EQ(o.ParseOrExit({"--frames", "7"}, out3, err3), std::nullopt);
    EXPECT_EQ(out3.str() + err3.str(), "");
}

}  // namespace
