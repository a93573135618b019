#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// The first button on the graphic's object or above it within its canvas; a button
// that is not interactable still stops the search (it covers what is under it).
Button* ButtonOf(Graphic* g) {
    if (!g) return nullptr;
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        if (Button* b = t->gameObject().GetComponent<Button>()) return b->IsInteractable() ? b : nullptr;
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && Canvas::RootCanvasOf(t->gameObject()) == c) break;
    }
    return nullptr;
}

void CollectGraphics(Transform& node, std::vector<Graphic*>& out) {
    GameObject& go = node.gameObject();
    if (!go.activeInHierarchy()) return;
    if (Canvas* c = go.GetComponent<Canvas>(); c && !c->enabled()) return;
    for (Graphic* g : go.GetComponents<Graphic>())
        if (g->enabled() && g->raycastTarget && g->rectTransform()) out.push_back(g);
    for (Transform* child : node.children())
        CollectGraphics(*child, out);
}

}  // namespace

EventSystem* EventSystem::current(World& world) { return world.FindObjectOfType<EventSystem>(); }

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* go = selected_.get();
    return go && go->activeInHierarchy() && !go->isDestroyed() ? go : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) { selected_ = object; }

void EventSystem::DrawOrder(Vec2 screen, std::vector<Graphic*>& screenSpace, std::vector<Graphic*>& worldSpace) const {
    std::vector<Canvas*> roots;
    for (Canvas* c : world().FindObjectsOfType<Canvas>())
        if (c->enabled() && Canvas::RootCanvasOf(c->gameObject()) == c) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* c : roots) {
        c->UpdateLayout(screen);
        CollectGraphics(c->transform(), c->isWorldSpace() ? worldSpace : screenSpace);
    }
}

std::vector<Graphic*> EventSystem::Hits(Vec2 point, Vec2 screen, bool all) const {
    std::vector<Graphic*> screenSpace, worldSpace, hits;
    DrawOrder(screen, screenSpace, worldSpace);
    for (auto it = screenSpace.rbegin(); it != screenSpace.rend(); ++it)
        if ((*it)->rectTransform()->ContainsNoLayout(point, screen)) {
            hits.push_back(*it);
            if (!all) return hits;
        }
    Camera* camera = worldSpace.empty() ? nullptr : Camera::main(world());
    if (!camera) return hits;
    ScreenRay ray = camera->ScreenPointToRay(point, screen);
    std::vector<std::pair<float, Graphic*>> met;
    for (auto it = worldSpace.rbegin(); it != worldSpace.rend(); ++it)
        if (float d = 0; (*it)->rectTransform()->RaycastNoLayout(ray.origin, ray.direction, screen, d))
            met.push_back({d, *it});
    // Stable: among equal distances the later drawn (met first) stays on top.
    std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& m : met) {
        hits.push_back(m.second);
        if (!all) break;
    }
    return hits;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 point, Vec2 screen) const { return Hits(point, screen, true); }

Graphic* EventSystem::Raycast(Vec2 point, Vec2 screen) const {
    std::vector<Graphic*> hits = Hits(point, screen, false);
    return hits.empty() ? nullptr : hits.front();
}

Button* EventSystem::ButtonAt(Vec2 point, Vec2 screen) const { return ButtonOf(Raycast(point, screen)); }

EventSystem::Finger* EventSystem::FindFinger(int id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

const EventSystem::Finger* EventSystem::FindFinger(int id) const {
    return const_cast<EventSystem*>(this)->FindFinger(id);
}

bool EventSystem::IsPointerOverUI(int fingerId) const {
    const Finger* f = FindFinger(fingerId);
    return f && f->overUi;
}

bool EventSystem::IsTouchTaken(int fingerId) const {
    const Finger* f = FindFinger(fingerId);
    return f && f->taken;
}

Button* EventSystem::PressedButton(int fingerId) const {
    const Finger* f = FindFinger(fingerId);
    return f && !f->finished ? f->pressed.get() : nullptr;
}

void EventSystem::Process(const std::vector<Touch>& touches) {
    if (!isActiveAndEnabled() || current(world()) != this) return;
    std::erase_if(fingers_, [&](const Finger& f) {
        return f.finished ||
               std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f.id; });
    });
    Vec2 screen = InputSystem::Of(world()).screenSize();
    // Clicks run after the loop: a click handler may change the interface or this
    // system's fingers.
    std::vector<Ref<Button>> clicks;
    for (const Touch& t : touches) {
        Finger* f = FindFinger(t.fingerId);
        if (!f || t.phase == TouchPhase::Began) {
            if (!f) {
                fingers_.push_back({});
                f = &fingers_.back();
            }
            *f = Finger{};
            f->id = t.fingerId;
        }
        Graphic* hit = Raycast(t.position, screen);
        f->overUi = hit != nullptr;
        Button* under = ButtonOf(hit);
        switch (t.phase) {
            case TouchPhase::Began:
                if (under) {
                    f->pressed = under;
                    f->taken = true;
                    f->over = true;
                    selected_ = &under->gameObject();
                } else {
                    selected_ = nullptr;
                }
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                f->over = f->pressed && under == f->pressed.get();
                break;
            case TouchPhase::Ended:
                f->over = f->pressed && under == f->pressed.get();
                f->finished = true;
                if (f->over) clicks.push_back(f->pressed);
                break;
            case TouchPhase::Canceled:
                f->finished = true;
                break;
        }
    }
    for (const Ref<Button>& b : clicks)
        if (b) b->Click();
}

void EventSystem::OnEnable() {
    processorId_ = InputSystem::Of(world()).AddTouchProcessor([this](const std::vector<Touch>& t) { Process(t); });
}

void EventSystem::OnDisable() {
    InputSystem::Of(world()).RemoveTouchProcessor(processorId_);
    processorId_ = 0;
    fingers_.clear();
}

}  // namespace eng
