#include "game/core/TouchInputSingleton.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Services.h"

namespace game {

void TouchInputSingleton::OnEnable() {
    eng::Ref<TouchInputSingleton> self(this);
    listener_ = eng::InputSystem::Of(world()).AddFingerDownListener([self](const eng::Touch& t) {
        TouchInputSingleton* host = self.get();
        if (!host) return;
        // A finger that goes down on a screen control belongs to the control, not
        // to the game (pressing the sound switch must not start the level).
        if (eng::EventSystem* es = eng::EventSystem::current(host->world()))
            if (es->IsTouchTaken(t.fingerId)) return;
        GetServices().touchInput.RaiseFingerDown({t.fingerId, t.position});
    });
}

void TouchInputSingleton::OnDisable() {
    eng::InputSystem::Of(world()).RemoveFingerDownListener(listener_);
    listener_ = 0;
}

}  // namespace game
