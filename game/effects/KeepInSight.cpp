#include "game/effects/KeepInSight.h"

#include <algorithm>
#include <cstring>

#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {

namespace {
// The sight lines' box on the ground is about 13 by 15 units (the camera's offset):
// at 8 units a look walks a handful of cells; smaller ones cost more in cells
// walked than they save in models turned away (counted on the walk scenario).
constexpr float kCell = 8;
// Room round the marked models for those that move a little (a crown's shake, a
// building's pop): beyond it they land in the edge cells, which still holds them.
constexpr float kAreaMargin = 8;
}  // namespace

KeepInSight::~KeepInSight() {
    for (Mark& m : marks_)
        if (FadeWhenHiding* f = m.ref.get(); f && f->watcher() == this) f->Watch(nullptr, 0);
}

void KeepInSight::Start() {
    for (FadeWhenHiding* m : world().FindObjectsOfType<FadeWhenHiding>(true)) {
        const auto id = static_cast<uint32_t>(marks_.size());
        marks_.push_back({eng::Ref<FadeWhenHiding>(m)});
        m->Watch(this, id);
        // Not yet awake, it has no renderer: its waking tells.
        if (const eng::ModelRenderer* r = m->renderer(); r && r->fade != 1) fading_.push_back(id);
    }
}

void KeepInSight::MarkChanged(uint32_t key) {
    if (key >= marks_.size() || marks_[key].changed) return;
    marks_[key].changed = true;
    changed_.push_back(key);
}

void KeepInSight::Place(uint32_t id) {
    const FadeWhenHiding* m = marks_[id].ref.get();
    SightGrid::Sphere s;
    if (m && m->SphereFor(sightRadius, s.centre, s.reach))
        grid_.Place(id, s);
    else
        grid_.Remove(id);
    // A model woken with its fade down is brought back even far from the lines.
    if (const eng::ModelRenderer* r = m ? m->renderer() : nullptr; r && r->fade != 1) fading_.push_back(id);
}

void KeepInSight::PlaceAll() {
    eng::Vec2 lo{0, 0}, hi{0, 0};
    bool any = false;
    for (const Mark& mark : marks_)
        if (const FadeWhenHiding* m = mark.ref.get()) {
            const eng::Vec3 p = m->transform().position();
            const eng::Vec2 at{p.x, p.z};
            lo = any ? eng::Vec2{std::min(lo.x, at.x), std::min(lo.y, at.y)} : at;
            hi = any ? eng::Vec2{std::max(hi.x, at.x), std::max(hi.y, at.y)} : at;
            any = true;
        }
    grid_.Cover(lo - eng::Vec2{kAreaMargin, kAreaMargin}, hi + eng::Vec2{kAreaMargin, kAreaMargin}, kCell);
    for (Mark& mark : marks_)
        mark.changed = false;
    changed_.clear();
    for (uint32_t id = 0; id < marks_.size(); ++id)
        Place(id);
    placedRadius_ = sightRadius;
}

void KeepInSight::LateUpdate() {
    eng::Camera* camera = camera_.get();
    if (!camera) {
        camera = eng::Camera::main(world());
        camera_ = camera;
        if (!camera) return;
    }
    // Every sphere is taken for the radius: a new radius takes them all again.
    bool gridMoved = !changed_.empty();
    if (!(placedRadius_ == sightRadius)) {
        PlaceAll();
        gridMoved = true;
    }
    for (size_t i = 0; i < changed_.size(); ++i) {
        marks_[changed_[i]].changed = false;
        Place(changed_[i]);
    }
    changed_.clear();

    const eng::Vec3 eye = camera->transform().position(), at = transform().position();
    const eng::Vec3 low = at + eng::Vec3{0, lowSight, 0}, high = at + eng::Vec3{0, highSight, 0};
    const float step = fadeSpeed * time().unscaledDeltaTime;
    const uint32_t look = ++look_;
    const auto fadeTowards = [&](uint32_t id, bool near) {
        Mark& mark = marks_[id];
        if (mark.seen == look) return;
        mark.seen = look;
        const FadeWhenHiding* m = mark.ref.get();
        eng::ModelRenderer* r = m ? m->renderer() : nullptr;
        if (!r) return;
        const bool hides = near && r->isVisible() && m->CrossesEither(eye, low, high, sightRadius);
        const float goal = hides ? eng::Clamp01(fadedAlpha) : 1.0f;
        r->fade = r->fade < goal ? std::min(goal, r->fade + step) : std::max(goal, r->fade - step);
        if (r->fade != 1) stillFading_.push_back(id);
    };
    // The box round the eye and both sight heads, grown by a sphere's reach, is
    // CrossesEither's own first test: what it turns away cannot hide the character.
    // While neither the lines nor a sphere moved (a character standing still), the
    // models that passed it last frame are the ones that pass it now.
    const Lines lines{eye, low, high};
    if (gridMoved || std::memcmp(&lines, &nearLines_, sizeof lines) != 0) {
        nearLines_ = lines;
        near_.clear();
        const eng::Vec3 lo = eng::Vec3::Min(eye, eng::Vec3::Min(low, high));
        const eng::Vec3 hi = eng::Vec3::Max(eye, eng::Vec3::Max(low, high));
        grid_.Visit({lo.x, lo.z}, {hi.x, hi.z}, [&](uint32_t id, const SightGrid::Sphere& s) {
            const eng::Vec3 c = s.centre;
            if (c.x < lo.x - s.reach || c.y < lo.y - s.reach || c.z < lo.z - s.reach || c.x > hi.x + s.reach ||
                c.y > hi.y + s.reach || c.z > hi.z + s.reach)
                return;
            near_.push_back(id);
        });
    }
    for (uint32_t id : near_)
        fadeTowards(id, true);
    // The rest can only be coming back.
    for (uint32_t id : fading_)
        fadeTowards(id, false);
    fading_.swap(stillFading_);
    stillFading_.clear();
}

void KeepInSight::Describe(eng::ClassBuilder<KeepInSight>& c) {
    ENG_FIELDS(c, fadedAlpha, fadeSpeed, sightRadius, lowSight, highSight);
}

}  // namespace game
