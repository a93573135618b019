/*
 * Keeps a table of declared options, checks a command line against it and answers reads by name.
 * The declaring calls all end in Add; Parse then stores the accepted text of each option in
 * given_, and the reads convert that text again with the same functions that checked it.
 * Declarations therefore come before Parse, and reads after it. Mistakes on the command line come
 * back as a message and an exit status, while mistakes in the program's own use of the table throw
 * std::logic_error.
 */
#include "app/common/Options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace stackstead {

namespace {
// Ten significant digits without trailing zeros, so limits read as typed: 0.001 stays "0.001" and
// 16384.0 becomes "16384".
std::string FormatNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// Empty text fails, so a missing number is never read as 0. Comparing characters directly keeps
// the locale out of it.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only: strtoull alone would take "-3" (as a huge number), " 7" and "+7".
bool ReadWhole(const std::string& text, uint64_t& out) {
    if (!AllDigits(text)) return false;
    // strtoull sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

// A plain decimal: strtod alone would also take "nan", "inf", hex and leading blanks.
bool ReadReal(const std::string& text, double& out) {
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The character filter lets "1.2.3" and "-" through; both leave text unread and fail here.
    // "1e999" is read to its end but overflows to infinity, which isfinite refuses.
    if (*end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Splits at the first 'x': "1080x1920" gives 1080 and 1920, while "10x20x30" leaves "20x30" for
// the height and fails. The range is compared in 64 bits before the casts, so a huge side cannot
// wrap into range. `low` must not be negative, as it is converted to unsigned.
bool ReadSize(const std::string& text, int low, int high, std::pair<int, int>& out) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    uint64_t w = 0, h = 0;
    if (!ReadWhole(text.substr(0, x), w) || !ReadWhole(text.substr(x + 1), h)) return false;
    auto inRange = [&](uint64_t v) { return v >= static_cast<uint64_t>(low) && v <= static_cast<uint64_t>(high); };
    if (!inRange(w) || !inRange(h)) return false;
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}
}  // namespace

Options::Options(std::string usage, std::string notes) : usage_(std::move(usage)), notes_(std::move(notes)) {}

Options& Options::Add(Spec spec) {
    for (const Spec& s : specs_)
        if (s.name == spec.name) throw std::logic_error("option " + spec.name + " declared twice");
    std::string error;
    // A default has to pass the same check as a typed value, so a bad one stops the program at
    // declaration. Empty means no default. Check's message begins with the option's name and
    // completes the sentence thrown below.
    if (!spec.defaultText.empty() && spec.kind != Kind::Text && !Check(spec, spec.defaultText, error))
        throw std::logic_error("the default of " + error);
    specs_.push_back(std::move(spec));
    return *this;
}

Options& Options::Flag(const std::string& name, const std::string& help) {
    // The braces here and in the calls below fill Spec by position: name, kind, value name, help,
    // default, low, high, wholeLow, wholeHigh, choices. A field added or moved in Spec has to be
    // matched in each of them.
    return Add({name, Kind::Flag, "", help, "", 0, 0, 0, 0, {}});
}

Options& Options::Text(const std::string& name, const std::string& valueName, const std::string& help,
                       const std::string& defaultText) {
    return Add({name, Kind::Text, valueName, help, defaultText, 0, 0, 0, 0, {}});
}

Options& Options::OptionalText(const std::string& name, const std::string& valueName, const std::string& help) {
    return Add({name, Kind::OptionalText, valueName, help, "", 0, 0, 0, 0, {}});
}

Options& Options::Whole(const std::string& name, const std::string& valueName, uint64_t low, uint64_t high,
                        const std::string& help, const std::string& defaultText) {
    return Add({name, Kind::Whole, valueName, help, defaultText, 0, 0, low, high, {}});
}

Options& Options::Real(const std::string& name, const std::string& valueName, double low, double high,
                       const std::string& help, const std::string& defaultText) {
    return Add({name, Kind::Real, valueName, help, defaultText, low, high, 0, 0, {}});
}

Options& Options::Size(const std::string& name, int low, int high, const std::string& help,
                       const std::string& defaultText) {
    return Add(
        {name, Kind::Size, "WxH", help, defaultText, static_cast<double>(low), static_cast<double>(high), 0, 0, {}});
}

Options& Options::Choice(const std::string& name, const std::string& valueName, const std::vector<std::string>& choices,
                         const std::string& help, const std::string& defaultText) {
    return Add({name, Kind::Choice, valueName, help, defaultText, 0, 0, 0, 0, choices});
}

std::string Options::Expectation(const Spec& spec) {
    switch (spec.kind) {
        case Kind::Whole:
            return "a whole number from " + std::to_string(spec.wholeLow) + " to " + std::to_string(spec.wholeHigh);
        case Kind::Real:
            return "a number from " + FormatNumber(spec.low) + " to " + FormatNumber(spec.high);
        case Kind::Size:
            return "WIDTHxHEIGHT with each side from " + FormatNumber(spec.low) + " to " + FormatNumber(spec.high);
        case Kind::Choice: {
            std::string list;
            // Three choices read "a, b or c", two read "a or b".
            for (size_t i = 0; i < spec.choices.size(); ++i)
                list += (i == 0 ? "" : i + 1 == spec.choices.size() ? " or " : ", ") + spec.choices[i];
            return list;
        }
        case Kind::Flag:
            return "no value";
        case Kind::Text:
        case Kind::OptionalText:
            break;
    }
    return spec.valueName.empty() ? "a value" : spec.valueName;
}

// Both ends of a range are allowed. On failure `error` holds the full message; on success it is
// left alone.
bool Options::Check(const Spec& spec, const std::string& text, std::string& error) {
    bool ok = false;
    switch (spec.kind) {
        case Kind::Whole: {
            uint64_t v = 0;
            ok = ReadWhole(text, v) && v >= spec.wholeLow && v <= spec.wholeHigh;
            break;
        }
        case Kind::Real: {
            double v = 0;
            ok = ReadReal(text, v) && v >= spec.low && v <= spec.high;
            break;
        }
        case Kind::Size: {
            std::pair<int, int> v;
            ok = ReadSize(text, static_cast<int>(spec.low), static_cast<int>(spec.high), v);
            break;
        }
        case Kind::Choice:
            ok = std::find(spec.choices.begin(), spec.choices.end(), text) != spec.choices.end();
            break;
        case Kind::Flag:
        case Kind::Text:
        case Kind::OptionalText:
            ok = !text.empty();
            break;
    }
    if (!ok) error = spec.name + ": expected " + Expectation(spec) + ", got '" + text + "'";
    return ok;
}

// Each call starts afresh and stops at the first error, keeping what it had read up to there. When
// an option is repeated, the last value wins. --help does not end the loop, so a mistake elsewhere
// on the line still fails and ParseOrExit returns 2 without the help.
bool Options::Parse(const std::vector<std::string>& args, std::string& error) {
    given_.clear();
    helpAsked_ = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            helpAsked_ = true;
            continue;
        }
        auto spec = std::find_if(specs_.begin(), specs_.end(), [&](const Spec& s) { return s.name == a; });
        if (spec == specs_.end()) {
            error = "unknown option '" + a + "'";
            return false;
        }
        // A following option is never taken as a value: "--data-dir --seed 3" would
        // otherwise make a folder named "--seed".
        bool hasValue = i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0;
        // A word with a single dash does count as a value, so "--seconds -5" reaches Check and is
        // refused with the range in the message.
        if (spec->kind == Kind::Flag) {
            given_[a] = "";
            continue;
        }
        if (spec->kind == Kind::OptionalText) {
            // Without a value an empty text is stored, which still makes Given true.
            given_[a] = hasValue ? args[++i] : "";
            continue;
        }
        if (!hasValue) {
            error = a + ": expected " + Expectation(*spec) + ", got " +
                    (i + 1 < args.size() ? "the option " + args[i + 1] : std::string("nothing"));
            return false;
        }
        if (!Check(*spec, args[i + 1], error)) return false;
        // The extra step of `i` passes over the value, which would otherwise be looked up as an
        // option.
        given_[a] = args[++i];
    }
    return true;
}

