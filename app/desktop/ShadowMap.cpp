/*
 * Fits an orthographic light view around a slice of the camera's view and owns the depth texture
 * that view is drawn into. The fit is plain arithmetic and touches no GL state, while the rest
 * needs a current context. The size given to the fit should be the map's own, or its snapping
 * misses the real texels.
 */
#include "app/desktop/ShadowMap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace stackstead {

using eng::Vec3;

ShadowMap::~ShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

ShadowFit ShadowMap::Fit(const ViewSlice& view, Vec3 lightDirection, int size) {
    // The sphere's centre lies on the view axis where the near and far corners are
    // equally far from it.
    float tanY = std::tan(view.fieldOfView * eng::kDeg2Rad * 0.5f), tanX = tanY * view.aspect;
    float n = view.nearDistance, f = std::max(view.farDistance, n + 1e-3f);
    float diagonal2 = tanX * tanX + tanY * tanY;
    float nearHalf2 = n * n * diagonal2, farHalf2 = f * f * diagonal2;
    // With 60 degrees, aspect 1, near 0.3 and far 45 this gives 37.75 and a radius of 37.45, which
    // rounds up to 38. In a very wide view the solution lies past the far plane, and the clamp
    // holds it there.
    float along = std::clamp((f * f + farHalf2 - n * n - nearHalf2) / (2 * (f - n)), n, f);
    float radius = std::sqrt(std::max((f - along) * (f - along) + farHalf2, (along - n) * (along - n) + nearHalf2));
    // Whole units: a radius that wobbles with rounding would rescale the map.
    radius = std::ceil(radius);
    Vec3 forward = view.rotation * Vec3{0, 0, 1};
    Vec3 centre = view.position + forward * along;

    Vec3 dir = lightDirection.Normalized();
    // A light almost straight up or down is parallel to the usual up vector, which would leave the
    // roll about its axis undefined.
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up();
    eng::Quat lightRotation = eng::Quat::LookRotation(dir, up);
    Vec3 right = lightRotation * Vec3{1, 0, 0}, lightUp = lightRotation * Vec3::Up();
    float texel = 2 * radius / static_cast<float>(size);
    float x = std::floor(Vec3::Dot(centre, right) / texel) * texel;
    float y = std::floor(Vec3::Dot(centre, lightUp) / texel) * texel;
    float z = Vec3::Dot(centre, dir);
    Vec3 snapped = right * x + lightUp * y + dir * z;
    // The depth range starts here and ends at the sphere's far side: for radius 38 the eye stands
    // 68 back and the range is 106 long.
    Vec3 eye = snapped - dir * (radius + kCasterMargin);
    eng::Mat4 lightView = eng::Mat4::TRS(eye, lightRotation, Vec3::One()).InverseAffine();
    ShadowFit fit;
    fit.viewProjection = eng::Mat4::Orthographic(radius, 1, 0, 2 * radius + kCasterMargin) * lightView;
    fit.texelWorld = texel;
    fit.centre = snapped;
    fit.radius = radius;
    return fit;
}

bool ShadowMap::Init(int size) {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = 0;
    size_ = std::clamp(size, 1, kMaxSize);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Compared in the sampler: linear filtering then blends four texels' results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES 3.0 treats a depth texture with linear filtering as incomplete unless comparison is on.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return complete;
}

// Leaves the map's framebuffer and viewport in place, so the caller must put its own back after
// the pass.
void ShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // Clearing depth obeys this mask, so it has to be on first.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace stackstead
