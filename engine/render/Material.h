#pragma once
// Surface settings for the front ends: a colour and named float properties of the
// shader (such as a dissolve height). Shared between renderers through
// std::shared_ptr; a renderer that changes its material works on its own copy.

#include <map>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Material {
public:
    Material() = default;
    explicit Material(std::string name_) : name(std::move(name_)) {}

    std::string name;
    std::string shader;
    Color color{1, 1, 1, 1};

    bool HasProperty(const std::string& property) const { return floats_.count(property) != 0; }
    // 0 for a property the material does not have.
    float GetFloat(const std::string& property) const;
    void SetFloat(const std::string& property, float value) { floats_[property] = value; }
    const std::map<std::string, float>& floats() const { return floats_; }

private:
    std::map<std::string, float> floats_;
};

}  // namespace eng
