#pragma once
// What the interface keeps between touches, one per world. Canvases and event
// systems join it when they wake and leave it when destroyed, so no touch searches
// the scene for them. From them it keeps, until the hierarchy changes in or above
// a canvas's subtree (World::watchedVersion: a canvas's object is watched while the
// canvas is here) or a root canvas's order or render mode does:
//   - the root canvases in draw order (sortingOrder, then hierarchy order);
//   - under each, every rectangle in the order layout needs (parents first), so
//     that a layout is one pass with each size taken from the parent's;
//   - every graphic that may take touches, in draw order, with the button that
//     owns its touches and its world-to-local matrix, kept until its transform
//     moves.
// A layout is still run for every query: the rectangles' fields are plain values
// that may change at any time, and one pass over them costs little.

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/Rect.h"
#include "engine/ui/ScreenInsets.h"

namespace eng {

class Button;
class Canvas;
class EventSystem;
class GameObject;
class Graphic;
class RectTransform;
class World;

class UiRoster : public Subsystem {
public:
    explicit UiRoster(World& world) : world_(&world) {}
    static UiRoster& Of(World& world);

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void AddEventSystem(EventSystem& system);
    void RemoveEventSystem(EventSystem& system);

    // The screen's hidden edges, in pixels, that screen-space canvases lay their
    // interface out of (RectTransform). The platform sets them; none by default.
    void SetSafeArea(ScreenInsets insets) { safeArea_ = insets; }
    const ScreenInsets& safeArea() const { return safeArea_; }
    // Screen pixels per point, the platform's device-independent pixel (a CSS
    // pixel in a browser): what a canvas's least unit size is measured in. 1 by
    // default; a value that is not a positive number counts as 1.
    void SetPixelsPerPoint(float pixels) { pixelsPerPoint_ = pixels > 0 && pixels < 1e4f ? pixels : 1; }
    float pixelsPerPoint() const { return pixelsPerPoint_; }

    // Every canvas awake and not destroyed, active or not, in the order they woke.
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // The event system on an active object that comes first in hierarchy order.
    EventSystem* currentEventSystem() const;

    // A graphic that may take touches.
    struct Target {
        Graphic* graphic = nullptr;
        RectTransform* rect = nullptr;
        // The first button on the graphic's object or above it within its canvas.
        Button* button = nullptr;
        uint32_t version = 0;    // of the transform when `toLocal` was taken
        bool known = false;      // `toLocal` was taken
        bool flat = false;       // scaled to nothing: it takes no touches
        bool touchable = false;  // raycastTarget when the lists were made
        int node = -1;           // its rectangle's node in its root's list
        Mat4 toLocal;
    };

    // Lays out, under every enabled root canvas, what touches can meet for the
    // screen size: the active raycast targets and the elements above them (the rest
    // is laid out by Canvas::UpdateLayout, which front ends call before drawing).
    // The targets below are then current.
    void Prepare(Vec2 screenSize);
    // In draw order, the last drawn on top; screen-space canvases and world-space
    // ones apart.
    std::vector<Target>& screenTargets() { return screenTargets_; }
    std::vector<Target>& worldTargets() { return worldTargets_; }
    // Whether the point (screen pixels) or the ray meets the target's rectangle, as
    // RectTransform's hit tests do, from the layout of the last Prepare.
    static bool Contains(Target& target, Vec2 screenPoint);
    static bool Raycast(Target& target, Vec3 origin, Vec3 direction, float& distance);

    // Lays out one canvas's tree (Canvas::UpdateLayout).
    void LayOut(Canvas& canvas, Vec2 screenSize);

private:
    struct Node {
        RectTransform* rect;
        // The parent's node in the same list; kParentIsRoot: the parent is the root
        // canvas's object; kNoParentRect: the parent has no rectangle.
        int parent;
    };
    static constexpr int kParentIsRoot = -1;
    static constexpr int kNoParentRect = -2;
    struct Root {
        Canvas* canvas;
        int sortingOrder;
        bool worldSpace;
        std::vector<Node> nodes;
        // The nodes that touches need laid out, in order: the rectangles of the
        // touchable targets and those above them.
        std::vector<int> touched;
    };

    void Refresh();
    bool RootsChanged() const;
    void Rebuild();
    void BuildLists(Root& root, std::vector<Target>& targets) const;
    bool TouchableChanged() const;
    void LayOut(Root& root, Vec2 screenSize, bool touchedOnly);
    // `safe`: the root canvas's safe rect, for the nodes right under a screen-space root.
    static void LayOutNode(Root& root, Node& node, Rect rootArea, const Rect* safe);

    World* world_;
    ScreenInsets safeArea_;
    float pixelsPerPoint_ = 1;
    std::vector<Canvas*> canvases_;
    std::vector<EventSystem*> eventSystems_;
    std::vector<Root> roots_;
    std::vector<Target> screenTargets_, worldTargets_;
    uint64_t builtVersion_ = 0;
    bool built_ = false;
    bool rosterChanged_ = true;
};

}  // namespace eng
