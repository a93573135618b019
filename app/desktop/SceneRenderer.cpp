/*
 * Draws one frame of a world with OpenGL ES 3: solid shapes and models, then blended ones, then
 * particles and trails, with a shadow map for the first active directional light. Init builds the
 * programs, the shadow map and the primitive meshes, and must succeed before Render is called.
 * Each frame Collect writes visible renderers into per-mesh batches, EndCollect notes whether a
 * batch differs from last frame, Cull picks the instances inside a view and DrawBatch draws them
 * instanced. Batches, their cull results and the last view matrices live on between frames, so
 * that a still scene skips most of the preparation.
 */
#include "app/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

#include "app/desktop/PrimitiveMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRoster.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace stackstead {

namespace {
// Attribute locations are fixed here and repeated as plain numbers in Upload, so both must change
// together. A mat4 takes four locations, which is why aColor follows aModel at 6. The inverse
// transpose keeps normals upright to their surface when a model is scaled unevenly.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aCutoff;
layout(location = 8) in float aShade;
layout(location = 9) in vec3 aPartColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalOffset;
out vec3 vNormal;
out vec3 vAlbedo;
out float vAlpha;
out vec3 vWorld;
out vec4 vShadow;
out float vCutoff;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec3 n = normalize(transpose(inverse(mat3(aModel))) * aNormal);
    vNormal = n;
    // Authored colours are sRGB; light adds up in linear terms.
    vAlbedo = pow(aColor.rgb * aPartColor, vec3(2.2)) * aShade;
    vAlpha = aColor.a;
    vWorld = world.xyz;
    vCutoff = aCutoff;
    // Looked up a little off the surface, so that a face does not shade itself.
    vShadow = uLightViewProjection * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
)";
// The cut-off hides every fragment above a world height: the dissolve lowers it
// until nothing of the body is left.
const char* kMeshFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec3 vAlbedo;
in float vAlpha;
in vec3 vWorld;
in vec4 vShadow;
in float vCutoff;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform float uRim;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec3 uFog;
out vec4 fragColor;
float Lit() {
    if (uShadowTexel <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four filtered taps: a soft edge about three texels wide.
    float sum = 0.0;
    for (int i = 0; i < 4; ++i) {
        vec2 o = vec2(float(i & 1), float(i >> 1)) - 0.5;
        sum += texture(uShadowMap, vec3(p.xy + o * 1.5 * uShadowTexel, p.z));
    }
    return sum * 0.25;
}
void main() {
    if (vWorld.y > vCutoff) discard;
    vec3 n = normalize(vNormal);
    float facing = max(dot(n, -uLightDirection), 0.0);
    float lit = facing > 0.0 ? Lit() : 1.0;
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 toEye = uEye - vWorld;
    float rim = pow(1.0 - max(dot(n, normalize(toEye)), 0.0), 3.0) * uRim * (1.0 - max(n.y, 0.0));
    vec3 color = vAlbedo * (ambient + uLightColor * facing * lit) + (vAlbedo * 0.8 + uLightColor * 0.2) * rim;
    float fog = clamp((length(toEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0) * uFog.z;
    color = mix(color, uFogColor, fog);
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), vAlpha);
}
)";
// Uses the same locations as the mesh program, so that one vertex array serves both passes. The
// cut-off comes along so that the dissolved part of a body stops casting its shadow too.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
layout(location = 7) in float aCutoff;
uniform mat4 uLightViewProjection;
out float vHeight;
out float vCutoff;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vHeight = world.y;
    vCutoff = aCutoff;
    gl_Position = uLightViewProjection * world;
}
)";
// Writes no colour, as the pass is after depth alone; the discard is what keeps hidden fragments
// out of the map.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
in float vHeight;
in float vCutoff;
void main() {
    if (vHeight > vCutoff) discard;
}
)";
// Positions arrive in world space, since BuildEffects has already placed and turned every corner;
// there is no model matrix.
const char* kEffectVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProjection;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
// uv.x above 1.5 marks a ribbon (no round mask); particles fade to a soft disc.
const char* kEffectFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    float alpha = 1.0;
    if (vUv.x < 1.5) {
        float d = length(vUv * 2.0 - 1.0);
        if (d > 1.0) discard;
        alpha = 1.0 - d * d;
    }
    fragColor = vec4(vColor.rgb, vColor.a * alpha);
}
)";

// Higher than any point of a scene, so that the shaders' height test discards nothing for a
// renderer without a cut-off.
constexpr float kNoCutoff = 1e30f;

