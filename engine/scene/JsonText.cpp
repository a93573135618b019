#include "engine/scene/JsonText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace {

// Carries a watch's message out through nlohmann's parser. It does not derive from std::exception,
// so the handlers for parser errors cannot take it and reword it.
struct WatchStop {
    std::string message;
};

// The first character outside strings at which `stop(i)` holds, or npos. `stop`
// may move `i` on past what it has read (a whole number, say); the place
// returned is where it was called.
template <class Stop>
size_t FirstOutsideStrings(std::string_view text, Stop stop) {
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (ch == '\\')
                escaped = true;
            else if (ch == '"')
                inString = false;
        } else if (ch == '"') {
            inString = true;
        } else {
            const size_t at = i;
            if (stop(i)) return at;
        }
    }
    return std::string_view::npos;
}

// The first place where brackets nest deeper than `maxDepth`, outside strings, or
// npos. A linear scan, so that a hostile file never reaches a recursive walk.
size_t TooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    return FirstOutsideStrings(text, [&](size_t& i) {
        const char ch = text[i];
        if (ch == '[' || ch == '{') return ++depth > maxDepth;
        if (ch == ']' || ch == '}') depth = std::max(0, depth - 1);
        return false;
    });
}

// Where the first number past the double range starts, outside strings, or npos.
// The parser reports such a number ("number overflow parsing '1e309'") with no
// place in the text; a person fixing the file needs the line.
size_t HugeNumberAt(std::string_view text) {
    return FirstOutsideStrings(text, [&](size_t& i) {
        const char ch = text[i];
        if (ch != '-' && (ch < '0' || ch > '9')) return false;
        size_t end = i;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                     text[end] == '+' || text[end] == '.' || text[end] == 'e' || text[end] == 'E'))
            ++end;
        const std::string number(text.substr(i, end - i));
        if (std::isinf(std::strtod(number.c_str(), nullptr))) return true;
        i = end - 1;
        return false;
    });
}

std::string WithoutPrefix(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..." → "..."
    const size_t colon = what.find(": ");
    if (what.rfind("[json.exception.", 0) == 0) {
        const size_t bracket = what.find("] ");
        // The parser's own position is cut off here, because the caller puts its own line number
        // in front.
        if (colon != std::string::npos && what.find("parse error") != std::string::npos) return what.substr(colon + 2);
        if (bracket != std::string::npos) return what.substr(bracket + 2);
    }
    return what;
}

}  // namespace

int LineOfOffset(std::string_view text, size_t offset) {
    // An offset past the end counts as the end, so an error at the end of the text gets the last
    // line.
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

namespace {

bool IsScalar(const nlohmann::ordered_json& v) { return !v.is_structured(); }

std::string Scalar(const nlohmann::ordered_json& v) {
    return v.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// The one-line form of `v` if it may have one and fits after `column` columns;
// empty otherwise.
std::string OneLine(const nlohmann::ordered_json& v, size_t column) {
    constexpr size_t kMaxInlineMembers = 2;
    std::string line;
    if (v.is_array()) {
        if (!std::all_of(v.begin(), v.end(), IsScalar)) return {};
        line = "[";
        for (const auto& item : v)
            line += (line.size() > 1 ? ", " : "") + Scalar(item);
        line += "]";
    } else {
        if (v.size() > kMaxInlineMembers || !std::all_of(v.begin(), v.end(), IsScalar)) return {};
        line = "{";
        for (const auto& [key, member] : v.items())
            line += (line.size() > 1 ? ", " : "") + Scalar(nlohmann::ordered_json(key)) + ": " + Scalar(member);
        line += "}";
    }
    return column + line.size() <= static_cast<size_t>(kJsonLineWidth) ? line : std::string();
}

// `column` is where the value starts on its line (after the indent and any key),
// `indent` the indent of the line it starts on.
void Write(const nlohmann::ordered_json& v, size_t indent, size_t column, std::string& out) {
    if (!v.is_structured()) {
        out += Scalar(v);
        return;
    }
    if (v.empty()) {
        out += v.is_array() ? "[]" : "{}";
        return;
    }
    if (std::string line = OneLine(v, column); !line.empty()) {
        out += line;
        return;
    }
    const std::string inner(indent + 2, ' ');
    out += v.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (const auto& [key, member] : v.items()) {
        if (!first) out += ",\n";
        first = false;
        out += inner;
        size_t at = inner.size();
        if (v.is_object()) {
            const std::string name = Scalar(nlohmann::ordered_json(key)) + ": ";
            out += name;
            at += name.size();
        }
        Write(member, indent + 2, at, out);
    }
    out += "\n" + std::string(indent, ' ') + (v.is_array() ? "]" : "}");
}

}  // namespace

std::string WriteJsonText(const nlohmann::ordered_json& value) {
    std::string out;
    Write(value, 0, 0, out);
    out += "\n";
    return out;
}

template <class J>
bool ParseJsonText(std::string_view text, J& out, std::string& error, int maxDepth, const JsonWatch<J>& watch) {
    out = J();
    if (const size_t at = TooDeepAt(text, maxDepth); at != std::string_view::npos) {
        error = "line " + std::to_string(LineOfOffset(text, at)) + ": nested more than " + std::to_string(maxDepth) +
                " levels deep";
        return false;
    }
    try {
        if (watch) {
            out = J::parse(text, [&](int depth, typename J::parse_event_t event, J& parsed) {
                std::string stop = watch(depth, event, parsed);
                if (!stop.empty()) throw WatchStop{std::move(stop)};
                return true;
            });
        } else {
            out = J::parse(text);
        }
        return true;
    } catch (const WatchStop& stop) {
        error = stop.message;
    } catch (const typename J::parse_error& e) {
        // nlohmann counts the byte it stopped at from 1.
        const size_t byte = e.byte > 0 ? static_cast<size_t>(e.byte) - 1 : 0;
        error = "line " + std::to_string(LineOfOffset(text, byte)) + ": invalid JSON: " + WithoutPrefix(e.what());
    } catch (const typename J::exception& e) {
        // Such as a number too large for a double ("number overflow parsing '1e309'").
        error = "invalid JSON: " + WithoutPrefix(e.what());
        if (const size_t at = HugeNumberAt(text); at != std::string_view::npos)
            error = "line " + std::to_string(LineOfOffset(text, at)) + ": " + error;
    } catch (const std::exception& e) {
        error = std::string("invalid JSON: ") + e.what();
    }
    out = J();
    return false;
}

// The template body is in this file, so each JSON type in use needs an instantiation here and its
// extern declaration in the header.
template bool ParseJsonText<nlohmann::json>(std::string_view, nlohmann::json&, std::string&, int,
                                            const JsonWatch<nlohmann::json>&);
template bool ParseJsonText<nlohmann::ordered_json>(std::string_view, nlohmann::ordered_json&, std::string&, int,
                                                    const JsonWatch<nlohmann::ordered_json>&);

}  // namespace eng
