#pragma once
// A field that names an object template (a tree authored once and copied at run
// time: an enemy, a projectile, a building). Empty when no template is set.

#include <memory>
#include <string>

namespace eng {

class Template;

class TemplateRef {
public:
    TemplateRef() = default;
    explicit TemplateRef(std::shared_ptr<const Template> target) : target_(std::move(target)) {}

    const Template* get() const { return target_.get(); }
    const Template* operator->() const { return target_.get(); }
    explicit operator bool() const { return target_ != nullptr; }
    bool operator==(const TemplateRef& o) const { return target_ == o.target_; }
    // Empty for an empty reference.
    const std::string& name() const;
    const std::shared_ptr<const Template>& shared() const { return target_; }

private:
    std::shared_ptr<const Template> target_;
};

}  // namespace eng
