#pragma once
// A route through scene points, measured by distance along it: where a walker is
// after d units, which way it faces there, and how far along the route the point
// nearest to a world position lies.
//
// The control points are the world positions of `points` in order or, when that
// list is empty, of the path object's children in sibling order. A polyline joins
// them with straight legs; a Catmull–Rom path (centripetal, so that uneven spacing
// makes no loops or cusps) passes through every point on a smooth curve, sampled
// `samplesPerSegment` times per leg. Either way the route is held as a table of
// sample points with their distances from the start, built on the first query and
// again whenever a control point has moved (its transform's version changed) or the
// list of points changed. Distances outside [0, Length()] are read at the nearest end.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Describe.h"

namespace eng {

enum class PathType { Polyline, CatmullRom };

class Path : public Component {
public:
    std::vector<Ref<GameObject>> points;
    PathType type = PathType::CatmullRom;
    int samplesPerSegment = 16;  // Catmull–Rom only; read within [1, 256]

    float Length() const;
    Vec3 PointAt(float distance) const;
    // The unit direction of travel; the path object's forward when the route has no length.
    Vec3 DirectionAt(float distance) const;
    // Facing along the route (+Z along DirectionAt) with +Y as near to up as it allows.
    Quat RotationAt(float distance) const;
    // The distance along the route of its point nearest to `point` (the first such
    // point on a tie).
    float NearestDistance(Vec3 point) const;

    // The control points now in use, in order.
    int controlPointCount() const;
    // Rebuilds the table on the next query, whatever changed.
    void Invalidate() { stale_ = true; }

    static void Describe(ClassBuilder<Path>& c);

private:
    struct Key {
        uint64_t id;
        uint32_t version;
        bool operator==(const Key&) const = default;
    };
    void Refresh() const;
    bool UpToDate() const;
    // The sample segment holding `distance` (clamped), and the fraction along it.
    size_t SegmentAt(float distance, float& fraction) const;

    mutable std::vector<Vec3> samples_;
    mutable std::vector<float> along_;  // distance from the start of each sample
    mutable std::vector<Key> keys_;
    mutable PathType builtType_ = PathType::Polyline;
    mutable int builtSamples_ = 0;
    mutable bool stale_ = true;
    mutable std::string reported_;  // the last problem logged, so that it is told once
};

}  // namespace eng
