/*
 * Reads a template's name; the static empty string lets an unset reference return by reference.
 */
#include "engine/scene/Template.h"

#include "engine/scene/TemplateRef.h"

namespace eng {

const std::string& TemplateRef::name() const {
    static const std::string empty;
    return target_ ? target_->name() : empty;
}

}  // namespace eng