std::optional<int> Options::ParseOrExit(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Parse(args, error)) return Fail(err, error);
    if (helpAsked_) {
        out << Help();
        return 0;
    }
    return std::nullopt;
}

int Options::Fail(std::ostream& err, const std::string& error) {
    err << error << "\n(--help lists the options)\n";
    return 2;
}

std::string Options::Help() const {
    auto left = [](const Spec& s) {
        std::string text = s.name;
        if (s.kind == Kind::OptionalText)
            text += " [" + s.valueName + "]";
        else if (!s.valueName.empty())
            text += " " + s.valueName;
        return text;
    };
    size_t width = 0;
    for (const Spec& s : specs_)
        width = std::max(width, left(s).size());
    // The cap stops one long option from pushing every help text to the right; options longer than
    // this get their help on the next line.
    width = std::min<size_t>(width, 26);
    std::string text = usage_ + "\n\n";
    for (const Spec& s : specs_) {
        std::string l = left(s);
        text += "  " + l;
        if (l.size() > width) text += "\n  ";
        // With a width of 26, "--seed N" takes 8 characters and gets 18 + 2 spaces, so its help
        // starts after 30 columns. A longer option gets a new line with 2 + 26 + 2 spaces and
        // lines up the same.
        text += std::string(width - (l.size() > width ? 0 : l.size()) + 2, ' ') + s.help;
        if (s.kind == Kind::Choice) text += ": " + Expectation(s);
        if (!s.defaultText.empty()) text += " (default " + s.defaultText + ")";
        text += "\n";
    }
    // "--help, -h" is 10 characters long; the comparison keeps the unsigned subtraction from
    // wrapping when the table is narrower.
    text += "  " + std::string("--help, -h") + std::string(width > 10 ? width - 10 + 2 : 2, ' ') +
            "this text, on standard output\n";
    if (!notes_.empty()) text += "\n" + notes_;
    if (!text.empty() && text.back() != '\n') text += "\n";
    return text;
}

