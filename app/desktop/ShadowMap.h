#pragma once
// The directional light's depth map over the part of the camera's view nearest to
// it. The covered square is the bounding sphere of that slice of the view, so its
// size does not change as the camera turns, and its centre moves in whole texels
// of the map, so that the shadows' edges stay put while the camera follows.

#include <GLES3/gl3.h>

#include "engine/core/Math.h"

namespace stackstead {

// What the fit needs of the camera: where it is, how it looks, and how wide.
struct ViewSlice {
    eng::Vec3 position;
    eng::Quat rotation;
    float fieldOfView = 60;  // vertical, degrees
    float aspect = 1;
    float nearDistance = 0.3f, farDistance = 45;
};

struct ShadowFit {
    eng::Mat4 viewProjection;  // world to the map's clip space
    float texelWorld = 0;      // the world size of one texel of the map
    eng::Vec3 centre;
    float radius = 0;
};

class ShadowMap {
public:
    // A map of `size` texels a side, at most 2048 (a mid-range phone's budget).
    static constexpr int kMaxSize = 2048;
    // Depth from behind the covered sphere, so that casters above it (a tall roof
    // over the near ground) still shade it.
    static constexpr float kCasterMargin = 30;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    static ShadowFit Fit(const ViewSlice& view, eng::Vec3 lightDirection, int size);

    // Makes the depth texture and its framebuffer (again, at a new size); false when
    // the context cannot.
    bool Init(int size);
    int size() const { return size_; }
    GLuint texture() const { return texture_; }
    // Binds the map's framebuffer, cleared, for the depth pass.
    void BeginPass();

private:
    int size_ = 0;
    GLuint texture_ = 0, framebuffer_ = 0;
};

}  // namespace stackstead
