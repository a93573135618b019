#pragma once
// Bad command lines that both programs refuse with the same words and status 2:
// the options they share, read by one table.

#include <string>
#include <vector>

namespace testing_support {

struct OptionCase {
    // Just the words under test; the runner adds the program name and the assets folder in front.
    std::vector<std::string> args;
    std::string error;  // the first line on standard error
};

inline const std::vector<OptionCase>& SharedOptionErrors() {
    // A leading dash alone does not make a word an option: -5 is read as a value and fails the
    // range, while --seed after --data-dir means the value is missing.
    static const std::vector<OptionCase> cases = {
        {{"--frames", "abc"}, "--frames: expected a whole number from 1 to 10000000, got 'abc'"},
        {{"--frames", "-5"}, "--frames: expected a whole number from 1 to 10000000, got '-5'"},
        {{"--frames", "0"}, "--frames: expected a whole number from 1 to 10000000, got '0'"},
        {{"--frames", "99999999999"}, "--frames: expected a whole number from 1 to 10000000, got '99999999999'"},
        {{"--frames"}, "--frames: expected a whole number from 1 to 10000000, got nothing"},
        {{"--seed", "abc"}, "--seed: expected a whole number from 0 to 18446744073709551615, got 'abc'"},
        {{"--seed", "-3"}, "--seed: expected a whole number from 0 to 18446744073709551615, got '-3'"},
        {{"--log", "loud"}, "--log: expected debug, info, warning or error, got 'loud'"},
        {{"--scene"}, "--scene: expected NAME, got nothing"},
        {{"--data-dir", "--seed", "3"}, "--data-dir: expected DIR, got the option --seed"},
        {{"--input", ""}, "--input: expected SCRIPT, got ''"},
        {{"--fullscreen"}, "unknown option '--fullscreen'"},
        {{"--keep-data", "--data-dir", "d"},
         "--keep-data keeps a scratch folder; a folder given with --data-dir is always kept"},
    };
    return cases;
}

// What both helps show: every shared option and the defaults.
inline const std::vector<std::string>& SharedHelpLines() {
    static const std::vector<std::string> lines = {
        "--scene NAME", "(default Main)", "--seed N", "(default 1)", "--assets DIR", "--data-dir DIR", "--keep-data",
        "--input SCRIPT", "--log LEVEL", "debug, info, warning or error (default info)", "--frames N", "--help, -h",
        // where the player's progress lives
        "$XDG_DATA_HOME/stackstead", "~/.local/share/stackstead"};
    return lines;
}

}  // namespace testing_support
