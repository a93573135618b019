#pragma once

namespace game {

// A hook for pooled copies when they are taken from the pool. The pool does not
// call it today; it is kept so that pooled classes can opt in later.
class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual void OnObjectSpawn() = 0;
};

}  // namespace game
