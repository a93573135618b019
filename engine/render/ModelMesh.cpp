/*
 * Builds flat-shaded meshes for single shapes and whole models. A shape starts as a Soup of
 * corners and triangles; a Rock's corners are then displaced, and Facet places the triangles and
 * gives each one three vertices of its own with a common normal and shade. Bounds come last, over
 * the placed vertices. Each shape must wind its triangles so that Cross(b - a, c - a) points
 * outward, because the normals are taken from that alone.
 */
#include "engine/render/ModelMesh.h"

#include <cmath>
#include <map>
#include <utility>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
// Few enough sides that each reads as a facet, enough that a trunk still reads round.
constexpr int kSegments = 12;

// Shapes are first built as shared-corner triangles, then split into facets.
struct Soup {
    std::vector<Vec3> points;
    std::vector<uint16_t> indices;
    uint16_t Add(Vec3 p) {
        points.push_back(p);
        return static_cast<uint16_t>(points.size() - 1);
    }
    void Tri(uint16_t a, uint16_t b, uint16_t c) { indices.insert(indices.end(), {a, b, c}); }
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
};

// From the facing alone, so that the two triangles of one flat face match.
float FaceShade(Vec3 n) {
    // A component from -1 to 1 becomes a whole number from 0 to 128 (0.5 gives 96), so small
    // rounding differences between coplanar triangles seldom reach the hash.
    auto q = [](float v) { return static_cast<uint32_t>(static_cast<int>(std::lround(v * 64)) + 64); };
    uint32_t h = (q(n.x) * 73856093u) ^ (q(n.y) * 19349663u) ^ (q(n.z) * 83492791u);
    h ^= h >> 13;
    h *= 2654435761u;
    h ^= h >> 15;
    // The low byte picks a shade from 0.94 (byte 0) to 1 (byte 255).
    return 0.94f + 0.06f * static_cast<float>(h & 0xff) / 255.0f;
}

void Facet(const Soup& s, const Mat4& place, Vec3 color, ModelMesh& m) {
    for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
        Vec3 a = place.MultiplyPoint3x4(s.points[s.indices[i]]), b = place.MultiplyPoint3x4(s.points[s.indices[i + 1]]),
             c = place.MultiplyPoint3x4(s.points[s.indices[i + 2]]);
        // Taken from the placed corners, so a part stretched unevenly still gets its true facing
        // without a separate normal matrix.
        Vec3 n = Vec3::Cross(b - a, c - a);
        if (n.SqrLength() < 1e-12f) continue;  // a sliver at a pole
        n = n.Normalized();
        float shade = FaceShade(n);
        for (Vec3 p : {a, b, c}) {
            // Indices are 16 bits wide. The largest shape, the capsule, keeps 144 triangles or 432
            // vertices, so 64 parts come to 27648. Finer shapes or more parts must keep a model
            // within 65536 vertices.
            m.indices.push_back(static_cast<uint16_t>(m.vertices.size()));
            m.vertices.push_back({p, n, shade, color});
        }
    }
}

void Box(Soup& s) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes across the face, chosen so that u × v = n.
        Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        // For n = (1, 0, 0) and u = (0, 1, 0) this gives v = (0, 0, 1), and u × v is n again.
        Vec3 v = Vec3::Cross(n, u);
        u = Vec3::Cross(v, n);
        Vec3 c = n * 0.5f;
        uint16_t a = s.Add(c - u * 0.5f - v * 0.5f), b = s.Add(c + u * 0.5f - v * 0.5f),
                 d = s.Add(c + u * 0.5f + v * 0.5f), e = s.Add(c - u * 0.5f + v * 0.5f);
        s.Quad(a, b, d, e);
    }
}

// Rings about Y from a profile of (radius, y), bottom to top; a ring of radius 0 is a pole.
void Revolve(Soup& s, const std::vector<std::pair<float, float>>& profile) {
    // Ring indices count from here, so the soup may already hold other points.
    uint16_t base = static_cast<uint16_t>(s.points.size());
    for (auto [r, y] : profile)
        for (int k = 0; k < kSegments; ++k) {
            float a = 2 * kPi * static_cast<float>(k) / kSegments;
            s.Add({r * std::cos(a), y, r * std::sin(a)});
        }
    // The remainder closes the ring: the neighbour of side 11 is 12, which wraps to 0.
    auto at = [&](size_t ring, int k) { return static_cast<uint16_t>(base + ring * kSegments + k % kSegments); };
    // A pole still has twelve points, all in one place. One triangle of each quad there has no
    // area, and Facet drops it.
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int k = 0; k < kSegments; ++k)
            s.Quad(at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1));
}

// The angle runs from +X towards +Z, and X × Z points down, so an upward disc swaps its two rim
// corners.
void Disc(Soup& s, float y, float radius, bool up) {
    uint16_t centre = s.Add({0, y, 0});
    uint16_t first = static_cast<uint16_t>(s.points.size());
    for (int k = 0; k < kSegments; ++k) {
        float a = 2 * kPi * static_cast<float>(k) / kSegments;
        s.Add({radius * std::cos(a), y, radius * std::sin(a)});
    }
    for (int k = 0; k < kSegments; ++k) {
        auto a = static_cast<uint16_t>(first + k), b = static_cast<uint16_t>(first + (k + 1) % kSegments);
        if (up)
            s.Tri(centre, b, a);
        else
            s.Tri(centre, a, b);
    }
}

