#pragma once
// The slots handed to one delivery. Each delivery keeps its own copy of the list,
// so a second delivery started while the first is under way cannot change what
// the first one sends.

#include <utility>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "game/core/StackData.h"

namespace game {

class ExportData {
public:
    ExportData() = default;
    explicit ExportData(std::vector<StackData> datas) : stackDatas(std::move(datas)) {}

    std::vector<StackData> stackDatas;

    static void Describe(eng::ClassBuilder<ExportData>& c);
};

}  // namespace game
