#pragma once
// Numbers as scripts and console lines write them: decimal only, the whole word.
// strtod alone also reads hexadecimal ("0x10" as 16 s), "inf" and "nan", and stops
// at a NUL inside a word ("5\0junk" read as 5), which a hand-written or fuzzed
// script must not slip past.

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace stackstead {

// [+-] digits [. digits] [(e|E) [+-] digits], with a digit before or after the
// point; true with `out` set to a finite value.
inline bool ParseDecimal(std::string_view word, double& out) {
    size_t i = 0;
    const auto digits = [&] {
        const size_t from = i;
        while (i < word.size() && std::isdigit(static_cast<unsigned char>(word[i])))
            ++i;
        return i - from;
    };
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < word.size() && word[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
        ++i;
        if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    if (i != word.size()) return false;
    const std::string text(word);
    const double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace stackstead
