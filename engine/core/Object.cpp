/*
 * Creates a life block on first request, with the object as one holder, and empties it on
 * destruction for surviving Refs.
 */
#include "engine/core/Object.h"

namespace eng {

Object::~Object() {
    if (life_) {
        life_->object = nullptr;
        if (--life_->holders == 0) delete life_;
    }
}

LifeBlock* Object::Life() {
    if (!life_) life_ = new LifeBlock{this, 1};
    return life_;
}

uint64_t Object::NextId() {
    static uint64_t next = 1;
    return next++;
}

}  // namespace eng
