#include "game/economy/PanelDeclutter.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/core/MissWarnings.h"
#include "game/core/SceneNames.h"
#include "game/core/UIGrid.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUIGrid.h"

namespace game {

namespace {
constexpr float kLiftMargin = 8;  // pixels between the character's head and a lifted panel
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

void PanelDeclutter::Collect() {
    seenHierarchy_ = world().hierarchyVersion();
    panels_.clear();
    builders_.clear();
    for (Builder* builder : world().FindObjectsOfType<Builder>(true))
        builders_.emplace_back(builder);
    for (eng::Transform* child : transform().children()) {
        UIGrid* grid = child->gameObject().GetComponent<UIGrid>();
        if (!grid) continue;
        auto* rect = child->gameObject().GetComponent<eng::RectTransform>();
        bool guarded = std::any_of(keepClear.begin(), keepClear.end(),
                                   [&](const eng::Ref<eng::RectTransform>& k) { return k.get() == rect; });
        if (guarded) continue;
        Panel panel{grid, GroupOf(child->gameObject()), {}};
        for (const eng::Ref<Builder>& b : builders_)
            if (b && b->Panel() == grid) panel.builder = b;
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
    if (world().hierarchyVersion() != seenHierarchy_) Collect();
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

    // A speech bubble or the flag's panel says something the construction panels
    // under it would only crowd: they give way to it.
    const size_t guardedOnScreen = guarded.size();
    for (const Panel& panel : panels_)
        if (!panel.builder && panel.grid && panel.grid->gameObject().activeInHierarchy() && panel.group &&
            panel.group->alpha > 0)
            if (auto* rect = panel.grid->gameObject().GetComponent<eng::RectTransform>())
                guarded.push_back(rect->GetScreenRect(screen));

    for (Panel& panel : panels_) {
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
        if (own && Overlap(r, body)) {
            // Up until its lower edge clears the head.
            float lift = body.y + body.height + kLiftMargin - r.y;
            rect->SetScreenPosition(rect->GetScreenPosition(screen) + eng::Vec2{0, lift}, screen);
            r.y += lift;
        } else if (deliveringAt && !own && Overlap(r, body)) {
            target = 0;
        }
        const size_t guards = builder ? guarded.size() : guardedOnScreen;
        for (size_t i = 0; i < guards; ++i)
            if (Overlap(r, guarded[i])) target = 0;
        Fade(*group, target);
    }
}

void PanelDeclutter::Describe(eng::ClassBuilder<PanelDeclutter>& c) {
    ENG_FIELDS(c, keepClear, coverScreens, player, nearDistance, characterHeight, fadeSeconds);
}

}  // namespace game
