#include "game/economy/PanelDeclutter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/UiRoster.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/core/UIGrid.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUIGrid.h"

namespace game {

namespace {
constexpr float kLiftMargin = 8;  // pixels between the character's head and a lifted panel

// Whether a rectangle lies wholly inside another, give or take half a pixel.
bool Inside(eng::Rect r, eng::Rect room) {
    constexpr float kSlack = 0.5f;
    return r.x >= room.x - kSlack && r.y >= room.y - kSlack && r.x + r.width <= room.x + room.width + kSlack &&
           r.y + r.height <= room.y + room.height + kSlack;
}
}  // namespace

bool PanelDeclutter::Overlap(eng::Rect a, eng::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

eng::CanvasGroup* PanelDeclutter::GroupOf(eng::GameObject& object) {
    if (auto* group = object.GetComponent<eng::CanvasGroup>()) return group;
    return object.AddComponent<eng::CanvasGroup>();
}

void PanelDeclutter::Start() {
    if (!player) player = FindTagged(*this, tags::kPlayer);
    canvasGroup_ = GroupOf(gameObject());
}

bool PanelDeclutter::PanelsChanged() const {
    const std::vector<eng::Transform*>& children = transform().children();
    if (!collected_ || children.size() != seenChildren_.size()) return true;
    for (size_t i = 0; i < children.size(); ++i)
        if (seenChildren_[i].get() != &children[i]->gameObject()) return true;
    return false;
}

void PanelDeclutter::Collect() {
    collected_ = true;
    seenChildren_.clear();
    for (eng::Transform* child : transform().children())
        seenChildren_.emplace_back(&child->gameObject());
    panels_.clear();
    // A builder stays listed once its panel has gone (its last level built): the
    // character may still stand in its zone.
    std::erase_if(builders_, [](const eng::Ref<Builder>& b) { return !b; });
    for (eng::Transform* child : transform().children()) {
        UIGrid* grid = child->gameObject().GetComponent<UIGrid>();
        if (!grid) continue;
        auto* rect = child->gameObject().GetComponent<eng::RectTransform>();
        bool guarded = std::any_of(keepClear.begin(), keepClear.end(),
                                   [&](const eng::Ref<eng::RectTransform>& k) { return k.get() == rect; });
        if (guarded) continue;
        Panel panel{grid, GroupOf(child->gameObject()), {}};
        if (const auto* construction = child->gameObject().GetComponent<BuilderUIGrid>())
            if (Builder* b = construction->builder.get(); b && b->Panel() == grid) {
                panel.builder = b;
                if (std::find(builders_.begin(), builders_.end(), b) == builders_.end()) builders_.emplace_back(b);
            }
        panels_.push_back(panel);
    }
}

eng::Rect PanelDeclutter::CharacterRect(eng::Vec2 screen) const {
    const eng::GameObject* p = player.get();
    const eng::Camera* camera = eng::Camera::main(world());
    if (!p || !camera) return {};
    eng::Vec3 feet = camera->WorldToScreenPoint(p->transform.position(), screen);
    eng::Vec3 head = camera->WorldToScreenPoint(p->transform.position() + eng::Vec3::Up() * characterHeight, screen);
    float height = std::max(1.0f, head.y - feet.y), width = height * 0.7f;
    return {std::min(feet.x, head.x) - width * 0.5f, feet.y, std::fabs(head.x - feet.x) + width, height};
}

void PanelDeclutter::Fade(eng::CanvasGroup& group, float target) const {
    float step = fadeSeconds > 0 ? world().time.unscaledDeltaTime / fadeSeconds : 1.0f;
    group.alpha = group.alpha < target ? std::min(target, group.alpha + step) : std::max(target, group.alpha - step);
}

void PanelDeclutter::LateUpdate() {
    if (PanelsChanged()) Collect();
    const eng::Vec2 screen = eng::InputSystem::Of(world()).screenSize();

    bool covered = std::any_of(coverScreens.begin(), coverScreens.end(),
                               [](const eng::Ref<eng::GameObject>& s) { return s && s->activeInHierarchy(); });
    if (eng::CanvasGroup* group = canvasGroup_.get()) Fade(*group, covered ? 0.0f : 1.0f);

    std::vector<eng::Rect> guarded;
    for (const eng::Ref<eng::RectTransform>& k : keepClear)
        if (eng::RectTransform* rect = k.get(); rect && rect->gameObject().activeInHierarchy()) {
            eng::Rect r = rect->GetScreenRect(screen);
            if (r.width > 0 && r.height > 0) guarded.push_back(r);
        }

    const eng::GameObject* character = player.get();
    const Builder* deliveringAt = nullptr;
    for (const eng::Ref<Builder>& b : builders_)
        if (b && b->PlayerInside()) deliveringAt = b.get();
    const eng::Rect body = deliveringAt ? CharacterRect(screen) : eng::Rect{};

    // The speech bubbles and the flag's panel first: a few words next to their
    // speaker, moved clear of the screen's elements rather than hidden. They say
    // something the construction panels under them would only crowd, so those
    // give way to them after.
    const eng::Rect safe = eng::UiRoster::Of(world()).safeArea().SafeRect(screen);
    const size_t guardedOnScreen = guarded.size();
    for (int pass = 0; pass < 2; ++pass)
        for (Panel& panel : panels_) {
            const bool construction = panel.builder.get() != nullptr;
            if (construction != (pass == 1)) continue;
            UIGrid* grid = panel.grid.get();
            eng::CanvasGroup* group = panel.group.get();
            if (!grid || !group || !grid->gameObject().activeInHierarchy()) continue;
            auto* rect = grid->gameObject().GetComponent<eng::RectTransform>();
            if (!rect) continue;
            float target = 1;
            const Builder* builder = panel.builder.get();
            bool own = builder && builder == deliveringAt;
            if (builder && !own && character &&
                (builder->transform().position() - character->transform.position()).Length() > nearDistance)
                target = 0;
            eng::Rect r = rect->GetScreenRect(screen);
            eng::Vec2 move{};
            if (own && Overlap(r, body)) {
                // Up until its lower edge clears the head.
                move.y = body.y + body.height + kLiftMargin - r.y;
            } else if (deliveringAt && !own && Overlap(r, body)) {
                target = 0;
            } else if (!construction && !ClearPlace(r, {guarded.data(), guardedOnScreen}, safe, screen, move)) {
                target = 0;
            }
            // Cut by the screen's edge, "22 / 18 / 5" reads as another cost. It fades
            // rather than moves: its place tells which plot it prices, and the camera
            // brings it in as the character walks that way.
            if (construction && !own && !Inside(r, safe)) target = 0;
            if (move.x != 0 || move.y != 0) {
                rect->SetScreenPosition(rect->GetScreenPosition(screen) + move, screen);
                r.x += move.x;
                r.y += move.y;
            }
            const size_t guards = construction ? guarded.size() : guardedOnScreen;
            for (size_t i = 0; i < guards; ++i)
                if (Overlap(r, guarded[i])) target = 0;
            Fade(*group, target);
            if (!construction && group->alpha > 0) guarded.push_back(r);
        }
}

bool PanelDeclutter::ClearPlace(eng::Rect r, std::span<const eng::Rect> guards, eng::Rect safe, eng::Vec2 screen,
                                eng::Vec2& move) {
    move = {};
    auto clear = [&](eng::Rect p) {
        return std::none_of(guards.begin(), guards.end(), [&](const eng::Rect& g) { return Overlap(p, g); });
    };
    if (clear(r)) return true;
    // The nearest place beside one of the elements it meets: to either side of it,
    // above or below, wholly inside the safe area and clear of every element, and
    // not farther than a quarter of the screen from where its speaker puts it.
    const float margin = 0.01f * std::min(screen.x, screen.y);
    const float reach = 0.25f * std::min(screen.x, screen.y);
    bool found = false;
    float best = 0;
    for (const eng::Rect& g : guards) {
        if (!Overlap(r, g)) continue;
        const eng::Vec2 tries[] = {{g.x + g.width + margin - r.x, 0},
                                   {g.x - margin - (r.x + r.width), 0},
                                   {0, g.y + g.height + margin - r.y},
                                   {0, g.y - margin - (r.y + r.height)}};
        for (eng::Vec2 t : tries) {
            const eng::Rect p{r.x + t.x, r.y + t.y, r.width, r.height};
            const float length = std::fabs(t.x) + std::fabs(t.y);
            if (length > reach || p.x < safe.x || p.y < safe.y || p.x + p.width > safe.x + safe.width ||
                p.y + p.height > safe.y + safe.height || !clear(p) || (found && length >= best))
                continue;
            found = true;
            best = length;
            move = t;
        }
    }
    return found;
}

void PanelDeclutter::Describe(eng::ClassBuilder<PanelDeclutter>& c) {
    ENG_FIELDS(c, keepClear, coverScreens, player, nearDistance, characterHeight, fadeSeconds);
}

}  // namespace game
