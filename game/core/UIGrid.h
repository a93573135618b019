#pragma once
// UIGrid: a floating panel on the screen-space canvas, anchored to a world point.
// Every frame while it is shown it stands at the anchor's screen position (as seen
// by `cam`) plus `offset`, so it floats over its building as the camera moves.
//
// States: hidden (inactive, `showUI` false, scale 0) → Set shows it → Remove
// takes it away → Disable hides it again. The panels' pop-in and pop-out tweens
// override the scale steps below (OnEnable, ReturnToNormalScale, Remove); here a
// panel goes to `defaultScale` as soon as it is shown and hides at once when
// removed. `uiDisableTween` is the running pop-out; Set completes it first.
//
// A subclass overriding one Set overload brings the other back with `using UIGrid::Set;`.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace game {

class CustomData;

class UIGrid : public eng::Component {
public:
    eng::Vec3 position{};  // the world anchor
    bool showUI = false;   // whether the panel should be active
    eng::Ref<eng::Camera> cam;
    eng::Vec3 offset{};  // screen units, added every frame
    // The resting scale; (0, 0, 0) takes the panel's scale at creation.
    eng::Vec3 defaultScale{};
    eng::Tween uiDisableTween;

    // Creation (the first activation; panels are placed active): takes the
    // resting scale and the main camera, then hides the panel at scale 0.
    void Awake() override;
    // Each time the panel becomes active.
    void OnEnable() override;
    virtual void ReturnToNormalScale();
    void Update() override;

    // Shows the panel at anchor `p`; a panel already shown only moves.
    virtual void Set(eng::Vec3 p);
    // Shows the panel with its content.
    virtual void Set(eng::Vec3 p, const CustomData& data) = 0;
    virtual void Remove();
    // Hides at once.
    virtual void Disable();

    static void Describe(eng::ClassBuilder<UIGrid>& c);

protected:
    // Puts the panel at a screen point (pixels).
    void PlaceOnScreen(eng::Vec3 screenPoint);
    eng::Vec3 AnchorOnScreen() const;

private:
    eng::Ref<eng::RectTransform> rect_;
};

}  // namespace game
