#pragma once
// JSON that comes from outside the program (scene files, templates, saves, settings,
// console lines) is parsed here and nowhere else. Every failure, whether broken
// syntax, a number past the double range or nesting too deep, comes back as a
// message and never as an exception, because an uncaught one aborts the program
// and a bad file must not stop every start. Nesting is capped before parsing, since
// the code that walks a value afterwards recurses once per level.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace eng {

inline constexpr int kMaxJsonDepth = 256;

// Called for every parse event, as nlohmann's parser callback; returning a
// non-empty string stops the parse with that message.
template <class J>
using JsonWatch = std::function<std::string(int depth, typename J::parse_event_t event, J& parsed)>;

// On failure returns false and sets `error` to "line L: what went wrong" (the
// caller adds the file's name); `out` is then left empty.
template <class J>
bool ParseJsonText(std::string_view text, J& out, std::string& error, int maxDepth = kMaxJsonDepth,
                   const JsonWatch<J>& watch = {});

// The 1-based line of a byte offset.
int LineOfOffset(std::string_view text, size_t offset);

// The canonical text of a scene or template file, so that a reviewer sees one line
// change where one value changed and the files stay short enough to read:
// - two spaces of indent a level, one object member or array item a line, keys in
//   the order they already have (nothing is sorted: authors group fields on purpose);
// - an array whose items are all scalars (a vector, a colour, a list of names) on
//   one line, `[0, 0.5, 0]`, and an object of at most two scalar members (a
//   reference: path and component) as `{"path": "A/B", "component": "Chest"}`,
//   each only where the line stays within kJsonLineWidth columns;
// - `[]` and `{}` when empty; numbers as the parser read them (an integer stays an
//   integer, 1.0 stays a float, a float in its shortest text that reads back the
//   same); strings in UTF-8 with only the escapes JSON needs; a newline at the end.
// Parsing the text gives back `value` exactly, so rewriting a file never changes
// what it loads.
inline constexpr int kJsonLineWidth = 100;
std::string WriteJsonText(const nlohmann::ordered_json& value);

extern template bool ParseJsonText<nlohmann::json>(std::string_view, nlohmann::json&, std::string&, int,
                                                   const JsonWatch<nlohmann::json>&);
extern template bool ParseJsonText<nlohmann::ordered_json>(std::string_view, nlohmann::ordered_json&, std::string&, int,
                                                           const JsonWatch<nlohmann::ordered_json>&);

}  // namespace eng
