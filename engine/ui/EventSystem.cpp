/*
 * Turns touches into button presses, clicks and refusals, and answers what lies under a screen
 * point. Process receives the touches from the InputSystem while the component is enabled, finds
 * the topmost target under each finger through Top, and keeps one Finger record per finger id
 * between calls; IsPointerOverUI, IsTouchTaken and PressedButton read those records. The targets
 * come from the world's UiRoster, which is prepared for the screen size before its lists are read.
 */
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

// The button the hit takes touches for, if it is interactable.
Button* ButtonOf(const UiRoster::Target* hit) {
    return hit && hit->button && hit->button->IsInteractable() ? hit->button : nullptr;
}

bool Touchable(const UiRoster::Target& t) { return t.graphic->raycastTarget; }

// The button the hit belongs to while it is shown but cannot be pressed.
Button* RefusingButtonOf(const UiRoster::Target* hit) {
    return hit && hit->button && !hit->button->interactable && hit->button->isActiveAndEnabled() ? hit->button
                                                                                                 : nullptr;
}

}  // namespace

EventSystem* EventSystem::current(World& world) { return UiRoster::Of(world).currentEventSystem(); }

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* go = selected_.get();
    return go && go->activeInHierarchy() && !go->isDestroyed() ? go : nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) { selected_ = object; }

// Walks both lists from the back, since what is drawn last lies on top. Screen-space hits go in
// before world-space ones; with `all` false the first hit ends the search.
void EventSystem::Hits(Vec2 point, Vec2 screen, bool all, std::vector<UiRoster::Target*>& hits) const {
    UiRoster& roster = UiRoster::Of(world());
    roster.Prepare(screen);
    auto& screenSpace = roster.screenTargets();
    for (auto it = screenSpace.rbegin(); it != screenSpace.rend(); ++it)
        if (Touchable(*it) && UiRoster::Contains(*it, point)) {
            hits.push_back(&*it);
            if (!all) return;
        }
    auto& worldSpace = roster.worldTargets();
    Camera* camera = worldSpace.empty() ? nullptr : Camera::main(world());
    if (!camera) return;
    ScreenRay ray = camera->ScreenPointToRay(point, screen);
    std::vector<std::pair<float, UiRoster::Target*>> met;
    for (auto it = worldSpace.rbegin(); it != worldSpace.rend(); ++it)
        if (float d = 0; Touchable(*it) && UiRoster::Raycast(*it, ray.origin, ray.direction, d))
            met.push_back({d, &*it});
    // Stable: among equal distances the later drawn (met first) stays on top.
    std::stable_sort(met.begin(), met.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& m : met) {
        hits.push_back(m.second);
        if (!all) break;
    }
}

// Has to pick the same target that Hits would put first: a change to the order or the tests in one
// belongs in the other too.
UiRoster::Target* EventSystem::Top(Vec2 point, Vec2 screen) const {
    // One hit at most: no list is made on the way (this runs for every finger, every frame).
    UiRoster& roster = UiRoster::Of(world());
    roster.Prepare(screen);
    auto& screenSpace = roster.screenTargets();
    for (auto it = screenSpace.rbegin(); it != screenSpace.rend(); ++it)
        if (Touchable(*it) && UiRoster::Contains(*it, point)) return &*it;
    auto& worldSpace = roster.worldTargets();
    Camera* camera = worldSpace.empty() ? nullptr : Camera::main(world());
    if (!camera) return nullptr;
    ScreenRay ray = camera->ScreenPointToRay(point, screen);
    UiRoster::Target* best = nullptr;
    float bestDistance = 0;
    // Later drawn first, so that on equal distances the later drawn stays on top.
    for (auto it = worldSpace.rbegin(); it != worldSpace.rend(); ++it)
        if (float d = 0; Touchable(*it) && UiRoster::Raycast(*it, ray.origin, ray.direction, d))
            if (!best || d < bestDistance) {
                best = &*it;
                bestDistance = d;
            }
    return best;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 point, Vec2 screen) const {
    std::vector<UiRoster::Target*> hits;
    Hits(point, screen, true, hits);
    std::vector<Graphic*> out;
    out.reserve(hits.size());
    for (UiRoster::Target* t : hits)
        out.push_back(t->graphic);
    return out;
}

