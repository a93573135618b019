/*
 * Maps each Level to its scene's name and back; an unknown name gives no Level.
 */
#include "game/flow/Level.h"

namespace game {

const char* LevelName(Level level) {
    switch (level) {
        case Level::Main:
            return "Main";
    }
    return "";
}

std::optional<Level> LevelFromName(std::string_view name) {
    if (name == "Main") return Level::Main;
    return std::nullopt;
}

}  // namespace game
