/*
 * Turns focus and minimise events into at most one pause per departure, and passes each event on
 * to the world whether or not it paused.
 */
#include "app/desktop/WindowPresence.h"

#include "game/flow/CanvasManager.h"
#include "game/flow/GameManager.h"

namespace stackstead {

namespace {
// The level is on and the game screen shows: what the pause button is on.
bool OnTheGameScreen() {
    game::GameManager* gm = game::GameManager::GetInstance();
    if (!gm || !gm->levelStarted() || gm->isGamePaused) return false;
    game::CanvasManager* cm = game::CanvasManager::GetInstance();
    const game::CanvasController* shown = cm ? cm->lastActive() : nullptr;
    return shown && shown->canvasType == game::CanvasType::GameUI && shown->gameObject().activeInHierarchy();
}
}  // namespace

void WindowPresence::FocusChanged(GameApp& game, bool focused) {
    // Read before the flag changes, so only the step from present to away pauses: focus lost, then
    // minimised, calls Leave once.
    bool wasAway = away();
    focused_ = focused;
    if (!wasAway && away()) Leave();
    game.world().SendApplicationFocus(focused);
}

void WindowPresence::Iconified(GameApp& game, bool iconified) {
    bool wasAway = away();
    iconified_ = iconified;
    if (!wasAway && away()) Leave();
    game.world().SendApplicationPause(iconified);
}

void WindowPresence::Leave() {
    if (!pauses_) return;
    // The manager needs no null check here: OnTheGameScreen is true only when it found one.
    if (OnTheGameScreen()) game::GameManager::GetInstance()->Pause();
}

bool WindowPresence::KeysSteer() {
    game::GameManager* gm = game::GameManager::GetInstance();
    // Unlike OnTheGameScreen, this does not ask which canvas shows.
    return gm && gm->levelStarted() && !gm->isGamePaused;
}

}  // namespace stackstead
