#include "engine/ui/UiRoster.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {

namespace {

// Sibling indices from the top level down: objects compare in hierarchy order as
// these compare.
std::vector<int> HierarchyKey(const GameObject& object) {
    std::vector<int> key;
    for (const Transform* t = &object.transform; t; t = t->parent())
        key.push_back(t->GetSiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

bool Live(const Component& c) { return c.gameObject().activeInHierarchy() && !c.isDestroyed(); }

// The first button on the object or above it within its canvas; a button that is
// not interactable still stops the search (it covers what is under it).
Button* ButtonAbove(GameObject& object) {
    for (Transform* t = &object.transform; t; t = t->parent()) {
        if (Button* b = t->gameObject().GetComponent<Button>()) return b;
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && Canvas::RootCanvasOf(t->gameObject()) == c) break;
    }
    return nullptr;
}

}  // namespace

UiRoster& UiRoster::Of(World& world) { return world.EnsureSubsystem<UiRoster>(world); }

void UiRoster::AddCanvas(Canvas& canvas) {
    canvases_.push_back(&canvas);
    world_->WatchSubtree(canvas.gameObject());
    rosterChanged_ = true;
}

void UiRoster::RemoveCanvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    world_->UnwatchSubtree(canvas.gameObject());
    // Nothing kept may point at it any more.
    roots_.clear();
    screenTargets_.clear();
    worldTargets_.clear();
    rosterChanged_ = true;
}

void UiRoster::AddEventSystem(EventSystem& system) { eventSystems_.push_back(&system); }

void UiRoster::RemoveEventSystem(EventSystem& system) { std::erase(eventSystems_, &system); }

EventSystem* UiRoster::currentEventSystem() const {
    EventSystem* best = nullptr;
    std::vector<int> bestKey;
    for (EventSystem* e : eventSystems_) {
        if (!Live(*e)) continue;
        if (!best) {
            best = e;
            continue;
        }
        // More than one: the first in hierarchy order, as a search of the scene finds.
        if (bestKey.empty()) bestKey = HierarchyKey(best->gameObject());
        std::vector<int> key = HierarchyKey(e->gameObject());
        if (key < bestKey) {
            best = e;
            bestKey = std::move(key);
        }
    }
    return best;
}

bool UiRoster::RootsChanged() const {
    for (const Root& r : roots_)
        if (r.canvas->sortingOrder != r.sortingOrder || r.canvas->isWorldSpace() != r.worldSpace) return true;
    return false;
}

void UiRoster::Refresh() {
    if (built_ && !rosterChanged_ && builtVersion_ == world_->watchedVersion() && !RootsChanged() &&
        !TouchableChanged())
        return;
    Rebuild();
}

