#pragma once
// Where a time falls among keys of rising `time`, for piecewise-linear sampling:
// the pose driver's offsets and the squash pop's scales read their keys alike.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

template <class Key>
struct KeySpan {
    const Key* from = nullptr;  // null when there are no keys
    const Key* to = nullptr;
    float t = 0;  // 0 at `from`, 1 at `to`
};

// Up to the first key and from the last on, both ends are that key.
template <class Key>
KeySpan<Key> FindKeySpan(const std::vector<Key>& keys, float time) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return {&keys.front(), &keys.front(), 0};
    if (time >= keys.back().time) return {&keys.back(), &keys.back(), 0};
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        if (time > b.time) continue;
        const Key& a = keys[i - 1];
        const float span = b.time - a.time;
        return {&a, &b, span > kEpsilon ? (time - a.time) / span : 1.0f};
    }
    return {&keys.back(), &keys.back(), 0};  // a time that compares with nothing
}

}  // namespace eng