// A negative base with a fractional exponent would give NaN, hence the floor at zero. As an
// example, 0.5 becomes about 0.218.
float ToLinear(float c) { return std::pow(std::max(c, 0.0f), 2.2f); }
// The scale is applied after the curve, so an intensity of 2 gives exactly twice the linear light.
// Alpha is dropped.
eng::Vec3 ToLinear(eng::Color c, float scale = 1) {
    return {ToLinear(c.r) * scale, ToLinear(c.g) * scale, ToLinear(c.b) * scale};
}

// A fixed pseudo-random unit direction per particle index, biased upwards.
eng::Vec3 ParticleDirection(int index, int seed) {
    // The unsigned products wrap by design and mix index and seed into one state. The same pair
    // gives the same direction in each frame, so particles keep their course without any stored
    // state.
    uint32_t h = static_cast<uint32_t>(index) * 2654435761u ^ static_cast<uint32_t>(seed) * 40503u;
    // One xorshift step per call; the low 16 bits become a number from 0 to 1, both ends included.
    auto next = [&h]() {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    // The angle takes the first number and the height the second. Height runs from 0.1 to 1, so no
    // particle heads downwards.
    float a = next() * 6.2831853f, up = next() * 0.9f + 0.1f;
    // Leaves the horizontal part that makes the length 1: a height of 0.6 gives 0.8.
    float r = std::sqrt(1 - up * up);
    return {r * std::cos(a), up, r * std::sin(a)};
}

}  // namespace

// The six planes of a view's clip volume, facing in.
struct SceneRenderer::Frustum {
    // Each plane is (a, b, c, d) in world space, with a*x + b*y + c*z + d at zero or above on the
    // inner side.
    float planes[6][4];
    // A point is inside the clip volume when -w <= x <= w, and likewise for y and z. Written as w
    // + x >= 0 and w - x >= 0, each bound is the matrix's last row plus or minus row i, which
    // gives the plane directly.
    explicit Frustum(const eng::Mat4& m) {
        for (int i = 0; i < 3; ++i)
            for (int sign = 0; sign < 2; ++sign) {
                float* p = planes[i * 2 + sign];
                float s = sign ? -1.0f : 1.0f;
                for (int col = 0; col < 4; ++col)
                    p[col] = m(3, col) + s * m(i, col);
                // With normals of length 1 the plane equation yields a distance in world units,
                // which Touches can compare with a radius. A plane without a normal is left as it
                // is rather than divided by zero.
                float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                if (length > 0)
                    for (int col = 0; col < 4; ++col)
                        p[col] /= length;
            }
    }
    // Errs towards keeping: a sphere is dropped only when it lies wholly behind one plane, so one
    // near a corner may pass while out of view. With radius 0.5, a distance of -0.4 is kept and
    // -0.6 is dropped.
    bool Touches(eng::Vec3 c, float radius) const {
        for (const auto& p : planes)
            if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
        return true;
    }
};

// The GL context that made these objects must still be current. If Init never got as far as the
// batches, there is nothing here to delete.
SceneRenderer::~SceneRenderer() {
    for (ShapeBatch& b : batches_)
        Release(b);
    for (auto& [model, b] : modelBatches_)
        Release(b);
    if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
    if (effectBuffer_) glDeleteBuffers(1, &effectBuffer_);
}

// Doubles from 1024 until the map has two texels for each pixel of the longer side, or reaches the
// limit. A 540 by 960 frame wants 1920 and gets 2048; under a limit of 1500 it gets 1500, and
// under 512 it gets 512. Zero means no shadows.
int SceneRenderer::ShadowMapSizeFor(int width, int height, int maxShadowMapSize) {
    int most = std::min(maxShadowMapSize, ShadowMap::kMaxSize), size = 1024;
    if (most <= 0) return 0;
    while (size < 2 * std::max(width, height) && size < most)
        size *= 2;
    return std::min(size, most);
}

