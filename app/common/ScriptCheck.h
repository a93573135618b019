#pragma once
// A console script checked against the scene it drives, before it runs: every
// object path, tag and name its lines give must be in the loaded scene, or on an
// object that a template makes at run time (an enemy on the road, a pooled
// arrow), so that a rename fails naming the script, the line and the name that
// broke rather than a playtest minutes into its run.
//
// A path resolves as the console resolves it, or as a part of the scene (or no
// part: a root) followed by a copy of a template under it, named as its root.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "app/common/Console.h"
#include "engine/scene/TemplateRef.h"

namespace eng {
class ComponentRegistry;
class GameObject;
class SceneLoader;
class World;
}  // namespace eng

namespace stackstead {

class ScriptCheck {
public:
    // `world` holds the loaded scene; `templates` are those run time may copy in.
    ScriptCheck(const eng::World& world, std::vector<eng::TemplateRef> templates,
                const eng::ComponentRegistry& registry);

    // Every template in `assets`/templates, through `loader`; false with `error`.
    static bool LoadTemplates(eng::SceneLoader& loader, const std::filesystem::path& assets,
                              std::vector<eng::TemplateRef>& out, std::string& error);

    // One message per name in `script` that nothing answers, as "FILE:LINE: what".
    std::vector<std::string> Check(std::istream& script, const std::string& file) const;
    // Why `named` finds nothing; empty when it finds something.
    std::string Miss(const Console::Named& named) const;

private:
    std::string PathMiss(const std::string& path) const;
    bool AnyObject(const std::function<bool(const eng::GameObject&)>& match) const;

    const eng::World& world_;
    std::vector<eng::TemplateRef> templates_;
    const eng::ComponentRegistry& registry_;
};

}  // namespace stackstead
