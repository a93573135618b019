#pragma once
// The touches and the screen size of one world. A front end (or a test) writes the
// frame's touches with SetTouches before World::Step; components read them during
// the frame. A list that was not renewed for a later frame reads as aged: fingers
// that began or moved are stationary with no delta, ended and cancelled ones are
// gone, so a front end that skips a frame never replays a touch-down.
//
// SetTouches first runs the touch processors (the UI event system, which decides
// which fingers the screen controls take) and then the finger-down listeners, once
// per finger that began, so a listener can already ask whether its finger was taken.

#include <functional>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/Touch.h"

namespace eng {

class World;

class InputSystem : public Subsystem {
public:
    explicit InputSystem(World& world) : world_(&world) {}
    // The world's input, made on first use.
    static InputSystem& Of(World& world);

    // Screen size in pixels.
    int screenWidth = 1080;
    int screenHeight = 1920;
    Vec2 screenSize() const { return {static_cast<float>(screenWidth), static_cast<float>(screenHeight)}; }
    void SetScreenSize(int width, int height);

    void SetTouches(std::vector<Touch> touches);
    const std::vector<Touch>& touches() const;
    int touchCount() const { return static_cast<int>(touches().size()); }
    // Throws std::out_of_range for an index past the list, as a vector would.
    const Touch& GetTouch(int index) const { return touches().at(static_cast<size_t>(index)); }
    const Touch* FindTouch(int fingerId) const;

    using FingerHandler = std::function<void(const Touch&)>;
    using TouchProcessor = std::function<void(const std::vector<Touch>&)>;
    // Both return an id for the matching Remove call. A listener removed during a
    // dispatch gets no further calls from it.
    int AddFingerDownListener(FingerHandler handler);
    void RemoveFingerDownListener(int id);
    int AddTouchProcessor(TouchProcessor processor);
    void RemoveTouchProcessor(int id);
    size_t fingerDownListenerCount() const { return fingerDown_.size(); }

private:
    template <class F>
    struct Entry {
        int id;
        F fn;
    };
    template <class F>
    static bool Contains(const std::vector<Entry<F>>& list, int id);

    World* world_;
    mutable std::vector<Touch> touches_;
    mutable int validFrame_ = -1;  // the frame count during which touches_ is as written
    int nextId_ = 1;
    std::vector<Entry<FingerHandler>> fingerDown_;
    std::vector<Entry<TouchProcessor>> processors_;
};

}  // namespace eng
