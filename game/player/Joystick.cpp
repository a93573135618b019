#include "game/player/Joystick.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "game/core/NameChecks.h"

namespace game {

namespace {
// The objects the joystick takes its parts from when the scene does not set them.
const std::string kHandleName = "Joystick Handle";
const std::string kCanvasName = "Canvas";
const std::string kBackgroundName = "Joystick Background";
const std::string kBaseName = "Floating Joystick";

template <class T>
void FillByName(eng::Ref<T>& field, eng::World& world, const std::string& name) {
    if (field) return;
    if (eng::GameObject* go = world.Find(name))
        if (T* c = go->GetComponent<T>()) field = c;
}
}  // namespace

void Joystick::Awake() {
    FillByName(handle, world(), kHandleName);
    FillByName(canvas, world(), kCanvasName);
    FillByName(background, world(), kBackgroundName);
    FillByName(baseRect, world(), kBaseName);
    // A fresh joystick starts idle even if an earlier one was left deflected.
    input = {};
    if (eng::RectTransform* bg = background.get()) bg->pivot = {0.5f, 0.5f};
    if (eng::RectTransform* h = handle.get()) {
        h->anchorMin = h->anchorMax = h->pivot = {0.5f, 0.5f};
        h->anchoredPosition = {};
    }
    if (eng::RectTransform* bg = background.get()) bg->gameObject().SetActive(false);
}

void Joystick::Update() {
    if (eng::EventSystem* es = eng::EventSystem::current(world()))
        if (es->currentSelectedGameObject()) return;
    if (onboardActive) return;
    auto& in = eng::InputSystem::Of(world());
    if (in.touchCount() == 0) return;
    // The finger that put the ring down steers until it lifts, wherever it sits in
    // the list: with a second finger resting, lifting the first would otherwise
    // make the resting one touch 0 and steer from the old ring at full deflection.
    const eng::Touch* t = steeringFinger_ ? in.FindTouch(*steeringFinger_) : nullptr;
    if (steeringFinger_ && !t) {
        // Its end was never seen (a frame skipped while blocked): it has lifted.
        steeringFinger_.reset();
        Third();
    }
    if (!t) {
        // Only a finger going down takes the joystick (the first in the list when
        // several do); one already resting waits until it lifts and touches again.
        for (const eng::Touch& candidate : in.touches())
            if (candidate.phase == eng::TouchPhase::Began) {
                t = &candidate;
                break;
            }
        if (!t) return;
        steeringFinger_ = t->fingerId;
    }
    eng::Vec3 point{t->position.x, t->position.y, 0};
    switch (t->phase) {
        case eng::TouchPhase::Began:
            First(point);
            break;
        case eng::TouchPhase::Moved:
            Second(point);
            break;
        // A touch the system takes away is a finger lifted as far as the player can
        // tell; keeping its last input would walk the character on by itself.
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Canceled:
            steeringFinger_.reset();
            Third();
            break;
        case eng::TouchPhase::Stationary:
            break;
    }
}

bool Joystick::InRegion(eng::Vec3 point) {
    eng::RectTransform* area = baseRect.get();
    if (!area) return false;  // no area to bound the touch: the step does nothing
    eng::Vec2 p = area->screenPosition();
    // Only upper limits are tested: with the area at (300, 200), points with x below 600 and y
    // below 400 pass.
    return point.x < 2 * p.x && point.y < 2 * p.y;
}

void Joystick::First(eng::Vec3 point) {
    if (!InRegion(point)) return;
    eng::RectTransform* bg = background.get();
    if (!bg) return;
    bg->gameObject().SetActive(true);
    bg->SetScreenPosition({point.x, point.y});
    position = bg->screenPosition();
    radius = bg->sizeDelta * 0.5f;
}

void Joystick::Second(eng::Vec3 point) {
    if (!InRegion(point)) return;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    eng::Vec2 offset{point.x - position.x, point.y - position.y};
    // A ring of no size (no accepted touch yet) gives no input rather than infinity.
    float rx = radius.x * scale, ry = radius.y * scale;
    // A ring 200 wide has radius 100; at scale 2 that is 200 pixels, so a finger 50 pixels to the
    // right gives 0.25, and one 400 pixels away gives 2, which HandleInput cuts to length 1.
    input = {rx != 0 ? offset.x / rx : 0.0f, ry != 0 ? offset.y / ry : 0.0f};
    float magnitude = input.Length();
    eng::Vec2 normalised = magnitude > 0.00001f ? input / magnitude : eng::Vec2{};
    HandleInput(magnitude, normalised);
    // Uses the input HandleInput has already limited, so the handle stays within radius times
    // handleRange.
    if (eng::RectTransform* h = handle.get())
        h->anchoredPosition = {input.x * radius.x * handleRange, input.y * radius.y * handleRange};
}

void Joystick::HandleInput(float magnitude, eng::Vec2 normalised) {
    // Between the dead zone and 1 the input keeps its length, so a half-way push stays at half
    // strength.
    if (magnitude <= deadZone)
        input = {};
    else if (magnitude > 1)
        input = normalised;
}

void Joystick::Third() {
    input = {};
    if (eng::RectTransform* h = handle.get()) h->anchoredPosition = {};
    if (eng::RectTransform* bg = background.get()) bg->gameObject().SetActive(false);
}

// Centres the stick as Third does, but leaves the ring shown.
void Joystick::Fix() {
    input = {};
    if (eng::RectTransform* h = handle.get()) h->anchoredPosition = {};
}

void Joystick::Describe(eng::ClassBuilder<Joystick>& c) {
    ENG_FIELDS(c, handleRange, deadZone, background, handle, baseRect, canvas, radius, onboardActive);
    ENG_METHODS(c, Fix);
    c.Check([](const Joystick& j, eng::LoadCheck& check) {
        CheckNamed<eng::RectTransform>(check, bool(j.handle), "handle", kHandleName);
        CheckNamed<eng::Canvas>(check, bool(j.canvas), "canvas", kCanvasName);
        CheckNamed<eng::RectTransform>(check, bool(j.background), "background", kBackgroundName);
        CheckNamed<eng::RectTransform>(check, bool(j.baseRect), "baseRect", kBaseName);
    });
}

}  // namespace game
