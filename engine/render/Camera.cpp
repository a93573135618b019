/*
 * Converts between world space and screen pixels, builds the view and projection matrices, and
 * keeps the camera in its world's RenderRoster while it is enabled. Both point conversions use the
 * same measure of how much of the world is visible at a given depth, so one undoes the other
 * wherever that view has some extent.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderRoster.h"
#include "engine/scene/ComponentRegistry.h"

namespace eng {

namespace {
// A screen without height counts as square, which avoids a division by zero.
float AspectOf(Vec2 screen) { return screen.y > 0 ? screen.x / screen.y : 1.0f; }
}  // namespace

Vec2 Camera::HalfExtentAt(float distance, float aspect) const {
    // Half the vertical angle spans half the height: 60 degrees at distance 10 gives 10 *
    // tan(30°), about 5.77. An orthographic view ignores the distance.
    float halfHeight = orthographic ? orthographicSize : distance * std::tan(fieldOfView * kDeg2Rad * 0.5f);
    return {halfHeight * aspect, halfHeight};
}

Vec3 Camera::WorldToScreenPoint(Vec3 worldPoint, Vec2 screen) const {
    const Transform& t = transform();
    Vec3 local = t.rotation().Inverse() * (worldPoint - t.position());
    Vec2 half = HalfExtentAt(local.z, AspectOf(screen));
    // In perspective the view shrinks to nothing at the camera's own depth, so the screen's centre
    // is returned there instead of dividing by zero.
    if (std::fabs(half.x) < kEpsilon || std::fabs(half.y) < kEpsilon)
        return {screen.x * 0.5f, screen.y * 0.5f, local.z};
    float nx = local.x / half.x, ny = local.y / half.y;
    return {(nx + 1) * 0.5f * screen.x, (ny + 1) * 0.5f * screen.y, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 p, Vec2 screen) const {
    Vec2 half = HalfExtentAt(p.z, AspectOf(screen));
    float nx = screen.x > 0 ? p.x / screen.x * 2 - 1 : 0;
    float ny = screen.y > 0 ? p.y / screen.y * 2 - 1 : 0;
    const Transform& t = transform();
    return t.position() + t.rotation() * Vec3{nx * half.x, ny * half.y, p.z};
}

ScreenRay Camera::ScreenPointToRay(Vec2 p, Vec2 screen) const {
    Vec3 onNear = ScreenToWorldPoint({p.x, p.y, nearClipPlane}, screen);
    // Orthographic rays run parallel and differ only in origin; perspective rays fan out from the
    // camera's position through the near plane.
    if (orthographic) return {onNear, transform().forward().Normalized()};
    Vec3 dir = (onNear - transform().position()).Normalized();
    return {onNear, dir};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const { return WorldToScreenPoint(w, InputSystem::Of(world()).screenSize()); }
Vec3 Camera::ScreenToWorldPoint(Vec3 p) const { return ScreenToWorldPoint(p, InputSystem::Of(world()).screenSize()); }
ScreenRay Camera::ScreenPointToRay(Vec2 p) const { return ScreenPointToRay(p, InputSystem::Of(world()).screenSize()); }

Mat4 Camera::projectionMatrix(float aspect) const {
    return orthographic ? Mat4::Orthographic(orthographicSize, aspect, nearClipPlane, farClipPlane)
                        : Mat4::Perspective(fieldOfView, aspect, nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
    return Mat4::TRS(transform().position(), transform().rotation(), Vec3::One()).InverseAffine();
}

Camera* Camera::main(World& world) { return RenderRoster::Of(world).mainCamera(); }

void Camera::OnEnable() { RenderRoster::Of(world()).Add(*this); }
void Camera::OnDisable() { RenderRoster::Of(world()).Remove(*this); }

void Camera::Describe(ClassBuilder<Camera>& c) {
    ENG_FIELDS(c, orthographic, fieldOfView, orthographicSize, nearClipPlane, farClipPlane, backgroundColor, depth);
}

}  // namespace eng
