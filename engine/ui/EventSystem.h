#pragma once
// Routes touches to the screen controls, once per frame when the front end writes
// the touches (before the game's listeners hear of them).
//
// A finger that goes down on an interactable button selects and presses it; lifting
// it over the same button clicks it; the whole gesture is taken from the game
// (IsTouchTaken), which also asks IsPointerOverUI before reacting to a finger. A
// finger that goes down on anything else clears the selection. Hit tests follow the
// draw order: root canvases by sortingOrder, then objects depth first, so later
// siblings and children are on top; only active, enabled raycast targets count.
// World-space canvases lie beneath every screen-space one: a touch that hits no
// screen element is cast as the main camera's ray through the point, and the
// nearest world element it meets in front of the camera is hit (on a tie, the one
// drawn later). Scene objects between the camera and a panel do not hide it.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Touch.h"
#include "engine/ui/UiRoster.h"

namespace eng {

class Button;
class Graphic;

class EventSystem : public Component {
public:
    // The world's first active event system, if any.
    static EventSystem* current(World& world);

    // The selected control; none once its object is inactive or gone.
    GameObject* currentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* object);

    // The finger is now over a raycast target.
    bool IsPointerOverUI(int fingerId) const;
    // The finger's gesture began on an interactable button.
    bool IsTouchTaken(int fingerId) const;
    // The button the finger pressed and still holds, if any.
    Button* PressedButton(int fingerId) const;

    // Raycast targets under a screen point, topmost first.
    std::vector<Graphic*> RaycastAll(Vec2 screenPoint, Vec2 screenSize) const;
    Graphic* Raycast(Vec2 screenPoint, Vec2 screenSize) const;
    // The interactable button that a touch at the point would press.
    Button* ButtonAt(Vec2 screenPoint, Vec2 screenSize) const;

    void Process(const std::vector<Touch>& touches);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Finger {
        int id = 0;
        Ref<Button> pressed;
        Ref<Button> refused;  // pressed while shown but not interactable
        bool taken = false;
        bool overUi = false;
        bool over = false;  // still over the pressed button
        bool finished = false;
    };
    Finger* FindFinger(int id);
    const Finger* FindFinger(int id) const;
    // Hits topmost first, into `out`; only the first when `all` is false.
    void Hits(Vec2 screenPoint, Vec2 screenSize, bool all, std::vector<UiRoster::Target*>& out) const;
    // The topmost hit, if any.
    UiRoster::Target* Top(Vec2 screenPoint, Vec2 screenSize) const;

    Ref<GameObject> selected_;
    std::vector<Finger> fingers_;
    int processorId_ = 0;
};

}  // namespace eng
