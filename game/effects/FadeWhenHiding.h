#pragma once
// A model that may stand between the camera and the character (a tree's crown):
// KeepInSight fades its renderer while it hides the character. Its box is the one
// around its model's parts, in the object's own space, taken once; the sphere in
// the world that bounds it is kept until the transform's version moves on, as
// most marked objects (crowns, houses, towers) never move. One watcher at a time
// hears when that sphere may have changed, so a look over many marked objects need
// not ask each whether it moved.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/ModelRenderer.h"
#include "engine/scene/Describe.h"

namespace game {

class FadeWhenHiding : public eng::Component, private eng::TransformWatcher {
public:
    static void Describe(eng::ClassBuilder<FadeWhenHiding>& c);

    // Told, with its key, when the world sphere may have changed since it was last
    // taken: the transform or a parent moved, or the model woke and took its box.
    class Watcher {
    public:
        virtual void MarkChanged(uint32_t key) = 0;

    protected:
        ~Watcher() = default;
    };
    ~FadeWhenHiding() override;

    // Null without a model renderer on the same object.
    eng::ModelRenderer* renderer() const { return renderer_.get(); }
    // Whether the segment from `from` to `to`, thickened by `radius`, crosses the
    // model as it stands now (a model scaled to nothing hides nothing).
    bool Crosses(eng::Vec3 from, eng::Vec3 to, float radius) const { return CrossesEither(from, to, to, radius); }
    // Either of the segments from `from` to `toA` and to `toB`: one look at the
    // world sphere for both, the exact box only for a segment that reaches it.
    bool CrossesEither(eng::Vec3 from, eng::Vec3 toA, eng::Vec3 toB, float radius) const;

    // One watcher at a time (nullptr: none). It must outlive the watch or end it.
    void Watch(Watcher* watcher, uint32_t key);
    Watcher* watcher() const { return watcher_; }
    // The world sphere that holds every point whose segments CrossesEither(...,
    // radius) could find crossing the model; false while nothing can (no model yet,
    // or scaled to nothing). Taking it arms the watcher for the next change.
    bool SphereFor(float radius, eng::Vec3& centre, float& reach) const;

protected:
    void Awake() override;

private:
    void WorldTransformChanged(uint32_t key) override;

    // The box grown by the margin of `radius`, bounded in the world, as the
    // transform stood at `version`.
    struct Bound {
        uint32_t version = 0;
        float radius = 0;
        bool valid = false;
        bool vanished = false;  // scaled to nothing
        float margin = 0, reach = 0;
        eng::Vec3 centre;
    };
    const Bound& BoundFor(float radius) const;

    eng::Ref<eng::ModelRenderer> renderer_;
    eng::Vec3 min_, max_;
    bool empty_ = true;
    mutable Bound bound_;
    Watcher* watcher_ = nullptr;
    uint32_t watchKey_ = 0;
};

}  // namespace game
