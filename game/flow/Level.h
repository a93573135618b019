#pragma once
// The loadable scenes; a value's name is its scene's name.

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class Level { Main = 0 };

const char* LevelName(Level level);
// The Level named `name`, if there is one.
std::optional<Level> LevelFromName(std::string_view name);

}  // namespace game
