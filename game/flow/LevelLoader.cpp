/*
 * Loads a scene in a routine that asks once per frame whether the load is done, and switches the
 * canvas before and after it on request.
 */
#include "game/flow/LevelLoader.h"

#include "game/flow/CanvasManager.h"

namespace game {

void LevelLoader::Awake() {
    Singleton::Awake();
    // An instance that is not registered keeps canvasManager as it was.
    if (!IsRegistered()) return;
    canvasManager = CanvasManager::GetInstance();
}

void LevelLoader::LoadLevel(Level sceneName, bool switchCanvas) {
    StartRoutine(LoadAsynchronously(LevelName(sceneName), switchCanvas));
}

// The name is taken by value because the routine runs on after LoadLevel has returned.
eng::Routine LevelLoader::LoadAsynchronously(std::string sceneName, bool switchCanvas) {
    if (switchCanvas)
        if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::LoadingScreen);
    auto operation = world().LoadSceneAsync(sceneName);
    // The first question comes in the same frame as the request.
    while (!operation->isDone)
        co_await eng::NextFrame{};
    if (switchCanvas)
        if (CanvasManager* cm = canvasManager.get()) cm->SwitchCanvas(CanvasType::MainMenu);
}

}  // namespace game
