#pragma once
// UIGrid: a floating panel on the screen-space canvas, anchored to a world point.
// Every frame while it is shown it stands at the anchor's screen position (as seen
// by `cam`) plus `offset`, so it floats over its building as the camera moves.
//
// States: hidden (inactive, `showUI` false, scale 0) → Set activates it and it
// pops in (to 120 % of `defaultScale` in 0.4 s, back to 100 % in 0.1 s) → shown →
// Remove shrinks it to 0 in 0.4 s (`uiDisableTween`) → Disable hides it. A Set
// during a pop-out completes the pop-out first, so the panel pops in from 0.
//
// A subclass overriding one Set overload brings the other back with `using UIGrid::Set;`.

#include <vector>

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
    // A panel the player works with (a shop's): kept wholly inside the screen's
    // safe area, beside its anchor where there is room; where that would cover one
    // of `avoid`, docked to the bottom of a portrait screen or the right side of a
    // landscape one instead.
    bool keepOnScreen = false;
    std::vector<eng::Ref<eng::RectTransform>> avoid;

    static constexpr float kPopInSeconds = 0.4f;
    static constexpr float kPopInOvershoot = 1.2f;
    static constexpr float kSettleSeconds = 0.1f;
    static constexpr float kPopOutSeconds = 0.4f;

    // Creation (the first activation; panels are placed active): takes the
    // resting scale and the main camera, then hides the panel at scale 0.
    void Awake() override;
    // Each time the panel becomes active: the pop-in.
    void OnEnable() override;
    virtual void ReturnToNormalScale();
    void Update() override;

    // Shows the panel at anchor `p`; a panel already shown only moves.
    virtual void Set(eng::Vec3 p);
    // Shows the panel with its content.
    virtual void Set(eng::Vec3 p, const CustomData& data) = 0;
    // The pop-out: shrinks to nothing, then Disable.
    virtual void Remove();
    // Hides at once.
    virtual void Disable();

    static void Describe(eng::ClassBuilder<UIGrid>& c);

protected:
    // Puts the panel at a screen point (pixels).
    void PlaceOnScreen(eng::Vec3 screenPoint);
    eng::Vec3 AnchorOnScreen() const;
    // Moves the panel into the safe area, out of the way of `avoid` (keepOnScreen).
    void KeepOnScreen();

private:
    eng::Ref<eng::RectTransform> rect_;
};

}  // namespace game
