/*
 * Checks a wave list in one pass and returns the first problem found, prefixed with the path of
 * the entry at fault. The codec's Read runs it on a temporary list, so a refused file leaves the
 * old waves in place.
 */
#include "game/defence/WaveList.h"

#include "engine/core/GameObject.h"
#include "engine/scene/Template.h"
#include "game/defence/PathFollow.h"

namespace game {

std::string WaveList::Problem() const {
    if (size() < kEndlessChoice)
        return "needs at least " + std::to_string(kEndlessChoice) +
               " waves, since the endless phase draws among the last five; got " + std::to_string(size());
    for (size_t w = 0; w < size(); ++w) {
        const std::string wave = "[" + std::to_string(w) + "]";
        // Wider than a group's int count, so adding up many large groups cannot overflow.
        long long total = 0;
        const std::vector<EnemyData>& groups = (*this)[w].enemies;
        for (size_t g = 0; g < groups.size(); ++g) {
            const EnemyData& group = groups[g];
            const std::string where = wave + ".enemies[" + std::to_string(g) + "]";
            if (group.count < 0) return where + ".count: a group cannot spawn " + std::to_string(group.count);
            // Skipped before the template is looked at: an empty group may go without one, but
            // adds nothing to the wave's total.
            if (group.count == 0) continue;
            if (!group.enemy) return where + ".enemy: a group that spawns enemies needs an enemy template";
            const eng::GameObject* root = group.enemy->root();
            if (!root || !root->GetComponentInChildren<PathFollow>(true))
                return where + ".enemy: the template \"" + group.enemy.name() +
                       "\" holds no PathFollow, so its copies could never die";
            total += group.count;
        }
        if (total == 0) return wave + ".enemies: the wave spawns no enemy, and a wave ends only when its last dies";
    }
    return "";
}

}  // namespace game