Graphic* EventSystem::Raycast(Vec2 point, Vec2 screen) const {
    UiRoster::Target* hit = Top(point, screen);
    return hit ? hit->graphic : nullptr;
}

Button* EventSystem::ButtonAt(Vec2 point, Vec2 screen) const { return ButtonOf(Top(point, screen)); }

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
    // A finished finger keeps its record until the next Process but no longer holds its button.
    return f && !f->finished ? f->pressed.get() : nullptr;
}

void EventSystem::Process(const std::vector<Touch>& touches) {
    // Only the world's current event system acts, so that a second one does not click the same
    // button again for one touch.
    if (!isActiveAndEnabled() || current(world()) != this) return;
    // Finished records are dropped at the start of the next call rather than on release, so that
    // IsTouchTaken and IsPointerOverUI still answer in the frame the finger lifts. Fingers gone
    // from the list without an end are dropped too.
    std::erase_if(fingers_, [&](const Finger& f) {
        return f.finished ||
               std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == f.id; });
    });
    Vec2 screen = InputSystem::Of(world()).screenSize();
    // Clicks run after the loop: a click handler may change the interface or this
    // system's fingers.
    std::vector<Ref<Button>> clicks, refusals;
    for (const Touch& t : touches) {
        Finger* f = FindFinger(t.fingerId);
        // A Began on a known id starts a fresh record, so nothing carries over from a gesture
        // whose end was not seen. A finger first met in mid-gesture gets a record without a
        // pressed button and so cannot click.
        if (!f || t.phase == TouchPhase::Began) {
            if (!f) {
                fingers_.push_back({});
                f = &fingers_.back();
            }
            *f = Finger{};
            f->id = t.fingerId;
        }
        UiRoster::Target* hit = Top(t.position, screen);
        f->overUi = hit != nullptr;
        // Null over a button that is not interactable, so a button disabled while held fails the
        // comparison on release and is not clicked.
        Button* under = ButtonOf(hit);
        switch (t.phase) {
            case TouchPhase::Began:
                if (under) {
                    f->pressed = under;
                    f->taken = true;
                    f->over = true;
                    selected_ = &under->gameObject();
                } else {
                    f->refused = RefusingButtonOf(hit);
                    selected_ = nullptr;
                }
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // `taken` stays set: sliding off the button clears `over`, but the gesture still
                // belongs to the interface, and sliding back before lifting clicks.
                f->over = f->pressed && under == f->pressed.get();
                break;
            case TouchPhase::Ended:
                f->over = f->pressed && under == f->pressed.get();
                f->finished = true;
                if (f->over) clicks.push_back(f->pressed);
                // A release over the refusing button it went down on says why nothing happens.
                if (f->refused && RefusingButtonOf(hit) == f->refused.get()) refusals.push_back(f->refused);
                break;
            // A cancelled touch ends the gesture without a click or a refusal, even over the
            // button.
            case TouchPhase::Canceled:
                f->finished = true;
                break;
        }
    }
    // Each reference is tested just before use, because an earlier handler may have destroyed the
    // button.
    for (const Ref<Button>& b : clicks)
        if (b) b->Click();
    for (const Ref<Button>& b : refusals)
        if (b) b->Click();  // not interactable: raises onRefused
}

void EventSystem::Awake() { UiRoster::Of(world()).AddEventSystem(*this); }

void EventSystem::OnDestroy() { UiRoster::Of(world()).RemoveEventSystem(*this); }

void EventSystem::OnEnable() {
    // The processor captures `this`, so OnDisable has to remove it by its id before the component
    // goes away.
    processorId_ = InputSystem::Of(world()).AddTouchProcessor([this](const std::vector<Touch>& t) { Process(t); });
}

void EventSystem::OnDisable() {
    InputSystem::Of(world()).RemoveTouchProcessor(processorId_);
    processorId_ = 0;
    // With the fingers forgotten, a touch held through a disable and enable no longer clicks.
    fingers_.clear();
}

}  // namespace eng
