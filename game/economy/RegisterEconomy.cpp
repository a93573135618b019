/*
 * Enters the economy's component types in the registry it is given, each under a string equal to
 * its class name. It keeps no state of its own: all it adds goes into `reg`.
 */
#include "game/economy/RegisterEconomy.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/economy/Blacksmith.h"
#include "game/economy/BlacksmithUIGrid.h"
#include "game/economy/Builder.h"
#include "game/economy/BuilderUI.h"
#include "game/economy/BuilderUIGrid.h"
#include "game/economy/Chest.h"
#include "game/economy/ChestPointer.h"
#include "game/economy/ChestSpawner.h"
#include "game/economy/CountdownUIGrid.h"
#include "game/economy/LevelDataHolder.h"
#include "game/economy/Merchant.h"
#include "game/economy/MerchantUIGrid.h"
#include "game/economy/PanelDeclutter.h"
#include "game/economy/Property.h"
#include "game/economy/SpeechUIGrid.h"

namespace game {

// The string and the template argument are independent: renaming a class leaves its registered
// name as it was until the string is changed too.
void RegisterEconomyComponents(eng::ComponentRegistry& reg) {
    // LevelDataHolder goes in through Record, unlike the types below, which go in through Class.
    reg.Record<LevelDataHolder>("LevelDataHolder");
    reg.Class<SpeechUIGrid>("SpeechUIGrid");
    reg.Class<CountdownUIGrid>("CountdownUIGrid");
    reg.Class<Property>("Property");
    reg.Class<BuilderUI>("BuilderUI");
    reg.Class<BuilderUIGrid>("BuilderUIGrid");
    reg.Class<Builder>("Builder");
    reg.Class<Chest>("Chest");
    reg.Class<ChestSpawner>("ChestSpawner");
    reg.Class<ChestPointer>("ChestPointer");
    reg.Class<Merchant>("Merchant");
    reg.Class<MerchantUIGrid>("MerchantUIGrid");
    reg.Class<Blacksmith>("Blacksmith");
    reg.Class<BlacksmithUIGrid>("BlacksmithUIGrid");
    reg.Class<PanelDeclutter>("PanelDeclutter");
}

}  // namespace game
