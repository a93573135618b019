#pragma once
// Scenes the headless runner knows before the scene files exist.

namespace eng {
class World;
}

namespace stackstead {
void RegisterHeadlessScenes(eng::World& world);
}
