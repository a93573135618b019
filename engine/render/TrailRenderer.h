#pragma once
// A trail behind a moving object: the positions of the last `time` seconds (game
// time), one new point whenever the object has moved at least minVertexDistance.
// Enabling the trail starts it afresh, so a trail switched on for each swing draws
// no line back to the previous swing.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Describe.h"

namespace eng {

class TrailRenderer : public Renderer {
public:
    static void Describe(ClassBuilder<TrailRenderer>& c);
    float time = 5;
    float minVertexDistance = 0.1f;
    bool emitting = true;
    float startWidth = 1;
    float endWidth = 0;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const { return points_.at(static_cast<size_t>(index)).position; }
    void Clear() { points_.clear(); }

    void OnEnable() override {
        Renderer::OnEnable();
        Clear();
    }
    void LateUpdate() override;

private:
    struct Point {
        Vec3 position;
        float born;
    };
    std::vector<Point> points_;
};

}  // namespace eng
