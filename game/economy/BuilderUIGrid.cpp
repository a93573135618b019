/*
 * Builds the rows of the construction panel and animates its size. Awake records the full scale
 * and the height of one row, on which later sizes depend, and then hides the panel at scale 0.
 * Scale, Toggle and Remove all go through TweenTo, while ScaleToReinitalize chains two tweens of
 * its own. Rows and entries are matched by index.
 */
#include "game/economy/BuilderUIGrid.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/tween/Tween.h"
#include "game/economy/BuilderUI.h"

namespace game {

namespace {
constexpr float kZeroScaleSqr = 1e-10f;
constexpr size_t kInitialRows = 2;
}  // namespace

void BuilderUIGrid::Awake() {
    // Has to be read before the next line sets the scale to 0; otherwise every later target, being
    // a share of it, would be 0 too.
    if (defaultScale.SqrLength() < kZeroScaleSqr) defaultScale = transform().localScale();
    transform().SetLocalScale({0, 0, 0});
    cam = eng::Camera::main(world());
    if (!rect) rect = gameObject().GetComponent<eng::RectTransform>();
    // Must happen before any rows are built, because InitializeRequiredResources overwrites
    // sizeDelta.y with a multiple of this height.
    if (eng::RectTransform* r = rect.get()) height = r->sizeDelta.y;
    uiArray.assign(kInitialRows, {});
}

void BuilderUIGrid::Update() { PlaceOnScreen(AnchorOnScreen()); }

// The target is a share of defaultScale and not of the present size, so asking for 60 % twice
// still gives 60 %.
void BuilderUIGrid::TweenTo(float share) {
    eng::Tween::CompleteAll(transform());
    eng::Tween::Scale(transform(), defaultScale * share, kScaleSeconds);
}

void BuilderUIGrid::Scale(bool up) { TweenTo(up ? 1.0f : kRestingShare); }

void BuilderUIGrid::Toggle(bool on) { TweenTo(on ? kRestingShare : 0.0f); }

void BuilderUIGrid::Remove() { Scale(false); }

void BuilderUIGrid::Set(int32_t count, eng::Vec3 p, const std::vector<BuilderData>& datas) {
    Scale(true);
    SetWithoutScaling(count, p, datas);
}

void BuilderUIGrid::SetWithoutScaling(int32_t count, eng::Vec3 p, const std::vector<BuilderData>& datas) {
    position = p;
    InitializeRequiredResources(count, datas);
}

void BuilderUIGrid::Set(eng::Vec3, const CustomData&) {}

void BuilderUIGrid::InitializeRequiredResources(int32_t count, const std::vector<BuilderData>& datas) {
    eng::RectTransform* r = rect.get();
    for (eng::Ref<eng::GameObject>& row : uiArray)
        if (eng::GameObject* old = row.get()) world().Destroy(old);
    uiArray.clear();
    // With three rows of height 40 the panel becomes 120 high and the rows sit at 40, 0 and -40
    // around its centre.
    if (r) r->sizeDelta.y = height * static_cast<float>(count);
    for (int32_t i = 0; i < count; ++i) {
        eng::GameObject* row = eng::Instantiate(world(), rowTemplate, &transform());
        // Stored even when the copy failed, so that row i keeps belonging to entry i, as
        // UpdateRequiredResources expects.
        uiArray.emplace_back(row);
        if (!row) continue;
        // Rows stack downwards from the top of the grown rectangle.
        if (auto* rowRect = row->GetComponent<eng::RectTransform>())
            rowRect->anchoredPosition.y = height * (0.5f * static_cast<float>(count - 1) - static_cast<float>(i));
        if (static_cast<size_t>(i) >= datas.size()) continue;
        if (BuilderUI* ui = row->GetComponent<BuilderUI>()) ui->Set(datas[i].GetRequiredCount(), datas[i].Type);
    }
}

void BuilderUIGrid::UpdateRequiredResources(const std::vector<BuilderData>& datas) {
    for (size_t i = 0; i < uiArray.size() && i < datas.size(); ++i)
        if (eng::GameObject* row = uiArray[i].get())
            if (BuilderUI* ui = row->GetComponent<BuilderUI>()) ui->Set(datas[i].GetRequiredCount(), datas[i].Type);
}

void BuilderUIGrid::ScaleToReinitalize(std::function<void()> action) {
    // Read before the shrink starts: a panel resting at 60 % comes back at 60 %, one at full size
    // at full size.
    const eng::Vec3 scale = transform().localScale();
    eng::Transform* t = &transform();
    eng::Tween::Scale(*t, eng::Vec3{0, 0, 0}, kScaleSeconds).OnComplete([t, scale, action = std::move(action)] {
        eng::Tween::Scale(*t, scale, kScaleSeconds);
        if (action) action();
    });
}

void BuilderUIGrid::Describe(eng::ClassBuilder<BuilderUIGrid>& c) {
    c.Inherits<UIGrid>();
    ENG_FIELDS(c, rowTemplate, rect, uiArray, height);
}

}  // namespace game