void UiRoster::Rebuild() {
    built_ = true;
    rosterChanged_ = false;
    builtVersion_ = world_->watchedVersion();
    struct Candidate {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Candidate> found;
    for (Canvas* c : canvases_)
        if (Live(*c) && c->enabled() && Canvas::RootCanvasOf(c->gameObject()) == c)
            found.push_back({c, HierarchyKey(c->gameObject())});
    std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    roots_.clear();
    screenTargets_.clear();
    worldTargets_.clear();
    for (const Candidate& f : found) {
        Root& r = roots_.emplace_back(Root{f.canvas, f.canvas->sortingOrder, f.canvas->isWorldSpace(), {}, {}});
        std::vector<Target>& targets = r.worldSpace ? worldTargets_ : screenTargets_;
        size_t first = targets.size();
        BuildLists(r, targets);
        // The touched nodes: the targets' own and every node above them, in list order.
        std::vector<char> marked(r.nodes.size(), 0);
        for (size_t i = first; i < targets.size(); ++i)
            if (targets[i].touchable)
                for (int n = targets[i].node; n >= 0 && !marked[static_cast<size_t>(n)];
                     n = r.nodes[static_cast<size_t>(n)].parent)
                    marked[static_cast<size_t>(n)] = 1;
        for (size_t n = 0; n < marked.size(); ++n)
            if (marked[n]) r.touched.push_back(static_cast<int>(n));
    }
}

bool UiRoster::TouchableChanged() const {
    for (const auto* list : {&screenTargets_, &worldTargets_})
        for (const Target& t : *list)
            if (t.graphic->raycastTarget != t.touchable) return true;
    return false;
}

void UiRoster::BuildLists(Root& root, std::vector<Target>& targets) const {
    // Depth first, parents before children. Every rectangle is a node (inactive ones
    // too: Canvas::UpdateLayout puts them in place before they are shown); targets
    // come from active objects only, and not from below a disabled canvas.
    struct Walk {
        Root& root;
        std::vector<Target>& out;
        void Collect(GameObject& object, int node) {
            if (Canvas* c = object.GetComponent<Canvas>(); c && !c->enabled()) return;
            for (Graphic* g : object.GetComponents<Graphic>())
                if (g->enabled())
                    if (RectTransform* rt = g->rectTransform()) {
                        Target t;
                        t.graphic = g;
                        t.rect = rt;
                        t.button = ButtonAbove(object);
                        t.touchable = g->raycastTarget;
                        t.node = node;
                        out.push_back(t);
                    }
        }
        void Visit(Transform& node, int parentNode, bool collect) {
            GameObject& object = node.gameObject();
            int here = kNoParentRect;
            if (RectTransform* rt = object.GetComponent<RectTransform>()) {
                here = static_cast<int>(root.nodes.size());
                root.nodes.push_back({rt, parentNode});
            }
            collect = collect && object.activeInHierarchy() && !object.isDestroyed();
            if (collect) Collect(object, here);
            if (Canvas* c = object.GetComponent<Canvas>(); c && !c->enabled()) collect = false;
            for (Transform* child : node.children())
                Visit(*child, here, collect);
        }
    } walk{root, targets};
    GameObject& top = root.canvas->gameObject();
    walk.Collect(top, kParentIsRoot);  // the root's rectangle is the canvas's to place, not a node
    for (Transform* child : top.transform.children())
        walk.Visit(*child, kParentIsRoot, true);
}

void UiRoster::LayOutNode(Root& root, Node& n, Rect rootArea, const Rect* safe) {
    if (n.parent == kParentIsRoot) {
        n.rect->LayOutIn(rootArea, safe);
    } else if (n.parent >= 0) {
        const RectTransform& p = *root.nodes[static_cast<size_t>(n.parent)].rect;
        if (p.ignoreSafeArea) {
            // As RectTransform::ParentAreaFor: a marked child of a background bleeds too.
            const Rect own{-p.laidSize_.x * p.pivot.x, -p.laidSize_.y * p.pivot.y, p.laidSize_.x, p.laidSize_.y};
            n.rect->LayOutIn(own, &p.childArea_);
        } else {
            n.rect->LayOutIn(p.childArea_, nullptr);
        }
    } else {
        n.rect->LayOutIn({}, nullptr);
    }
}

void UiRoster::LayOut(Root& root, Vec2 screen, bool touchedOnly) {
    Canvas& canvas = *root.canvas;
    const float scale = canvas.ScaleFactorFor(screen);
    canvas.PlaceOnScreen(screen, scale);
    Vec2 rootSize = canvas.SizeFor(screen, scale);
    Vec2 rootPivot{0.5f, 0.5f};
    if (RectTransform* rootRect = canvas.gameObject().GetComponent<RectTransform>()) {
        rootRect->laidSize_ = rootSize;
        // A screen-space canvas sits at the screen's centre whatever its pivot; a
        // world-space one at its pivot.
        if (canvas.isWorldSpace()) rootPivot = rootRect->pivot;
    }
    Rect rootArea{-rootSize.x * rootPivot.x, -rootSize.y * rootPivot.y, rootSize.x, rootSize.y};
    Rect safeArea = canvas.SafeRectFor(screen, scale);
    const Rect* safe = canvas.isWorldSpace() ? nullptr : &safeArea;
    if (touchedOnly) {
        for (int n : root.touched)
            LayOutNode(root, root.nodes[static_cast<size_t>(n)], rootArea, safe);
    } else {
        for (Node& n : root.nodes)
            LayOutNode(root, n, rootArea, safe);
    }
}

void UiRoster::Prepare(Vec2 screen) {
    Refresh();
    for (Root& r : roots_)
        LayOut(r, screen, true);
}

void UiRoster::LayOut(Canvas& canvas, Vec2 screen) {
    Refresh();
    for (Root& r : roots_)
        if (r.canvas == &canvas) return LayOut(r, screen, false);
    // Not an enabled root on an active object: laid out the long way.
    canvas.PlaceOnScreen(screen);
    std::vector<Transform*> stack(canvas.transform().children().rbegin(), canvas.transform().children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) rt->ApplyLayout(screen);
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
}

namespace {
// Takes the target's matrix again once its transform has moved.
bool Ready(UiRoster::Target& t) {
    const Transform& tr = t.rect->transform();
    if (t.known && tr.version() == t.version) return !t.flat;
    Vec3 s = tr.lossyScale();
    t.flat = std::fabs(s.x) < 1e-6f || std::fabs(s.y) < 1e-6f;  // shrunk to nothing
    t.toLocal = tr.localToWorld().InverseAffine();
    t.version = tr.version();  // after the matrix, which cleans the transform
    t.known = true;
    return !t.flat;
}

bool InLocalRect(const RectTransform& rt, Vec2 size, Vec3 p) {
    Vec2 min = -Vec2{size.x * rt.pivot.x, size.y * rt.pivot.y};
    return Rect{min.x, min.y, size.x, size.y}.Contains({p.x, p.y});
}
}  // namespace

bool UiRoster::Contains(Target& t, Vec2 p) {
    if (!Ready(t)) return false;
    // The point at the element's own depth, as RectTransform::ContainsScreenPoint takes it.
    float z = t.rect->transform().position().z;
    return InLocalRect(*t.rect, t.rect->laidSize_, t.toLocal.MultiplyPoint3x4({p.x, p.y, z}));
}

bool UiRoster::Raycast(Target& t, Vec3 origin, Vec3 direction, float& distance) {
    if (!Ready(t)) return false;
    // In the element's own frame the plane is z = 0; an affine map keeps the ray's
    // parameter, so the distance found there is the world distance.
    Vec3 o = t.toLocal.MultiplyPoint3x4(origin), d = t.toLocal.MultiplyVector(direction);
    if (std::fabs(d.z) < 1e-9f) return false;
    float along = -o.z / d.z;
    if (!(along >= 0)) return false;
    if (!InLocalRect(*t.rect, t.rect->laidSize_, o + d * along)) return false;
    distance = along;
    return true;
}

}  // namespace eng
