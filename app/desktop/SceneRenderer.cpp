#include "app/desktop/SceneRenderer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/desktop/PrimitiveMesh.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace stackstead {

namespace {
// The cut-off hides every fragment above a world height: the dissolve lowers it
// until nothing of the body is left.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in float aCutoff;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
out float vHeight;
out float vCutoff;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vColor = aColor;
    vHeight = world.y;
    vCutoff = aCutoff;
    gl_Position = uViewProjection * world;
}
)";
const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
in float vHeight;
in float vCutoff;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    if (vHeight > vCutoff) discard;
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    fragColor = vec4(vColor.rgb * (uAmbient + 0.7 * uLightColor * diffuse), vColor.a);
}
)";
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

constexpr float kNoCutoff = 1e30f;

// A fixed pseudo-random unit direction per particle index, biased upwards.
eng::Vec3 ParticleDirection(int index, int seed) {
    uint32_t h = static_cast<uint32_t>(index) * 2654435761u ^ static_cast<uint32_t>(seed) * 40503u;
    auto next = [&h]() {
        h ^= h << 13;
        h ^= h >> 17;
        h ^= h << 5;
        return static_cast<float>(h & 0xffff) / 65535.0f;
    };
    float a = next() * 6.2831853f, up = next() * 0.9f + 0.1f;
    float r = std::sqrt(1 - up * up);
    return {r * std::cos(a), up, r * std::sin(a)};
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    for (ShapeBatch& b : batches_) {
        glDeleteVertexArrays(1, &b.vao);
        GLuint buffers[3] = {b.vertices, b.indices, b.instanceBuffer};
        glDeleteBuffers(3, buffers);
    }
    if (effectVao_) glDeleteVertexArrays(1, &effectVao_);
    if (effectBuffer_) glDeleteBuffers(1, &effectBuffer_);
}

