#pragma once
// What the player's leaving the window does to the game, apart from GLFW so that
// a test can drive it on a headless game.
//
// Leaving (the focus goes, or the window is minimised) saves, as every front
// end's focus and pause messages do. On the game screen it also pauses as the
// pause button does, so that the player comes back to the pause menu. Wherever
// else the player is (the main menu with its intro tour, the lose screen), the
// world is held, not stepped, until the player is back: nothing runs unseen. A
// minimised window draws nothing at all.

#include "app/common/GameApp.h"

namespace stackstead {

class WindowPresence {
public:
    // `pauses` false: a scripted run, whose script alone makes the time; its
    // focus and minimising still save, and nothing is paused or held.
    explicit WindowPresence(bool pauses = true) : pauses_(pauses) {}

    void FocusChanged(GameApp& game, bool focused);
    void Iconified(GameApp& game, bool iconified);

    bool away() const { return !focused_ || iconified_; }
    // The front end leaves the world unstepped.
    bool holdsWorld() const { return pauses_ && away(); }
    bool draws() const { return !iconified_; }

    // The keys steer the character only while the level plays: not on the main
    // menu before the first tap, nor behind the pause menu.
    static bool KeysSteer();

private:
    void Leave();

    bool pauses_;
    bool focused_ = true;
    bool iconified_ = false;
};

}  // namespace stackstead
