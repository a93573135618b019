#pragma once
// Loads a scene in the background, optionally with the loading screen up while it
// loads and the main menu once it is done. It survives the load it starts.

#include <string>

#include "engine/core/Routine.h"
#include "game/core/Singleton.h"
#include "game/flow/Level.h"

namespace game {

class CanvasManager;

class LevelLoader : public Singleton<LevelLoader> {
public:
    void LoadLevel(Level sceneName, bool switchCanvas);

    eng::Ref<CanvasManager> canvasManager;

protected:
    void Awake() override;

private:
    eng::Routine LoadAsynchronously(std::string sceneName, bool switchCanvas);
};

}  // namespace game