bool SceneRenderer::Init(std::string& error) {
    if (!meshProgram_.Build("mesh", kMeshVertex, kMeshFragment, error)) return false;
    if (!effectProgram_.Build("effect", kEffectVertex, kEffectFragment, error)) return false;
    const eng::PrimitiveShape shapes[] = {eng::PrimitiveShape::Box,      eng::PrimitiveShape::Sphere,
                                          eng::PrimitiveShape::Cylinder, eng::PrimitiveShape::Capsule,
                                          eng::PrimitiveShape::Cone,     eng::PrimitiveShape::Plane};
    batches_.resize(std::size(shapes));
    for (eng::PrimitiveShape shape : shapes) {
        ShapeBatch& b = batches_[static_cast<size_t>(shape)];
        PrimitiveMesh mesh = BuildPrimitiveMesh(shape);
        b.indexCount = static_cast<GLsizei>(mesh.indices.size());
        glGenVertexArrays(1, &b.vao);
        glBindVertexArray(b.vao);
        glGenBuffers(1, &b.vertices);
        glBindBuffer(GL_ARRAY_BUFFER, b.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                     mesh.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glGenBuffers(1, &b.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint16_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &b.instanceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
        for (GLuint col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(2 + col);
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(offsetof(Instance, model) + col * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + col, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, color)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(offsetof(Instance, cutoff)));
        glVertexAttribDivisor(7, 1);
    }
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

void SceneRenderer::DrawBatch(ShapeBatch& b, const std::vector<Instance>& instances) {
    if (instances.empty()) return;
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLsizei>(instances.size()));
    ++drawCalls_;
    instances_ += static_cast<int>(instances.size());
}

void SceneRenderer::Render(eng::World& world, int width, int height) {
    drawCalls_ = instances_ = 0;
    glViewport(0, 0, width, height);
    eng::Camera* camera = eng::Camera::main(world);
    eng::Color bg = camera ? camera->backgroundColor : eng::Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    float aspect = static_cast<float>(width) / static_cast<float>(height);
    eng::Mat4 viewProjection = camera->projectionMatrix(aspect) * camera->worldToCameraMatrix();

    eng::Vec3 lightDirection{0, -1, 0};
    eng::Color lightColor{0, 0, 0, 1};
    if (auto* light = world.FindObjectOfType<eng::Light>()) {
        if (light->isActiveAndEnabled() && light->type == eng::LightType::Directional) {
            lightDirection = light->direction().Normalized();
            lightColor = {light->color.r * light->intensity, light->color.g * light->intensity,
                          light->color.b * light->intensity, 1};
        }
    }

    for (ShapeBatch& b : batches_) {
        b.opaque.clear();
        b.seeThrough.clear();
    }
    for (eng::MeshRenderer* r : world.FindObjectsOfType<eng::MeshRenderer>()) {
        if (!r->isVisible()) continue;
        Instance inst;
        std::memcpy(inst.model, r->transform().localToWorld().m, sizeof inst.model);
        eng::Color c = r->color;
        inst.cutoff = kNoCutoff;
        if (const eng::Material* m = r->drawnMaterial()) {
            c = {c.r * m->color.r, c.g * m->color.g, c.b * m->color.b, c.a * m->color.a};
            if (m->HasProperty("_Cutoff_Height")) inst.cutoff = m->GetFloat("_Cutoff_Height");
        }
        if (c.a <= 0) continue;
        inst.color[0] = c.r;
        inst.color[1] = c.g;
        inst.color[2] = c.b;
        inst.color[3] = c.a;
        ShapeBatch& b = batches_[static_cast<size_t>(r->shape)];
        (c.a < 1 ? b.seeThrough : b.opaque).push_back(inst);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(meshProgram_.id());
    glUniformMatrix4fv(meshProgram_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
    glUniform3f(meshProgram_.Uniform("uLightDirection"), lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(meshProgram_.Uniform("uLightColor"), lightColor.r, lightColor.g, lightColor.b);
    glUniform3f(meshProgram_.Uniform("uAmbient"), ambient.r, ambient.g, ambient.b);
    for (ShapeBatch& b : batches_)
        DrawBatch(b, b.opaque);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (ShapeBatch& b : batches_)
        DrawBatch(b, b.seeThrough);

    const eng::Transform& ct = camera->transform();
    BuildEffects(world, ct.right(), ct.rotation() * eng::Vec3::Up(), ct.forward());
    if (!effectVertices_.empty()) {
        glUseProgram(effectProgram_.id());
        glUniformMatrix4fv(effectProgram_.Uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(effectVertices_.size() * sizeof(EffectVertex)),
                     effectVertices_.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effectVertices_.size()));
        ++drawCalls_;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

void SceneRenderer::BuildEffects(eng::World& world, eng::Vec3 right, eng::Vec3 up, eng::Vec3 forward) {
    effectVertices_.clear();
    auto push = [this](eng::Vec3 p, eng::Color c, float u, float v) {
        effectVertices_.push_back({{p.x, p.y, p.z}, {c.r, c.g, c.b, c.a}, {u, v}});
    };
    auto quad = [&](eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, eng::Vec3 d, eng::Color ca, eng::Color cb, bool round) {
        float u0 = round ? 0.0f : 2.0f, u1 = round ? 1.0f : 2.0f;
        push(a, ca, u0, 0);
        push(b, ca, u1, 0);
        push(c, cb, u1, 1);
        push(a, ca, u0, 0);
        push(c, cb, u1, 1);
        push(d, cb, u0, 1);
    };
    int seed = 0;
    for (eng::ParticleSystem* ps : world.FindObjectsOfType<eng::ParticleSystem>()) {
        ++seed;
        if (!ps->isActiveAndEnabled()) continue;
        int n = ps->particleCount();
        if (n == 0) continue;
        eng::Vec3 origin = ps->transform().position();
        float life = ps->startLifetime > 0 ? ps->startLifetime : 1;
        // Particles fly out from the emitter over their life and fade as they go.
        float t = std::fmod(ps->cycleTime(), life) / life;
        float half = ps->startSize * 0.5f;
        eng::Color c = ps->startColor;
        c.a *= 1 - 0.7f * t;
        for (int i = 0; i < n; ++i) {
            eng::Vec3 p = origin + ParticleDirection(i, seed) * (t * 3.0f * ps->startSize);
            eng::Vec3 r = right * half, u = up * half;
            quad(p - r - u, p + r - u, p + r + u, p - r + u, c, c, true);
        }
    }
    for (eng::TrailRenderer* trail : world.FindObjectsOfType<eng::TrailRenderer>()) {
        if (!trail->isVisible()) continue;
        int n = trail->positionCount();
        for (int i = 0; i + 1 < n; ++i) {
            // The newest point (the last) carries the start width and colour.
            float ta = 1 - static_cast<float>(i) / static_cast<float>(n - 1);
            float tb = 1 - static_cast<float>(i + 1) / static_cast<float>(n - 1);
            eng::Vec3 a = trail->GetPosition(i), b = trail->GetPosition(i + 1);
            eng::Vec3 side = eng::Vec3::Cross(b - a, forward);
            if (side.SqrLength() < 1e-12f) continue;
            side = side.Normalized();
            float wa = 0.5f * (trail->startWidth + (trail->endWidth - trail->startWidth) * ta);
            float wb = 0.5f * (trail->startWidth + (trail->endWidth - trail->startWidth) * tb);
            eng::Color ca = eng::Color::Lerp(trail->startColor, trail->endColor, ta);
            eng::Color cb = eng::Color::Lerp(trail->startColor, trail->endColor, tb);
            quad(a - side * wa, a + side * wa, b + side * wb, b - side * wb, ca, cb, false);
        }
    }
}

}  // namespace stackstead