// The reference points into specs_, so a later declaration may invalidate it.
const Options::Spec& Options::Find(const std::string& name) const {
    for (const Spec& s : specs_)
        if (s.name == name) return s;
    throw std::logic_error("no option " + name);
}

bool Options::Given(const std::string& name) const {
    // Called for its throw alone: a misspelled name fails loudly instead of looking like an option
    // not given.
    Find(name);
    return given_.count(name) > 0;
}

// The reference lasts only until the next Parse or declaration, so callers that keep the text copy
// it.
const std::string& Options::TextOf(const std::string& name) const {
    const Spec& spec = Find(name);
    auto it = given_.find(name);
    return it != given_.end() ? it->second : spec.defaultText;
}

uint64_t Options::WholeOf(const std::string& name) const {
    uint64_t v = 0;
    // The kind is checked too, so digits held by a Text option are not taken for a number. An
    // option neither given nor defaulted has empty text, which ReadWhole refuses.
    if (Find(name).kind != Kind::Whole || !ReadWhole(TextOf(name), v))
        throw std::logic_error(name + " has no whole number");
    return v;
}

double Options::RealOf(const std::string& name) const {
    double v = 0;
    if (Find(name).kind != Kind::Real || !ReadReal(TextOf(name), v)) throw std::logic_error(name + " has no number");
    return v;
}

std::pair<int, int> Options::SizeOf(const std::string& name) const {
    const Spec& spec = Find(name);
    std::pair<int, int> v;
    if (spec.kind != Kind::Size || !ReadSize(TextOf(name), static_cast<int>(spec.low), static_cast<int>(spec.high), v))
        throw std::logic_error(name + " has no size");
    return v;
}

}  // namespace stackstead
