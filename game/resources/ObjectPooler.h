#pragma once
// ObjectPooler: a fixed set of copies per kind of short-lived object (arrows,
// collected markers, coin and gem icons), made once at first activation and handed
// out again and again in strict rotation. A user returns a copy by deactivating it.
//
// Invariant: every copy stays in its queue for the whole run, in use or not; the
// pool never grows. It shrinks only when a user destroys a copy. Copies live under
// the pool's own object, which survives scene loads; a user that moves one under
// a scene object (a marker on the screen canvas) hands it back with Return, which
// puts it under the pool again, so that a later load of that scene object's scene
// cannot take the copy with it.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "game/core/Singleton.h"

namespace game {

class ObjectPooler : public Singleton<ObjectPooler> {
public:
    struct Pool {
        static void Describe(eng::ClassBuilder<Pool>& c);
        int32_t index = 0;
        eng::TemplateRef objectTemplate;
        int32_t size = 0;
    };

    static void Describe(eng::ClassBuilder<ObjectPooler>& c);

    std::vector<Pool> pools;
    std::map<int32_t, std::deque<eng::Ref<eng::GameObject>>> poolDictionary;

    // The next copy of pool `index`, activated and placed; nullptr when there is
    // none. An index the scene's pool does not list is warned about once per
    // caller class, naming the caller.
    eng::GameObject* SpawnFromPool(int32_t index, eng::Vec3 position, eng::Quat rotation, const eng::Component& caller);

    // Deactivates a copy and puts it back under the pool's object, keeping its
    // world pose. Objects that are not copies of this pool are only deactivated.
    void Return(eng::GameObject& copy);

    // Copies of pool `index` that still exist.
    int LiveCount(int32_t index) const;

protected:
    void Start() override;

private:
    bool IsCopy(const eng::GameObject& go) const;
    bool built_ = false;
};

}  // namespace game
