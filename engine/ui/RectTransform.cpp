#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Bit for bit, so that a NaN or a sign of zero counts as a change.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The canvas on this very object when it is the root that lays the tree out.
Canvas* RootCanvasHere(const GameObject& go) {
    Canvas* c = go.GetComponent<Canvas>();
    // A canvas that is not its own root gives null, so its object is laid out like an ordinary
    // element.
    return c && Canvas::RootCanvasOf(go) == c ? c : nullptr;
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentAreaFor(Vec2 screen, Rect& safe, bool& hasSafe) const {
    hasSafe = false;
    Transform* p = transform().parent();
    if (!p) return {};
    if (Canvas* c = RootCanvasHere(p->gameObject())) {
        Vec2 size = c->SizeFor(screen);
        // A screen-space canvas sits at the screen's centre whatever its pivot; a
        // world-space one at its pivot.
        Vec2 pivot{0.5f, 0.5f};
        if (auto* rt = p->gameObject().GetComponent<RectTransform>(); rt && c->isWorldSpace()) pivot = rt->pivot;
        if (!c->isWorldSpace()) {
            safe = c->SafeRectFor(screen);
            hasSafe = true;
        }
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    if (auto* rt = p->gameObject().GetComponent<RectTransform>()) {
        if (!rt->ignoreSafeArea) return rt->ChildAreaFor(screen);
        // A background's children keep to its safe part, but one marked again (the dim
        // of a question over the background) bleeds to the background's edges as well.
        Rect own;
        safe = rt->ChildAreaFor(screen, &own);
        hasSafe = true;
        return own;
    }
    return {};
}

Vec2 RectTransform::SizeFor(Vec2 screen) const {
    if (Canvas* c = RootCanvasHere(gameObject())) return c->SizeFor(screen);
    Rect safe;
    bool hasSafe = false;
    Rect area = ParentAreaFor(screen, safe, hasSafe);
    if (hasSafe && !ignoreSafeArea) area = safe;
    // An area 400 wide with anchors 0.25 and 0.75 and a sizeDelta of 20 gives 400 * 0.5 + 20 =
    // 220; equal anchors leave just sizeDelta.
    return Mul(area.size(), anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::LocalRectFor(Vec2 screen) const {
    Vec2 size = SizeFor(screen);
    Vec2 min = -Mul(size, pivot);
    return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::ChildArea(Rect own, const Rect* safe) const {
    if (!safe || !ignoreSafeArea) return own;
    // The safe rect, from the parent's frame into this element's (rotation aside, as in layout).
    Vec3 at = transform().localPosition(), scale = transform().localScale();
    // Dividing by a scale this near zero would blow up the bounds, so children get an empty area
    // at the lower left corner.
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return {own.x, own.y, 0, 0};
    // A safe edge at -300, with the element at 100 and scale 2, becomes (-300 - 100) / 2 = -200. A
    // negative scale swaps the ends, hence the min and max below.
    float x0 = (safe->x - at.x) / scale.x, x1 = (safe->x + safe->width - at.x) / scale.x;
    float y0 = (safe->y - at.y) / scale.y, y1 = (safe->y + safe->height - at.y) / scale.y;
    float lx = std::max(own.x, std::min(x0, x1)), hx = std::min(own.x + own.width, std::max(x0, x1));
    float ly = std::max(own.y, std::min(y0, y1)), hy = std::min(own.y + own.height, std::max(y0, y1));
    // No overlap: an empty rect on the nearest edge, so that children are still placed.
    if (hx < lx) hx = lx = std::clamp(lx, own.x, own.x + own.width);
    if (hy < ly) hy = ly = std::clamp(ly, own.y, own.y + own.height);
    return {lx, ly, hx - lx, hy - ly};
}

Rect RectTransform::ChildAreaFor(Vec2 screen, Rect* own) const {
    if (Canvas* c = RootCanvasHere(gameObject())) {
        if (own) {
            Vec2 size = c->SizeFor(screen);
            *own = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
        }
        return c->SafeRectFor(screen);
    }
    // One walk up the parents, as SizeFor makes it: a second one per level would
    // double the work at every level.
    Rect safe;
    bool hasSafe = false;
    Rect area = ParentAreaFor(screen, safe, hasSafe);
    if (hasSafe && !ignoreSafeArea) area = safe;
    Vec2 size = Mul(area.size(), anchorMax - anchorMin) + sizeDelta;
    const Rect rect{-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    if (own) *own = rect;
    return ChildArea(rect, hasSafe ? &safe : nullptr);
}

void RectTransform::ApplyLayout(Vec2 screen) {
    if (RootCanvasHere(gameObject())) return;  // the canvas places itself
    Rect safe;
    bool hasSafe = false;
    // Comes from the parents' fields, not their cached childArea_; but ChildArea reads a parent's
    // local position, which is why the parent must be laid out first.
    Rect area = ParentAreaFor(screen, safe, hasSafe);
    LayOutIn(area, hasSafe ? &safe : nullptr);
}

// Inlined into the layout's quick check, the one place it counts.
[[gnu::always_inline]] inline bool RectTransform::InputsUnchanged(const Rect& area, const Rect* safe) const {
    // Field by field from the element itself: hundreds of rectangles are looked at
    // each frame, nearly all of them unchanged, so nothing is copied to compare.
    const LayoutInputs& a = appliedInputs_;
    return SameBits(anchoredPosition, a.anchoredPosition) && SameBits(sizeDelta, a.sizeDelta) &&
           SameBits(area, a.area) && SameBits(anchorMin, a.anchorMin) && SameBits(anchorMax, a.anchorMax) &&
           SameBits(pivot, a.pivot) && a.hasSafe == (safe ? 1.0f : 0.0f) && SameBits(safe ? *safe : Rect{}, a.safe) &&
           a.ignoresSafeArea == (ignoreSafeArea ? 1.0f : 0.0f);
}

Vec2 RectTransform::LayOutIn(Rect parentArea, const Rect* safe) {
    const Rect& area = safe && !ignoreSafeArea ? *safe : parentArea;
    // The usual case, kept short: laid out before, not moved since, given the same.
    // Its children's area stands as it was made from these inputs, unless it takes
    // the safe part of the parent's, which moves with this element's scale too.
    if (applied_ && !(safe && ignoreSafeArea)) {
        const Vec3 local = gameObject().transform.localPosition();
        if (Vec2{local.x, local.y} == appliedLocal_ && InputsUnchanged(area, safe)) return laidSize_;
    }
    return Relayout(area, safe);
}

Vec2 RectTransform::Relayout(const Rect& area, const Rect* safe) {
    Transform& t = transform();
    const Vec3 local = t.localPosition();
    const Vec2 current{local.x, local.y};
    auto keepChildArea = [&] {
        childArea_ = ChildArea({-laidSize_.x * pivot.x, -laidSize_.y * pivot.y, laidSize_.x, laidSize_.y}, safe);
        return laidSize_;
    };
    // A difference only costs a layout that finds nothing to do.
    if (applied_ && current == appliedLocal_ && InputsUnchanged(area, safe)) return keepChildArea();
    const LayoutInputs in{anchorMin,
                          anchorMax,
                          pivot,
                          anchoredPosition,
                          sizeDelta,
                          area,
                          safe ? *safe : Rect{},
                          ignoreSafeArea ? 1.0f : 0.0f,
                          safe ? 1.0f : 0.0f};
    Vec2 anchorPoint = anchorMin + Mul(anchorMax - anchorMin, pivot);
    Vec2 reference = area.min() + Mul(area.size(), anchorPoint);
    // Moved through the transform since the last layout (and not through the field):
    // the transform's place is the one to keep.
    if (applied_ && anchoredPosition == appliedAnchored_ && !(current == appliedLocal_))
        anchoredPosition = current - reference;
    Vec2 wanted = reference + anchoredPosition;
    if (!(wanted == current)) t.SetLocalPosition({wanted.x, wanted.y, local.z});
    applied_ = true;
    appliedAnchored_ = anchoredPosition;
    appliedLocal_ = wanted;
    laidSize_ = Mul(area.size(), anchorMax - anchorMin) + sizeDelta;
    appliedInputs_ = in;
    appliedInputs_.anchoredPosition = anchoredPosition;
    return keepChildArea();
}

Rect RectTransform::LayOutLine(Vec2 screen, Given& given) {
    // The rectangle at each level from this element up to the top (null where an
    // object has none), kept on the stack for any depth an interface has.
    constexpr size_t kShallow = 32;
    RectTransform* shallow[kShallow];
    std::vector<RectTransform*> deep;
    size_t depth = 0;
    for (Transform* t = &transform(); t; t = t->parent())
        ++depth;
    RectTransform** line = shallow;
    if (depth > kShallow) {
        deep.resize(depth);
        line = deep.data();
    }
    Canvas* root = nullptr;  // the outermost canvas, at level rootAt
    size_t rootAt = 0, n = 0;
    for (Transform* t = &transform(); t; t = t->parent()) {
        // Both looked for in one pass, each the first one as GetComponent finds it.
        Canvas* canvas = nullptr;
        RectTransform* rect = nullptr;
        for (const auto& c : t->gameObject().components()) {
            if (c->isDestroyed()) continue;
            if (!canvas) canvas = c->As<Canvas>();
            if (!rect) rect = c->As<RectTransform>();
            if (canvas && rect) break;
        }
        if (canvas) {
            root = canvas;
            rootAt = n;
        }
        line[n++] = rect;
    }
    const float scale = root ? root->ScaleFactorFor(screen) : 1.0f;
    if (root) root->PlaceOnScreen(screen, scale);
    given.placedByCanvas = root && rootAt == 0;

    // Parents first, from the top down: each level is given what ParentAreaFor
    // would work out for it, read from the level above, which is laid out already.
    const RectTransform* above = nullptr;
    for (size_t i = depth; i-- > 0;) {
        given.area = given.safe = {};
        given.hasSafe = false;
        if (root && i + 1 == rootAt) {
            Vec2 size = root->SizeFor(screen, scale);
            // A screen-space canvas sits at the screen's centre whatever its pivot; a
            // world-space one at its pivot.
            Vec2 pivot{0.5f, 0.5f};
            if (above && root->isWorldSpace()) pivot = above->pivot;
            if (!root->isWorldSpace()) {
                given.safe = root->SafeRectFor(screen, scale);
                given.hasSafe = true;
            }
            given.area = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
        } else if (above && !above->ignoreSafeArea) {
            given.area = above->childArea_;
        } else if (above) {
            given.area = above->laidOutRect();
            given.safe = above->childArea_;
            given.hasSafe = true;
        }
        RectTransform* rt = line[i];
        if (rt && !(root && i == rootAt)) rt->LayOutIn(given.area, given.hasSafe ? &given.safe : nullptr);
        above = rt;
    }
    if (given.placedByCanvas) {
        Vec2 size = root->SizeFor(screen, scale);
        return {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    }
    return laidOutRect();
}

void RectTransform::UpdateLayout(Vec2 screen) {
    Given given;
    LayOutLine(screen, given);
}

bool RectTransform::InWorldSpace() const {
    Canvas* root = Canvas::RootCanvasOf(gameObject());
    return root && root->isWorldSpace();
}

std::array<Vec3, 4> RectTransform::WorldCornersOf(const Rect& r) const {
    Vec2 lo = r.min(), hi = r.max();
    const Transform& t = transform();
    return {t.TransformPoint({lo.x, lo.y, 0}), t.TransformPoint({lo.x, hi.y, 0}), t.TransformPoint({hi.x, hi.y, 0}),
            t.TransformPoint({hi.x, lo.y, 0})};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners(Vec2 screen) {
    Given given;
    return WorldCornersOf(LayOutLine(screen, given));
}

std::array<Vec3, 4> RectTransform::worldCorners() { return GetWorldCorners(InputSystem::Of(world()).screenSize()); }

Rect RectTransform::ScreenRectOf(const Rect& local) const {
    Vec2 corners[4] = {local.min(), {local.max().x, local.y}, local.max(), {local.x, local.max().y}};
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    const Mat4& toWorld = transform().localToWorld();  // TransformPoint's own matrix
    for (Vec2 c : corners) {
        Vec3 w = toWorld.MultiplyPoint3x4({c.x, c.y, 0});
        minX = std::min(minX, w.x);
        minY = std::min(minY, w.y);
        maxX = std::max(maxX, w.x);
        maxY = std::max(maxY, w.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool RectTransform::ContainsIn(Vec2 p, const Rect& local) const {
    Vec3 s = transform().lossyScale();
    if (std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f) return false;  // shrunk to nothing
    Vec3 at = transform().InverseTransformPoint({p.x, p.y, transform().position().z});
    return local.Contains({at.x, at.y});
}

Vec2 RectTransform::GetScreenPosition(Vec2 screen) {
    UpdateLayout(screen);
    Vec3 p = transform().position();
    return {p.x, p.y};
}

Rect RectTransform::GetScreenRect(Vec2 screen) {
    Given given;
    return ScreenRectOf(LayOutLine(screen, given));
}

bool RectTransform::ContainsScreenPoint(Vec2 p, Vec2 screen) {
    Given given;
    return ContainsIn(p, LayOutLine(screen, given));
}

void RectTransform::SetScreenPosition(Vec2 point, Vec2 screen) {
    Given given;
    LayOutLine(screen, given);
    Vec3 p = transform().position();
    transform().SetPosition({point.x, point.y, p.z});
    // The parents stand as they were laid out: only this element takes the move in.
    if (!given.placedByCanvas) LayOutIn(given.area, given.hasSafe ? &given.safe : nullptr);
}

Vec2 RectTransform::screenPosition() { return GetScreenPosition(InputSystem::Of(world()).screenSize()); }
Rect RectTransform::screenRect() { return GetScreenRect(InputSystem::Of(world()).screenSize()); }
void RectTransform::SetScreenPosition(Vec2 point) { SetScreenPosition(point, InputSystem::Of(world()).screenSize()); }

void RectTransform::Describe(ClassBuilder<RectTransform>& c) {
    ENG_FIELDS(c, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, ignoreSafeArea);
}

}  // namespace eng
