#pragma once
// The construction panel over a builder zone: one row per requirement of the
// current level, each showing what is still missing. It never hides by leaving; it
// rests at 60 % of its size, grows to 100 % while the player is in the zone, and
// is scaled to 0 during a wave (Toggle). A completed level shrinks it to nothing
// and grows it back holding the next level's rows (ScaleToReinitalize).
//
// Unlike the base panel it is not deactivated at creation and is placed at its
// anchor's screen point without an offset; its active flag is left alone.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"
#include "engine/scene/TemplateRef.h"
#include "engine/ui/RectTransform.h"
#include "game/core/BuilderData.h"
#include "game/core/UIGrid.h"

namespace game {

class Builder;

class BuilderUIGrid : public UIGrid {
public:
    static void Describe(eng::ClassBuilder<BuilderUIGrid>& c);

    eng::TemplateRef rowTemplate;  // its root carries a BuilderUI
    eng::Ref<eng::RectTransform> rect;
    std::vector<eng::Ref<eng::GameObject>> uiArray;
    float height = 0;  // of one row: the panel's height at creation
    // The zone that made the panel (set there): what the panel declutter learns the
    // village's builders from, with no search.
    eng::Ref<Builder> builder;

    static constexpr float kRestingShare = 0.6f;
    static constexpr float kScaleSeconds = 0.3f;

    // Complete whatever runs on the panel, then tween to 100 % (up) or 60 %.
    void Scale(bool up);
    // Complete whatever runs on the panel, then tween to 60 % (on) or 0 (off).
    void Toggle(bool on);
    void Remove() override;

    using UIGrid::Set;
    void Set(int32_t count, eng::Vec3 p, const std::vector<BuilderData>& datas);
    void SetWithoutScaling(int32_t count, eng::Vec3 p, const std::vector<BuilderData>& datas);
    // A construction panel shows a list, not one record.
    void Set(eng::Vec3 p, const CustomData& data) override;

    void InitializeRequiredResources(int32_t count, const std::vector<BuilderData>& datas);
    // Rows beyond `datas` keep what they show.
    void UpdateRequiredResources(const std::vector<BuilderData>& datas);
    // Down to 0 in 0.3 s, then back to the scale it had in 0.3 s, calling `action`
    // as the way back starts.
    void ScaleToReinitalize(std::function<void()> action);

    void Awake() override;
    void Update() override;

private:
    void TweenTo(float share);
};

}  // namespace game
