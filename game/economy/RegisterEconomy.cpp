#include "game/economy/RegisterEconomy.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/economy/CountdownUIGrid.h"
#include "game/economy/SpeechUIGrid.h"
#include "game/economy/Timer.h"

namespace game {

void RegisterEconomyComponents(eng::ComponentRegistry& reg) {
    reg.Class<SpeechUIGrid>("SpeechUIGrid");
    reg.Class<CountdownUIGrid>("CountdownUIGrid");
    reg.Class<Timer>("Timer");
}

}  // namespace game