// Expects a batch that holds no GL names yet, because the new ones overwrite the fields. Indices
// are 16 bits wide, here and in DrawBatch, so a mesh can address at most 65536 vertices.
void SceneRenderer::Upload(ShapeBatch& b, const eng::ModelMesh& mesh) {
    b.indexCount = static_cast<GLsizei>(mesh.indices.size());
    // A sphere around the bounding box, in the mesh's own space: a box of 1 by 1 by 1 gets a
    // radius of about 0.866. Collect carries it into the world for culling.
    b.centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    b.radius = (mesh.boundsMax - mesh.boundsMin).Length() * 0.5f;
    glGenVertexArrays(1, &b.vao);
    // Bound before the buffers, because the vertex array records the attribute pointers and the
    // index buffer set while it is bound.
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    // glVertexAttribPointer remembers the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so these four calls must come before the instance buffer is bound.
    auto vertexAttribute = [](GLuint at, GLint size, size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offset));
    };
    vertexAttribute(0, 3, offsetof(MeshVertex, position));
    vertexAttribute(1, 3, offsetof(MeshVertex, normal));
    vertexAttribute(8, 1, offsetof(MeshVertex, shade));
    vertexAttribute(9, 3, offsetof(MeshVertex, color));
    glGenBuffers(1, &b.indices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    // Gets a name and its attribute layout now, but no storage; DrawBatch fills it before each
    // draw.
    glGenBuffers(1, &b.instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
    // The divisor of 1 moves these attributes on once per instance instead of once per vertex.
    auto instanceAttribute = [](GLuint at, GLint size, size_t offset) {
        glEnableVertexAttribArray(at);
        glVertexAttribPointer(at, size, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(offset));
        glVertexAttribDivisor(at, 1);
    };
    // The matrix goes in as four columns of 16 bytes each, at locations 2 to 5.
    for (GLuint col = 0; col < 4; ++col)
        instanceAttribute(2 + col, 4, offsetof(Instance, model) + col * 4 * sizeof(float));
    instanceAttribute(6, 4, offsetof(Instance, color));
    instanceAttribute(7, 1, offsetof(Instance, cutoff));
    // Unbound so that a later index buffer binding cannot replace the one recorded here.
    glBindVertexArray(0);
}

// Deleting the name 0 is ignored by GL, so a batch that was never uploaded may come here. The
// zeroed fields make a second call harmless.
void SceneRenderer::Release(ShapeBatch& b) {
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    GLuint buffers[3] = {b.vertices, b.indices, b.instanceBuffer};
    glDeleteBuffers(3, buffers);
    b.vao = b.vertices = b.indices = b.instanceBuffer = 0;
}

// Needs a current GL context. On false, the error text is set and the renderer is not ready to
// draw. A shadow map limit of zero or less turns shadows off and is no failure.
bool SceneRenderer::Init(std::string& error, int maxShadowMapSize) {
    if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    if (!depthProgram_.Build("shadow depth", kDepthVertex, kDepthFragment, error)) return false;
    maxShadowMapSize_ = std::min(maxShadowMapSize, ShadowMap::kMaxSize);
    // The largest map is made once here, so that a context that cannot hold it says so at once.
    if (maxShadowMapSize_ > 0 && !shadowMap_.Init(maxShadowMapSize_)) {
        error = "cannot make a " + std::to_string(maxShadowMapSize_) + " texel shadow map on this GL context";
        return false;
    }
    if (!effectProgram_.Build("effect", kEffectVertex, kEffectFragment, error)) return false;
    // Looked up once: a linked program's locations stand, and a frame sets every one.
    meshUniforms_ = {meshProgram_.Uniform("uViewProjection"),
                     meshProgram_.Uniform("uLightViewProjection"),
                     meshProgram_.Uniform("uNormalOffset"),
                     meshProgram_.Uniform("uShadowTexel"),
                     meshProgram_.Uniform("uShadowMap"),
                     meshProgram_.Uniform("uLightDirection"),
                     meshProgram_.Uniform("uLightColor"),
                     meshProgram_.Uniform("uSky"),
                     meshProgram_.Uniform("uGround"),
                     meshProgram_.Uniform("uRim"),
                     meshProgram_.Uniform("uEye"),
                     meshProgram_.Uniform("uFogColor"),
                     meshProgram_.Uniform("uFog")};
    depthLightViewProjection_ = depthProgram_.Uniform("uLightViewProjection");
    effectViewProjection_ = effectProgram_.Uniform("uViewProjection");
    const eng::PrimitiveShape shapes[] = {eng::PrimitiveShape::Box,      eng::PrimitiveShape::Sphere,
                                          eng::PrimitiveShape::Cylinder, eng::PrimitiveShape::Capsule,
                                          eng::PrimitiveShape::Cone,     eng::PrimitiveShape::Plane};
    // Render picks a batch by the shape's enum value, so the values in the list above have to run
    // from 0 without a gap. A new shape must be added to that list as well.
    batches_.resize(std::size(shapes));
    for (eng::PrimitiveShape shape : shapes)
        Upload(batches_[static_cast<size_t>(shape)], BuildPrimitiveMesh(shape));
    // The layout is recorded once. Render only replaces the buffer's contents under the same name,
    // so these pointers stay good.
    glGenVertexArrays(1, &effectVao_);
    glBindVertexArray(effectVao_);
    glGenBuffers(1, &effectBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(EffectVertex),
                          reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glBindVertexArray(0);
    return true;
}

// The caller has already set the program, its uniforms, the blend state and the framebuffer; this
// binds only the batch's own buffers.
void SceneRenderer::DrawBatch(ShapeBatch& b, const std::vector<Instance>& instances, bool shadowPass) {
    if (instances.empty()) return;
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
    // A batch may be drawn for shadows, solids and blended instances in one frame, all through
    // this buffer. Giving it fresh storage each time lets the driver keep the earlier data for
    // draws still under way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    // Widened before multiplying, so that a large mesh with many instances does not overflow an
    // int.
    long long triangles = static_cast<long long>(b.indexCount / 3) * static_cast<long long>(instances.size());
    if (shadowPass) {
        ++shadowDrawCalls_;
        shadowTriangles_ += triangles;
        return;
    }
    ++drawCalls_;
    instances_ += static_cast<int>(instances.size());
    triangles_ += triangles;
}

// Fills the batch's next slot for one renderer and raises b.changed only if the slot now holds
// something different. Slots go by order of arrival: when a renderer drops out, those behind it
// move up one and are rewritten.
void SceneRenderer::Collect(ShapeBatch& b, const eng::Renderer& r, eng::Color c, bool castShadows) {
    // Without a material the renderer's own colour stands and no cut-off applies.
    const eng::Material* m = r.drawnMaterial();
    float cutoff = kNoCutoff;
    if (m) {
        c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
        // Static, so that the key is not built anew for every renderer in every frame.
        static const std::string kCutoff = "_Cutoff_Height";
        if (const auto& floats = m->floats(); !floats.empty())
            if (auto it = floats.find(kCutoff); it != floats.end()) cutoff = it->second;
    }
    // Leaves before a slot is taken: a colour without alpha neither shows nor casts.
    if (c.a <= 0) return;
    // A faded renderer still stands in the light as it would unfaded.
    const bool caster = castShadows && c.a >= 1;
    // An opaque renderer at fade 0.3 is blended at alpha 0.3 yet casts a full shadow. At fade 0 it
    // still takes a slot, for its shadow alone.
    c.a *= std::clamp(r.fade, 0.0f, 1.0f);
    if (c.a <= 0 && !caster) return;

    const eng::Transform& transform = r.transform();
    const size_t at = b.collected++;
    const uint64_t id = r.InstanceId();
    if (at == b.items.size()) {
        b.items.emplace_back().renderer = ~id;  // no renderer's: its matrix is taken below
        b.changed = true;
    }
    Item& item = b.items[at];
    // The costly part, matrix and sphere, is redone only when another renderer took this slot or
    // its transform's version moved on.
    if (item.renderer != id || item.version != transform.version()) {
        const eng::Mat4& world = transform.localToWorld();
        Item fresh;
        std::memcpy(fresh.instance.model, world.m, sizeof fresh.instance.model);
        fresh.centre = world.MultiplyPoint3x4(b.centre);
        // The longest of the matrix's axes (its first three columns), one root for all three.
        auto squared = [&world](int col) {
            return world(0, col) * world(0, col) + world(1, col) * world(1, col) + world(2, col) * world(2, col);
        };
        // The longest axis stretches the sphere enough for uneven scales: a trunk scaled (0.5, 2,
        // 0.5) gets twice the mesh's radius.
        float scale = std::sqrt(std::max({squared(0), squared(1), squared(2)}));
        fresh.radius = b.radius * scale;
        fresh.transform = &transform;
        fresh.renderer = id;
        fresh.version = transform.version();  // after the matrix, which cleans the transform
        // Compared with what stood here, so that a renderer that is moved back and
        // forth to the same place leaves the batch as it was.
        if (!b.changed && (std::memcmp(fresh.instance.model, item.instance.model, sizeof fresh.instance.model) != 0 ||
                           item.renderer != id))
            b.changed = true;
        // Copied field by field, because colour, cut-off and caster flag must keep last frame's
        // values for the comparison below; assigning the whole item would wipe them.
        std::memcpy(item.instance.model, fresh.instance.model, sizeof item.instance.model);
        item.centre = fresh.centre;
        item.radius = fresh.radius;
        item.transform = fresh.transform;
        item.renderer = fresh.renderer;
        item.version = fresh.version;
    }
    const float color[4] = {c.r, c.g, c.b, c.a};
    // Once the batch is known to have changed, comparing is pointless and the values are simply
    // written. That also covers a new slot, whose old contents mean nothing.
    if (b.changed || std::memcmp(color, item.instance.color, sizeof color) != 0 || item.instance.cutoff != cutoff ||
        item.caster != caster) {
        b.changed = true;
        std::memcpy(item.instance.color, color, sizeof color);
        item.instance.cutoff = cutoff;
        item.caster = caster;
        // Needs no comparison of its own, as it follows from the alpha compared above.
        item.seeThrough = c.a < 1;
    }
}

// Runs after the batch's last Collect of the frame. Slots beyond the collected count belong to
// renderers that are gone, so they are cut off.
void SceneRenderer::EndCollect(ShapeBatch& b) {
    if (b.collected != b.items.size()) {
        b.items.resize(b.collected);
        b.changed = true;
    }
    // Both passes lose their lists, and each flag stays down until that pass culls again. A frame
    // without a shadow pass therefore cannot leave old casters looking current.
    if (b.changed) b.culled[0] = b.culled[1] = false;
}

// Sorts the batch's items into the lists that DrawBatch uploads as they are. The shadow pass fills
// only casters; the camera pass fills the solid and blended lists.
void SceneRenderer::Cull(ShapeBatch& b, const Frustum& f, bool shadowPass, bool sameView) {
    // Nothing of the batch and nothing of the view changed: last frame's lists stand.
    if (sameView && b.culled[shadowPass]) return;
    b.culled[shadowPass] = true;
    if (shadowPass) {
        b.casters.clear();
        // Tested against the light's view, not the camera's: a body off screen can still throw its
        // shadow into the picture.
        for (const Item& item : b.items)
            if (item.caster && f.Touches(item.centre, item.radius)) b.casters.push_back(item.instance);
        return;
    }
    b.opaque.clear();
    b.seeThrough.clear();
    // Holds pointers into b.items, which are good only within this call, as Collect may grow that
    // vector and move its elements.
    b.seeThroughItems.clear();
    for (const Item& item : b.items) {
        if (!f.Touches(item.centre, item.radius)) continue;
        if (item.seeThrough)
            b.seeThroughItems.push_back(&item);
        else
            b.opaque.push_back(item.instance);
    }
    // Blended layers show in the order they are drawn: hierarchy order, as the
    // scene puts them (a highlight over the zone it marks), whatever order the
    // renderers joined the roster in.
    if (b.seeThroughItems.size() > 1) {
        // Each item's sibling indices from the top level down, one after another in
        // one buffer kept between frames: items compare as these paths compare.
        std::vector<int>& keys = hierarchyKeys_;
        std::vector<KeyedItem>& keyed = keyedItems_;
        keys.clear();
        keyed.clear();
        for (const Item* item : b.seeThroughItems) {
            const size_t first = keys.size();
            // Climbs from the item to the root, so the indices come out deepest first; the
            // reversal below touches only this item's stretch of the buffer.
            for (const eng::Transform* t = item->transform; t; t = t->parent())
                keys.push_back(t->GetSiblingIndex());
            std::reverse(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end());
            // Keeps an offset and a count, since keys may reallocate while later items are added.
            keyed.push_back({first, keys.size() - first, item});
        }
        // Paths compare index by index, and a path that begins another sorts first: {0, 2} comes
        // before {0, 2, 1}, so a parent is drawn before its child, and both come before {1}.
        std::sort(keyed.begin(), keyed.end(), [&keys](const KeyedItem& x, const KeyedItem& y) {
            return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(x.first),
                                                keys.begin() + static_cast<std::ptrdiff_t>(x.first + x.count),
                                                keys.begin() + static_cast<std::ptrdiff_t>(y.first),
                                                keys.begin() + static_cast<std::ptrdiff_t>(y.first + y.count));
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            b.seeThroughItems[i] = keyed[i].item;
    }
    for (const Item* item : b.seeThroughItems)
        b.seeThrough.push_back(item->instance);
}

// Draws into the framebuffer bound at the call. The order inside matters: collect, shadow pass,
// clear, solids, then blended things.
void SceneRenderer::Render(eng::World& world, int width, int height) {
    drawCalls_ = shadowDrawCalls_ = instances_ = 0;
    triangles_ = shadowTriangles_ = 0;
    // The shadow pass binds its own framebuffer; the frame goes back to this one.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    eng::Camera* camera = eng::Camera::main(world);
    eng::Color bg = camera ? camera->backgroundColor : eng::Color{0, 0, 0, 1};
    // Also brings back the target and the viewport after the shadow pass. Depth writes must be on,
    // or glClear would leave the depth buffer untouched.
    auto clear = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
        glClearColor(bg.r, bg.g, bg.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    };
    // Without a camera the frame is plain black; the size test also keeps the aspect ratio from
    // dividing by zero.
    if (!camera || width <= 0 || height <= 0) {
        clear();
        return;
    }

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    eng::Mat4 viewProjection = camera->projectionMatrix(aspect) * camera->worldToCameraMatrix();

    // What is drawn comes from the roster the world keeps, not from a search.
    eng::RenderRoster& roster = eng::RenderRoster::Of(world);
    static const eng::RenderSettings kDefaults;
    // The first active settings in the roster win; with none, the defaults stand.
    const eng::RenderSettings* settings = &kDefaults;
    for (const eng::RenderSettings* s : roster.renderSettings())
        if (s->isActiveAndEnabled()) {
            settings = s;
            break;
        }

    // These values hold when no directional light is active: black adds nothing, so only the
    // ambient and rim terms light the scene.
    eng::Vec3 lightDirection{0, -1, 0};
    eng::Color lightColor{0, 0, 0, 1};
    bool castShadows = false;
    for (const eng::Light* light : roster.lights())
        if (light->isActiveAndEnabled() && light->type == eng::LightType::Directional) {
            lightDirection = light->direction().Normalized();
            lightColor = light->color;
            // Alpha carries the intensity from here to ToLinear, where it becomes the scale.
            lightColor.a = light->intensity;
            castShadows = maxShadowMapSize_ > 0 && light->shadows;
            break;
        }

    // Only the count goes back to zero. The items stay, as Collect compares the new frame with
    // them.
    for (ShapeBatch& b : batches_) {
        b.collected = 0;
        b.changed = false;
    }
    for (auto& [model, b] : modelBatches_) {
        b.collected = 0;
        b.changed = false;
    }
    for (eng::MeshRenderer* r : roster.meshRenderers()) {
        if (!r->isVisible()) continue;
        // The ground planes take shadows and cast none: a plane would only fill the map.
        Collect(batches_[static_cast<size_t>(r->shape)], *r, r->color,
                castShadows && r->castShadows && r->shape != eng::PrimitiveShape::Plane);
    }
    const eng::Model* lastModel = nullptr;
    ShapeBatch* lastBatch = nullptr;
    for (eng::ModelRenderer* r : roster.modelRenderers()) {
        // A model read without its folder (a world of a logic test) has no parts to draw.
        if (!r->isVisible() || !r->model || r->model->parts.empty()) continue;
        // Renderers of one model tend to come together: one look-up for a run of them.
        if (r->model.get() != lastModel) {
            lastModel = r->model.get();
            lastBatch = &modelBatches_[lastModel];
            // No vertex array means that the look-up has just made this entry, so a model's mesh
            // is built and uploaded the first time it is seen.
            if (!lastBatch->vao) {
                lastBatch->model = r->model;
                Upload(*lastBatch, eng::BuildModelMesh(*r->model));
            }
        }
        Collect(*lastBatch, *r, r->color, castShadows && r->castShadows);
    }
    // Counted over everything collected, before culling, so that a scene without casters skips the
    // whole shadow pass.
    bool anyCaster = false;
    for (ShapeBatch& b : batches_) {
        EndCollect(b);
        for (const Item& item : b.items)
            anyCaster = anyCaster || item.caster;
    }
    for (auto& [model, b] : modelBatches_) {
        EndCollect(b);
        for (const Item& item : b.items)
            anyCaster = anyCaster || item.caster;
    }
    // Only what can show in a view is sent to be drawn in it. The see-through
    // ones' order is the hierarchy's, so a change there culls every batch again.
    const bool sameHierarchy = culledHierarchy_ == world.hierarchyVersion();
    culledHierarchy_ = world.hierarchyVersion();
    auto cull = [&](const eng::Mat4& viewProjection, bool shadowPass) {
        // Index 0 stands for the camera's view and 1 for the light's. The matrices are compared
        // bit for bit, so the slightest camera move culls again.
        const bool sameView = sameHierarchy && culledViewKnown_[shadowPass] &&
                              std::memcmp(culledView_[shadowPass].m, viewProjection.m, sizeof viewProjection.m) == 0;
        culledView_[shadowPass] = viewProjection;
        culledViewKnown_[shadowPass] = true;
        Frustum f(viewProjection);
        for (ShapeBatch& b : batches_)
            Cull(b, f, shadowPass, sameView);
        for (auto& [model, b] : modelBatches_)
            Cull(b, f, shadowPass, sameView);
    };

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const eng::Transform& ct = camera->transform();
    float shadowTexel = 0;
    if (castShadows && anyCaster) {
        // The size follows the frame's, so a resized window may bring a new map here.
        int mapSize = ShadowMapSizeFor(width, height, maxShadowMapSize_);
        if (mapSize != shadowMap_.size() && !shadowMap_.Init(mapSize)) {
            // No larger than the one made at start-up, so this context should have made it.
            eng::Log::Error("cannot make a " + std::to_string(mapSize) + " texel shadow map: drawing no shadows");
            // Turns shadows off for the following frames too, so the failure is logged once and
            // not in every frame. This frame goes on with shadowTexel at 0, which the shader takes
            // as fully lit.
            maxShadowMapSize_ = 0;
        } else {
            // Shadows reach to the nearer of the two distances: with a shadow distance of 40 and a
            // far plane at 100, the slice ends at 40.
            ViewSlice view{ct.position(),         ct.rotation(),
                           camera->fieldOfView,   aspect,
                           camera->nearClipPlane, std::min(settings->shadowDistance, camera->farClipPlane)};
            shadowFit_ = ShadowMap::Fit(view, lightDirection, shadowMap_.size());
            shadowMap_.BeginPass();
            glEnable(GL_POLYGON_OFFSET_FILL);
            // Pushes stored depths a little away from the light, more on steep faces. Together
            // with the normal offset in the mesh shader this keeps surfaces from speckling
            // themselves with shadow.
            glPolygonOffset(1.5f, 3.0f);
            glUseProgram(depthProgram_.id());
            glUniformMatrix4fv(depthLightViewProjection_, 1, GL_FALSE, shadowFit_.viewProjection.m);
            cull(shadowFit_.viewProjection, true);
            for (ShapeBatch& b : batches_)
                DrawBatch(b, b.casters, true);
            for (auto& [model, b] : modelBatches_)
                DrawBatch(b, b.casters, true);
            // Left on, it would shift the depths of the visible picture as well.
            glDisable(GL_POLYGON_OFFSET_FILL);
            shadowTexel = 1.0f / static_cast<float>(shadowMap_.size());
        }
    }
    clear();

    // A fog colour without alpha means the background's, so that distant things melt into it.
    eng::Color fog = settings->fogColor.a > 0 ? settings->fogColor : bg;
    eng::Vec3 eye = ct.position();
    eng::Vec3 light = ToLinear(lightColor, lightColor.a),
              sky = ToLinear(settings->ambientSky, settings->ambientIntensity),
              ground = ToLinear(settings->ambientGround, settings->ambientIntensity), fogLinear = ToLinear(fog);
    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(meshUniforms_.viewProjection, 1, GL_FALSE, viewProjection.m);
    // In a frame without a shadow pass this is an earlier fit, which does no harm because the
    // texel size of 0 stops the shader from reading the map.
    glUniformMatrix4fv(meshUniforms_.lightViewProjection, 1, GL_FALSE, shadowFit_.viewProjection.m);
    glUniform1f(meshUniforms_.normalOffset, shadowFit_.texelWorld * 1.5f);
    glUniform1f(meshUniforms_.shadowTexel, shadowTexel);
    // The map sits on unit 1, and unit 0 is made active again so that later texture calls do not
    // replace it by accident.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glUniform1i(meshUniforms_.shadowMap, 1);
    glActiveTexture(GL_TEXTURE0);
    glUniform3f(meshUniforms_.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(meshUniforms_.lightColor, light.x, light.y, light.z);
    glUniform3f(meshUniforms_.sky, sky.x, sky.y, sky.z);
    glUniform3f(meshUniforms_.ground, ground.x, ground.y, ground.z);
    glUniform1f(meshUniforms_.rim, settings->rimStrength);
    glUniform3f(meshUniforms_.eye, eye.x, eye.y, eye.z);
    glUniform3f(meshUniforms_.fogColor, fogLinear.x, fogLinear.y, fogLinear.z);
    // Density caps the fog's share. With start 20, end 60 and density 0.5, a point 40 away is
    // halfway in and takes a quarter of the fog colour.
    glUniform3f(meshUniforms_.fog, settings->fogStart, settings->fogEnd, std::clamp(settings->fogDensity, 0.0f, 1.0f));
    cull(viewProjection, false);
    for (ShapeBatch& b : batches_)
        DrawBatch(b, b.opaque, false);
    for (auto& [model, b] : modelBatches_)
        DrawBatch(b, b.opaque, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by solid ones in front, but leave no depth of their own,
    // so they cannot cut out the layers drawn after them.
    glDepthMask(GL_FALSE);
    for (ShapeBatch& b : batches_)
        DrawBatch(b, b.seeThrough, false);
    for (auto& [model, b] : modelBatches_)
        DrawBatch(b, b.seeThrough, false);

    // Takes the camera's axes so that the quads can be turned towards the viewer.
    BuildEffects(roster, ct.right(), ct.rotation() * eng::Vec3::Up(), ct.forward());
    if (!effectVertices_.empty()) {
        glUseProgram(effectProgram_.id());
        glUniformMatrix4fv(effectViewProjection_, 1, GL_FALSE, viewProjection.m);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectVertices_.size() * sizeof(EffectVertex)),
                     effectVertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size()));
        ++drawCalls_;
        triangles_ += static_cast<long long>(effectVertices_.size() / 3);
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Rebuilds the whole triangle list in world space on each call; the vector keeps its capacity
// between frames.
void SceneRenderer::BuildEffects(const eng::RenderRoster& roster, eng::Vec3 right, eng::Vec3 up, eng::Vec3 forward) {
    effectVertices_.clear();
    auto push = [this](eng::Vec3 p, eng::Color c, float u, float v) {
        effectVertices_.push_back({{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}, {u, v}});
    };
    // Two triangles, a-b-c and a-c-d. Corners a and b take the first colour, c and d the second,
    // which lets a trail segment blend along its length. A ribbon has u at 2 in all corners, so it
    // stays above the shader's 1.5 mark everywhere.
    auto quad = [&](eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, eng::Color ca, eng::Color cb, bool round) {
        float u0 = round ? 0.0f : 2.0f, u1 = round ? 1.0f : 2.0f;
        push(a, ca, u0, 0);
        push(b, ca, u1, 0);
        push(c, cb, u1, 1);
        push(a, ca, u0, 0);
        push(c, cb, u1, 1);
        push(d, cb, u0, 1);
    };
    for (eng::ParticleSystem* ps : roster.particleSystems()) {
        if (!ps->isActiveAndEnabled()) continue;
        // Its own pattern for its whole life, whatever else comes and goes.
        const int seed = static_cast<int>(ps->InstanceId());
        int n = ps->particleCount();
        if (n == 0) continue;
        eng::Vec3 origin = ps->transform().position();
        // A lifetime of zero or less counts as 1, which keeps the division below valid. At cycle
        // time 2.5 and lifetime 2, t is 0.25.
        float life = ps->startLifetime > 0 ? ps->startLifetime : 1;
        // Particles fly out from the emitter over their life and fade as they go.
        float t = std::fmod(ps->cycleTime(), life) / life;
        float half = ps->startSize * 0.5f;
        eng::Color c = ps->startColor;
        // Alpha falls to 30 percent by the end of the life, when each particle is three start
        // sizes away from the emitter.
        c.a *= 1 - 0.7f * t;
        for (int i = 0; i < n; ++i) {
            eng::Vec3 p = origin + ParticleDirection(i, seed) * (t * 3.0f * ps->startSize);
            eng::Vec3 r = right * half, u = up * half;
            quad(p - r - u, p + r - u, p + r + u, p - r + u, c, c, true);
        }
    }
    for (eng::TrailRenderer* trail : roster.trailRenderers()) {
        if (!trail->isVisible()) continue;
        int n = trail->positionCount();
        // A trail of no points or one gives no segment, so n - 1 is at least 1 wherever it
        // divides.
        for (int i = 0; i + 1 < n; ++i) {
            // The newest point (the last) carries the start width and colour.
            float ta = 1 - static_cast<float>(i) / static_cast<float>(n - 1);
            // Both run from 1 at the oldest point to 0 at the newest: with five points the first
            // segment goes from 1 to 0.75.
            float tb = 1 - static_cast<float>(i + 1) / static_cast<float>(n - 1);
            eng::Vec3 a = trail->GetPosition(i), b = trail->GetPosition(i + 1);
            // Square to both the segment and the view direction, so the ribbon shows its width to
            // the camera. It vanishes when the two points coincide or the segment runs straight
            // along the view, and such a segment is skipped because it has no side to normalize.
            eng::Vec3 side = eng::Vec3::Cross(b - a, forward);
            if (side.SqrLength() < 1e-12f) continue;
            side = side.Normalized();
            // Half the width at this end, as the ribbon extends to both sides: from start width
            // 0.4 to end width 0, a value of 0.75 gives 0.05.
            float wa = 0.5f * (trail->startWidth + (trail->endWidth - trail->startWidth) * ta);
            float wb = 0.5f * (trail->startWidth + (trail->endWidth - trail->startWidth) * tb);
            eng::Color ca = eng::Color::Lerp(trail->startColor, trail->endColor, ta);
            eng::Color cb = eng::Color::Lerp(trail->startColor, trail->endColor, tb);
            quad(a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca, cb, false);
        }
    }
}

}  // namespace stackstead
