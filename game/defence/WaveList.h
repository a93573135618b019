#pragma once
// The spawner's wave list: a list of waves that a scene file may only hold when the
// wave cycle can run it. The endless phase draws among the last five waves, and a
// wave ends only through the deaths of its enemies, so a file is refused when it
// lists fewer than five waves, or a wave that spawns no enemy, or a group that
// would count enemies it cannot make (no template, or one without a PathFollow).

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/WaveData.h"

namespace game {

class WaveList : public std::vector<WaveData> {
public:
    using std::vector<WaveData>::vector;
    static constexpr size_t kEndlessChoice = 5;

    // The first reason the list cannot be played, or "" when it can.
    std::string Problem() const;
};

}  // namespace game

template <>
struct eng::Codec<game::WaveList> {
    using Base = std::vector<game::WaveData>;
    static Json Write(const game::WaveList& v, FieldContext& c) { return Codec<Base>::Write(v, c); }
    static bool Read(game::WaveList& v, const Json& j, FieldContext& c) {
        game::WaveList read;
        if (!Codec<Base>::Read(read, j, c)) return false;
        if (std::string problem = read.Problem(); !problem.empty()) return scene_detail::Fail(c, problem);
        v = std::move(read);
        return true;
    }
    static void Copy(game::WaveList& d, const game::WaveList& s, FieldContext& c) { Codec<Base>::Copy(d, s, c); }
};