// Rings of a half sphere from latitude `from` to `to` (radians, -pi/2 the south pole).
void SphereRings(std::vector<std::pair<float, float>>& out, float from, float to, int steps, float radius,
                 float yOffset) {
    for (int i = 0; i <= steps; ++i) {
        // From -pi/2 to 0 in 3 steps the latitudes are -90, -60, -30 and 0 degrees; both ends are
        // included.
        float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        // The poles exactly on the axis: their slivers then have no area and are dropped.
        float r = i == 0 && from <= -kPi / 2 + 1e-4f ? 0 : i == steps && to >= kPi / 2 - 1e-4f ? 0 : std::cos(lat);
        out.push_back({radius * r, yOffset + radius * std::sin(lat)});
    }
}

// Splits each of an icosahedron's 20 faces into four: 80 facets over 42 corners (12 original, 30
// edge middles), all at distance 0.5 from the centre.
void Icosphere(Soup& s) {
    const float t = (1 + std::sqrt(5.0f)) / 2;
    const Vec3 corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const uint16_t faces[20][3] = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
                                   {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
                                   {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    for (Vec3 c : corners)
        s.Add(c.Normalized() * 0.5f);
    std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
    auto middle = [&](uint16_t a, uint16_t b) {
        // Ordering the pair makes edges (5, 9) and (9, 5) one key, so both faces use the same
        // middle. With two separate points there, Jitter would pull them apart and open a crack.
        auto key = std::minmax(a, b);
        auto found = middles.find(key);
        if (found != middles.end()) return found->second;
        uint16_t m = s.Add((s.points[a] + s.points[b]).Normalized() * 0.5f);
        middles[key] = m;
        return m;
    };
    for (const auto& f : faces) {
        uint16_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        s.Tri(f[0], ab, ca);
        s.Tri(f[1], bc, ab);
        s.Tri(f[2], ca, bc);
        s.Tri(ab, bc, ca);
    }
}

// Each shared corner moves along its own direction, so neighbouring facets stay joined.
void Jitter(Soup& s, float jitter, uint32_t seed) {
    for (size_t i = 0; i < s.points.size(); ++i) {
        // Hashing the seed first matters: with a plain seed ^ i, seeds 0 and 1 would only swap
        // offsets between neighbouring corners. The corner's index takes part, so changing the
        // order in which Icosphere adds points reshapes existing boulders.
        uint32_t h = ModelHash(ModelHash(seed) ^ static_cast<uint32_t>(i));
        // From [-1, 1] in steps of 1/32768: exact in a float on every build.
        float u = static_cast<float>(static_cast<int32_t>(h >> 16) - 32768) / 32768.0f;
        // With a jitter of 0.25 the factor runs from 0.75 to just under 1.25.
        s.points[i] = s.points[i] * (1 + jitter * u);
    }
}

// Jitter and seed affect a Rock alone; the other shapes ignore them.
Soup ShapeSoup(ModelShape shape, float jitter, uint32_t seed) {
    Soup s;
    switch (shape) {
        case ModelShape::Box:
            Box(s);
            break;
        case ModelShape::Sphere:
            Icosphere(s);
            break;
        case ModelShape::Rock:
            Icosphere(s);
            Jitter(s, jitter, seed);
            break;
        case ModelShape::Cylinder:
            Revolve(s, {{0.5f, -0.5f}, {0.5f, 0.5f}});
            Disc(s, 0.5f, 0.5f, true);
            Disc(s, -0.5f, 0.5f, false);
            break;
        case ModelShape::Cone:
            // The upper ring has radius 0 and forms the tip, so only the base needs a disc.
            Revolve(s, {{0.5f, -0.5f}, {0, 0.5f}});
            Disc(s, -0.5f, 0.5f, false);
            break;
        case ModelShape::Capsule: {
            std::vector<std::pair<float, float>> p;
            SphereRings(p, -kPi / 2, 0, 3, 0.5f, -0.5f);
            // The lower half ends and the upper half begins with a ring of full radius, at y =
            // -0.5 and 0.5. The band Revolve lays between them is the straight side.
            SphereRings(p, 0, kPi / 2, 3, 0.5f, 0.5f);
            Revolve(s, p);
            break;
        }
        case ModelShape::Plane: {
            uint16_t a = s.Add({-5, 0, -5}), b = s.Add({-5, 0, 5}), c = s.Add({5, 0, 5}), d = s.Add({5, 0, -5});
            // One face only, towards +Y; there is no underside.
            s.Quad(a, b, c, d);
            break;
        }
    }
    return s;
}

void Bound(ModelMesh& m) {
    // A mesh without vertices keeps both bounds at the origin.
    m.boundsMin = m.boundsMax = {};
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        Vec3 p = m.vertices[i].position;
        // The first vertex replaces the zero start, which would otherwise pull the origin into the
        // bounds of a part placed away from it.
        m.boundsMin = i == 0 ? p : Vec3::Min(m.boundsMin, p);
        m.boundsMax = i == 0 ? p : Vec3::Max(m.boundsMax, p);
    }
}
}  // namespace

// Uses unsigned arithmetic, which wraps by definition, so results agree across platforms. Changing
// any constant or shift here alters the boulders that existing files describe.
uint32_t ModelHash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

ModelMesh BuildShapeMesh(ModelShape shape, float jitter, uint32_t seed) {
    ModelMesh m;
    Facet(ShapeSoup(shape, jitter, seed), Mat4::Identity(), {1, 1, 1}, m);
    Bound(m);
    return m;
}

ModelMesh BuildModelMesh(const Model& model) {
    ModelMesh m;
    for (const ModelPart& part : model.parts) {
        // Scale applies first, then rotation, then position, so a part's size runs along its own
        // axes before it is turned.
        Mat4 place = Mat4::TRS(part.position, Quat::Euler(part.rotation), part.size);
        Facet(ShapeSoup(part.shape, part.jitter, part.seed), place, {part.color.r, part.color.g, part.color.b}, m);
    }
    Bound(m);
    return m;
}

}  // namespace eng
