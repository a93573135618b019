/*
 * Describes canvasType, the value by which CanvasManager finds a screen.
 */
#include "game/flow/CanvasController.h"

#include "engine/scene/ComponentRegistry.h"

namespace game {

void CanvasController::Describe(eng::ClassBuilder<CanvasController>& c) { ENG_FIELDS(c, canvasType); }

}  // namespace game
