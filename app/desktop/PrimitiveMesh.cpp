#include "app/desktop/PrimitiveMesh.h"

#include <cmath>

namespace stackstead {

namespace {
using eng::Vec3;
constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;

uint16_t Add(PrimitiveMesh& m, Vec3 p, Vec3 n) {
    m.vertices.push_back({p, n});
    return static_cast<uint16_t>(m.vertices.size() - 1);
}
void Tri(PrimitiveMesh& m, uint16_t a, uint16_t b, uint16_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
void Quad(PrimitiveMesh& m, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Tri(m, a, b, c);
    Tri(m, a, c, d);
}

void Box(PrimitiveMesh& m) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes across the face, chosen so that u × v = n.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Vec3 v = Vec3::Cross(n, u);
        u = Vec3::Cross(v, n);
        Vec3 c = n * 0.5f;
        uint16_t a = Add(m, c - u * 0.5f - v * 0.5f, n);
        uint16_t b = Add(m, c + u * 0.5f - v * 0.5f, n);
        uint16_t d = Add(m, c + u * 0.5f + v * 0.5f, n);
        uint16_t e = Add(m, c - u * 0.5f + v * 0.5f, n);
        Quad(m, a, b, d, e);
    }
}

// A surface of revolution about Y from a profile of (radius, y, normal radius, normal y),
// bottom to top.
struct ProfilePoint {
    float r, y, nr, ny;
};
void Revolve(PrimitiveMesh& m, const std::vector<ProfilePoint>& profile) {
    uint16_t base = static_cast<uint16_t>(m.vertices.size());
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= kSegments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / kSegments;
            float c = std::cos(a), sn = std::sin(a);
            Add(m, {p.r * c, p.y, p.r * sn}, Vec3{p.nr * c, p.ny, p.nr * sn}.Normalized());
        }
    const int row = kSegments + 1;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            auto at = [&](size_t ring, int seg) { return static_cast<uint16_t>(base + ring * row + seg); };
            Quad(m, at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1));
        }
}

void Disc(PrimitiveMesh& m, float y, float radius, bool up) {
    Vec3 n{0, up ? 1.0f : -1.0f, 0};
    uint16_t centre = Add(m, {0, y, 0}, n);
    uint16_t first = static_cast<uint16_t>(m.vertices.size());
    for (int s = 0; s <= kSegments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / kSegments;
        Add(m, {radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (int s = 0; s < kSegments; ++s) {
        auto a = static_cast<uint16_t>(first + s), b = static_cast<uint16_t>(first + s + 1);
        if (up)
            Tri(m, centre, b, a);
        else
            Tri(m, centre, a, b);
    }
}

// Half-sphere rings from latitude `from` to `to` (radians, -pi/2 south pole), offset in y.
void SphereRings(std::vector<ProfilePoint>& out, float from, float to, int steps, float radius, float yOffset) {
    for (int i = 0; i <= steps; ++i) {
        float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        float c = std::cos(lat), s = std::sin(lat);
        out.push_back({radius * c, yOffset + radius * s, c, s});
    }
}
}  // namespace

PrimitiveMesh BuildPrimitiveMesh(eng::PrimitiveShape shape) {
    PrimitiveMesh m;
    switch (shape) {
        case eng::PrimitiveShape::Box:
            Box(m);
            break;
        case eng::PrimitiveShape::Sphere: {
            std::vector<ProfilePoint> p;
            SphereRings(p, -kPi / 2, kPi / 2, 16, 0.5f, 0);
            Revolve(m, p);
            break;
        }
        case eng::PrimitiveShape::Cylinder:
            Revolve(m, {{0.5f, -0.5f, 1, 0}, {0.5f, 0.5f, 1, 0}});
            Disc(m, 0.5f, 0.5f, true);
            Disc(m, -0.5f, 0.5f, false);
            break;
        case eng::PrimitiveShape::Cone: {
            // The side's normal leans up by the slope: radius 0.5 over height 1.
            float nr = 1, ny = 0.5f;
            Revolve(m, {{0.5f, -0.5f, nr, ny}, {0, 0.5f, nr, ny}});
            Disc(m, -0.5f, 0.5f, false);
            break;
        }
        case eng::PrimitiveShape::Capsule: {
            std::vector<ProfilePoint> p;
            SphereRings(p, -kPi / 2, 0, 8, 0.5f, -0.5f);
            SphereRings(p, 0, kPi / 2, 8, 0.5f, 0.5f);
            Revolve(m, p);
            break;
        }
        case eng::PrimitiveShape::Plane: {
            Vec3 n{0, 1, 0};
            uint16_t a = Add(m, {-5, 0, -5}, n), b = Add(m, {-5, 0, 5}, n), c = Add(m, {5, 0, 5}, n),
                     d = Add(m, {5, 0, -5}, n);
            Quad(m, a, b, c, d);
            break;
        }
    }
    return m;
}

}  // namespace stackstead
