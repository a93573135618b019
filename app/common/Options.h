#pragma once
// A program's command line as a table: each option with its kind, its range, its
// default and a help line. Parsing checks every value for form and range, so that
// both programs take and refuse the same values with the same words, and the help
// text is made from the same table, defaults included.

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace stackstead {

class Options {
public:
    enum class Kind {
        Flag,          // no value
        Text,          // any value
        OptionalText,  // a value only when the next word does not start with "--"
        Whole,         // digits only, within [low, high]
        Real,          // a finite decimal number within [low, high]
        Size,          // WIDTHxHEIGHT, each side within [low, high]
        Choice,        // one of `choices`
    };

    struct Spec {
        std::string name;  // "--frames"
        Kind kind = Kind::Flag;
        std::string valueName;  // "N", "DIR", "WxH"
        std::string help;
        std::string defaultText;               // shown in the help and read when not given; may be empty
        double low = 0, high = 0;              // Real and Size
        uint64_t wholeLow = 0, wholeHigh = 0;  // Whole: past a double's exact range
        std::vector<std::string> choices;
    };

    // `usage` is the first line of the help; `notes` follows the option list.
    Options(std::string usage, std::string notes = {});

    Options& Flag(const std::string& name, const std::string& help);
    Options& Text(const std::string& name, const std::string& valueName, const std::string& help,
                  const std::string& defaultText = {});
    Options& OptionalText(const std::string& name, const std::string& valueName, const std::string& help);
    Options& Whole(const std::string& name, const std::string& valueName, uint64_t low, uint64_t high,
                   const std::string& help, const std::string& defaultText = {});
    Options& Real(const std::string& name, const std::string& valueName, double low, double high,
                  const std::string& help, const std::string& defaultText = {});
    Options& Size(const std::string& name, int low, int high, const std::string& help,
                  const std::string& defaultText = {});
    // The help line lists the choices.
    Options& Choice(const std::string& name, const std::string& valueName, const std::vector<std::string>& choices,
                    const std::string& help, const std::string& defaultText = {});

    // Reads `args` (without the program's name). False with `error` naming the
    // option, what it expects and what it got; "--help" and "-h" set helpAsked().
    bool Parse(const std::vector<std::string>& args, std::string& error);
    // Parse for a program's main: nothing when the program goes on, else the exit
    // status after printing the help on `out` (0) or the error on `err` (2).
    std::optional<int> ParseOrExit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

    // Prints an error about the command line the one way both programs do; returns
    // the exit status for it, 2.
    static int Fail(std::ostream& err, const std::string& error);

    bool helpAsked() const { return helpAsked_; }
    std::string Help() const;

    // Whether the option was on the command line.
    bool Given(const std::string& name) const;
    // The value given, else the default. Asking for an option not in the table, or
    // a number of one without a default that was not given, is a programming error
    // and throws std::logic_error.
    const std::string& TextOf(const std::string& name) const;
    uint64_t WholeOf(const std::string& name) const;
    double RealOf(const std::string& name) const;
    std::pair<int, int> SizeOf(const std::string& name) const;

    // The range part of an error ("a whole number from 1 to 100").
    static std::string Expectation(const Spec& spec);

private:
    Options& Add(Spec spec);
    const Spec& Find(const std::string& name) const;
    // Checks `text` against `spec`; false with the error.
    static bool Check(const Spec& spec, const std::string& text, std::string& error);

    std::string usage_, notes_;
    std::vector<Spec> specs_;
    std::map<std::string, std::string> given_;
    bool helpAsked_ = false;
};

}  // namespace stackstead
