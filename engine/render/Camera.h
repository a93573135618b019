#pragma once
// A camera looking along its object's forward (+Z) axis. Screen points are pixels
// from the bottom left; the aspect ratio is the screen's. The camera object's scale
// plays no part.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Describe.h"

namespace eng {

// A half line from `origin` along the unit vector `direction`.
struct ScreenRay {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    static void Describe(ClassBuilder<Camera>& c);
    bool orthographic = false;
    float fieldOfView = 60;      // vertical, degrees
    float orthographicSize = 5;  // half the view's height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    float depth = 0;  // cameras draw in rising depth

    // x, y in pixels; z is the distance in front of the camera along its forward
    // axis (negative behind it, where x and y mean nothing).
    Vec3 WorldToScreenPoint(Vec3 worldPoint, Vec2 screenSize) const;
    // The world point at pixel (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 screenPoint, Vec2 screenSize) const;
    // From the near plane through the pixel.
    ScreenRay ScreenPointToRay(Vec2 screenPoint, Vec2 screenSize) const;
    // The same for the world's current screen size.
    Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
    Vec3 ScreenToWorldPoint(Vec3 screenPoint) const;
    ScreenRay ScreenPointToRay(Vec2 screenPoint) const;

    Mat4 projectionMatrix(float aspect) const;
    // World to view space (+Z forward), without the object's scale.
    Mat4 worldToCameraMatrix() const;

    // The enabled camera on the first active object tagged "MainCamera" (kept by
    // RenderRoster between changes, not searched for).
    static Camera* main(World& world);

    void OnEnable() override;
    void OnDisable() override;

private:
    Vec2 HalfExtentAt(float distance, float aspect) const;
};

}  // namespace eng
