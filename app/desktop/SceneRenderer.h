#pragma once
// Draws the world as the main camera sees it: the mesh renderers batched by shape
// and the model renderers by model (one instanced draw per shape or model, opaque
// then see-through; a model's mesh is built the first time it is drawn), of what
// lies in the camera's view, and first, of what lies in the light's, into the
// directional light's shadow map, then lit in linear colour by that light (with
// its shadows), a sky-and-ground ambient and a rim on the edges of what stands up,
// hazed by distance fog and written out as sRGB; then particles as billboards and
// trails as ribbons. The look is read from the scene's RenderSettings, or its
// defaults without one. Needs a current GL ES 3.0 context; draws into whatever
// framebuffer is bound.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/GlProgram.h"
#include "app/desktop/ShadowMap.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/Model.h"
#include "engine/render/ModelMesh.h"
#include "engine/render/RenderRoster.h"
#include "engine/render/Renderer.h"

namespace stackstead {

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Shadow maps of at most `maxShadowMapSize` texels a side (and at most
    // ShadowMap::kMaxSize); 0 draws no shadows. Within that a frame's map has about
    // two texels for each pixel along the framebuffer's longer side, a power of two.
    bool Init(std::string& error, int maxShadowMapSize = ShadowMap::kMaxSize);
    // The map size a framebuffer of this size gets under that rule.
    static int ShadowMapSizeFor(int width, int height, int maxShadowMapSize);
    // Clears to the camera's background and draws; without a main camera only clears.
    void Render(eng::World& world, int width, int height);

    // The last frame's draws in the camera's view, and in the shadow pass.
    int drawCalls() const { return drawCalls_; }
    int shadowDrawCalls() const { return shadowDrawCalls_; }
    int instances() const { return instances_; }
    // Triangles of the camera's view, and of the casters drawn again into the shadow map.
    long long triangles() const { return triangles_; }
    long long shadowTriangles() const { return shadowTriangles_; }
    // The shadow map's fit in the last frame that cast shadows.
    const ShadowFit& shadowFit() const { return shadowFit_; }

private:
    struct Instance {
        float model[16];
        float color[4];
        float cutoff;
    };
    // One drawn renderer with its bounding sphere in the world, for culling. Kept
    // from frame to frame in its batch: while the same renderer comes at the same
    // place and its transform's version stands, its matrix and sphere are as they were.
    struct Item {
        Instance instance;
        eng::Vec3 centre;
        float radius;
        bool seeThrough, caster;
        const eng::Transform* transform;  // see-through ones are drawn in its hierarchy order
        uint64_t renderer;                // its InstanceId: never that of another, as an address may be
        uint32_t version;                 // of the transform when the matrix was taken
    };
    struct ShapeBatch {
        GLuint vao = 0, vertices = 0, indices = 0, instanceBuffer = 0;
        GLsizei indexCount = 0;
        eng::Vec3 centre;  // of the mesh's bounds, in its own space
        float radius = 0;
        std::shared_ptr<const eng::Model> model;  // keeps the key of a model's batch alive
        std::vector<Item> items;
        size_t collected = 0;  // this frame's items so far; items past it are last frame's
        // Whether any item differs from last frame's (or their number does): what the
        // culls made of last frame's items then no longer stands.
        bool changed = true;
        bool culled[2] = {false, false};  // the lists below hold a cull of these items: main, shadow
        std::vector<Instance> opaque, seeThrough;
        std::vector<const Item*> seeThroughItems;  // this frame's, before they are put in order
        std::vector<Instance> casters;
    };
    struct EffectVertex {
        float position[3];
        float color[4];
        float uv[2];
    };
    void Upload(ShapeBatch& batch, const eng::ModelMesh& mesh);
    void Release(ShapeBatch& batch);
    void Collect(ShapeBatch& batch, const eng::Renderer& renderer, eng::Color color, bool castShadows);
    void EndCollect(ShapeBatch& batch);
    // Fills the batch's lists for one view (the shadow map's or the camera's) unless
    // they hold a cull of the same items in the same view already.
    struct Frustum;
    void Cull(ShapeBatch& batch, const Frustum& frustum, bool shadowPass, bool sameView);
    void DrawBatch(ShapeBatch& batch, const std::vector<Instance>& instances, bool shadowPass);
    void BuildEffects(const eng::RenderRoster& roster, eng::Vec3 cameraRight, eng::Vec3 cameraUp,
                      eng::Vec3 cameraForward);

    // A see-through item with its place in the hierarchy, as a run of hierarchyKeys_.
    struct KeyedItem {
        size_t first, count;
        const Item* item;
    };
    std::vector<int> hierarchyKeys_;
    std::vector<KeyedItem> keyedItems_;

    GlProgram meshProgram_, depthProgram_, effectProgram_;
    struct MeshUniforms {
        GLint viewProjection, lightViewProjection, normalOffset, shadowTexel, shadowMap, lightDirection, lightColor,
            sky, ground, rim, eye, fogColor, fog;
    } meshUniforms_{};
    GLint depthLightViewProjection_ = -1, effectViewProjection_ = -1;
    ShadowMap shadowMap_;
    int maxShadowMapSize_ = 0;
    ShadowFit shadowFit_;
    std::vector<ShapeBatch> batches_;  // by primitive shape
    std::unordered_map<const eng::Model*, ShapeBatch> modelBatches_;
    // The views the lists were last culled for, and the hierarchy the see-through
    // ones were put in order by.
    eng::Mat4 culledView_[2];
    bool culledViewKnown_[2] = {false, false};
    uint64_t culledHierarchy_ = 0;
    GLuint effectVao_ = 0, effectBuffer_ = 0;
    std::vector<EffectVertex> effectVertices_;
    int drawCalls_ = 0, shadowDrawCalls_ = 0, instances_ = 0;
    long long triangles_ = 0, shadowTriangles_ = 0;
};

}  // namespace stackstead
