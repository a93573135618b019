#pragma once
// Draws the world as the main camera sees it: the mesh renderers batched by shape
// (one instanced draw per shape, opaque then see-through), lit by the scene's
// directional light over an ambient light, then particles as billboards and trails
// as ribbons. Needs a current GL ES 3.0 context.

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace stackstead {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Clears to the camera's background and draws; without a main camera only clears.
    void Render(eng::World& world, int width, int height);

    int drawCalls() const { return drawCalls_; }
    int instances() const { return instances_; }

    eng::Color ambient{0.36f, 0.38f, 0.43f, 1};

private:
    struct Instance {
        float model[16];
        float color[4];
        float cutoff;
    };
    struct ShapeBatch {
        GLuint vao = 0, vertices = 0, indices = 0, instanceBuffer = 0;
        GLsizei indexCount = 0;
        std::vector<Instance> opaque, seeThrough;
    };
    struct EffectVertex {
        float position[3];
        float color[4];
        float uv[2];
    };
    void DrawBatch(ShapeBatch& batch, const std::vector<Instance>& instances);
    void BuildEffects(eng::World& world, eng::Vec3 cameraRight, eng::Vec3 cameraUp, eng::Vec3 cameraForward);

    GlProgram meshProgram_, effectProgram_;
    std::vector<ShapeBatch> batches_;
    GLuint effectVao_ = 0, effectBuffer_ = 0;
    std::vector<EffectVertex> effectVertices_;
    int drawCalls_ = 0, instances_ = 0;
};

}  // namespace stackstead
