#include "app/common/StateHash.h"

#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/Tool.h"
#include "game/defence/EnemySpawner.h"
#include "game/economy/Property.h"
#include "game/resources/Inventory.h"

namespace stackstead {

namespace {
// 64-bit FNV-1a over little-endian words: the same bytes on every platform the
// game runs on.
class Fnv1a {
public:
    void Byte(uint8_t b) {
        hash_ ^= b;
        hash_ *= 0x100000001b3ull;
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Byte(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U64(uint64_t v) {
        U32(static_cast<uint32_t>(v));
        U32(static_cast<uint32_t>(v >> 32));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    // memcpy, not std::bit_cast: the web toolchain's library has none.
    void F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U64(bits);
    }
    void Vec(eng::Vec3 v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // Length first, so that "ab"+"c" and "a"+"bc" differ.
    void Text(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        for (char c : s)
            Byte(static_cast<uint8_t>(c));
    }
    uint64_t value() const { return hash_; }

private:
    uint64_t hash_ = 0xcbf29ce484222325ull;
};
}  // namespace

uint64_t HashGameState(const eng::World& world) {
    Fnv1a h;
    h.F64(world.time.timeExact);
    h.F64(world.time.unscaledTimeExact);
    h.F32(world.time.timeScale);
    h.I32(world.time.frameCount);
    // The generator's next draw, from a copy: a diverging number of draws shows
    // before it moves anything.
    eng::Random next = world.random;
    h.U32(next.NextU32());
    // Objects by their place in the hierarchy; their count separates a missing
    // object from a moved one.
    uint32_t objects = 0;
    world.VisitObjects([&](eng::GameObject& go) {
        ++objects;
        h.Text(go.name);
        h.Byte(go.activeSelf() ? 1 : 0);
        const eng::Transform& t = go.transform;
        h.Vec(t.localPosition());
        const eng::Quat q = t.localRotation();
        h.F32(q.x);
        h.F32(q.y);
        h.F32(q.z);
        h.F32(q.w);
        h.Vec(t.localScale());
        return true;
    });
    h.U32(objects);
    for (const game::Inventory* inv : world.FindObjectsOfType<game::Inventory>(true)) {
        for (const game::Inventory::ResourceRow& row : inv->resources)
            h.I32(row.count);
    }
    for (const game::Property* p : world.FindObjectsOfType<game::Property>(true))
        h.I32(p->level);
    for (const game::Tool* tool : world.FindObjectsOfType<game::Tool>(true))
        h.I32(tool->Level());
    for (const game::EnemySpawner* s : world.FindObjectsOfType<game::EnemySpawner>(true))
        h.I32(s->CurrentWaveCount());
    return h.value();
}

}  // namespace stackstead
