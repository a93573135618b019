#pragma once
// The floating joystick: where the first finger goes down a ring appears; dragging
// moves a knob inside it and gives an input vector of length at most 1; lifting
// the finger hides the ring and zeroes the input. The finger that began it steers,
// by its id, until it lifts; other fingers are ignored meanwhile. One joystick exists, so its output
// is static and read each frame by the player's movement.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

class Joystick : public eng::Component {
public:
    static void Describe(eng::ClassBuilder<Joystick>& c);
    float handleRange = 1;
    float deadZone = 0;
    eng::Ref<eng::RectTransform> background;  // "Joystick Background"
    eng::Ref<eng::RectTransform> handle;      // "Joystick Handle"
    eng::Ref<eng::RectTransform> baseRect;    // "Floating Joystick"
    eng::Ref<eng::Canvas> canvas;             // "Canvas"
    eng::Vec2 radius{};                       // canvas units
    bool onboardActive = false;

    // Screen point of the ring's centre, and the output in ring radii.
    static inline eng::Vec2 position{};
    static inline eng::Vec2 input{};
    static bool IsMoving() { return input.SqrLength() != 0; }
    static float RadiusF() { return input.Length(); }

    // Finger down at a screen point (z is 0).
    void First(eng::Vec3 point);
    // Zero the input and centre the knob, leaving the ring up.
    void Fix();

    void Awake() override;
    void Update() override;

private:
    void Second(eng::Vec3 point);
    void Third();
    void HandleInput(float magnitude, eng::Vec2 normalised);
    bool InRegion(eng::Vec3 point);

    std::optional<int> steeringFinger_;  // the finger id that began the ring, while down
};

}  // namespace game
