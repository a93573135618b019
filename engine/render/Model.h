#pragma once
// A low-poly model described as data: parts, each a unit shape (those of
// MeshRenderer, plus a faceted boulder) placed, turned, sized and coloured within
// the model's own space. A model file, assets/models/NAME.json:
//   {"parts": [{"name": "Roof", "shape": "Cone", "position": [0, 3, 0], "rotation": [0, 45, 0],
//               "size": [4, 1.5, 4], "color": [0.7, 0.3, 0.2, 1]},
//              {"shape": "Rock", "size": [2, 1.3, 1.8], "color": [0.6, 0.6, 0.62, 1], "jitter": 0.25, "seed": 7}]}
// `shape`, `size` and `color` are required; `position` and `rotation` (Euler degrees,
// as scene objects take them) default to none; `name` only helps messages. A
// boulder's corners are pushed in or out along their direction by up to `jitter`
// of its radius, by an integer hash of `seed` and the corner, so that the same file
// gives the same boulder on every run and every build.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

enum class ModelShape { Box, Sphere, Cylinder, Capsule, Cone, Plane, Rock };

struct ModelPart {
    std::string name;  // may be empty
    ModelShape shape = ModelShape::Box;
    Vec3 position;
    Vec3 rotation;  // Euler degrees
    Vec3 size{1, 1, 1};
    Color color{1, 1, 1, 1};
    float jitter = 0;  // boulders only: 0 (round) to 0.9
    uint32_t seed = 0;
};

class Model {
public:
    // Enough for any prop; it keeps one model's mesh within 16-bit indices.
    static constexpr size_t kMaxParts = 64;

    std::string name;
    std::vector<ModelPart> parts;

    // Reads a model file's text. Errors name `file`, then the part (its index and
    // name) and the field: "models/Hut.json: part 2 (\"Roof\"): size: ...".
    static std::shared_ptr<Model> Parse(std::string name, std::string_view text, const std::string& file,
                                        std::string& error);
};

const char* ModelShapeName(ModelShape shape);

}  // namespace eng
