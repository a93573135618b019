#pragma once
// A plain field whose writes are counted. The physics keeps, for each collider,
// what its shape, trigger flag, layer and static flag imply (bounds, grid cell,
// pairing); comparing one count tells it whether any of those fields anywhere
// was written since it last looked, instead of reading every collider before
// every query. Reads convert to the value; a write of the bits the field already
// holds is no edit (scene loads and copies write every field).
//
// The count is one for the program: all game code runs on the main thread.

#include <cstdint>
#include <cstring>

namespace eng {

struct TrackedEdits {
    static inline uint32_t count = 0;
};

template <class T>
class Tracked {
public:
    Tracked() = default;
    Tracked(const T& v) : value_(v) {}  // NOLINT: written like the plain field it stands for
    Tracked(const Tracked& o) = default;
    Tracked& operator=(const T& v) {
        if (std::memcmp(&v, &value_, sizeof(T)) != 0) {
            value_ = v;
            ++TrackedEdits::count;
        }
        return *this;
    }
    Tracked& operator=(const Tracked& o) { return *this = o.value_; }
    operator const T&() const { return value_; }  // NOLINT: read like the plain field
    const T& get() const { return value_; }

private:
    T value_{};
};

}  // namespace eng
