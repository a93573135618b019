/*
 * Looks up the names in console commands against a loaded world and a set of templates, without
 * running a command. Check reads the script line by line and gives what Console::NamedIn finds to
 * Miss, which chooses the lookup by kind: PathMiss, AnyObject or the component registry. An empty
 * string means "found" all the way up, and other answers become messages. LoadTemplates can fill
 * the list that the constructor takes.
 */
#include "app/common/ScriptCheck.h"

#include <algorithm>
#include <functional>
#include <istream>

#include "app/common/ObjectPath.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/Template.h"

namespace stackstead {

namespace {

std::string InQuotes(const std::string& s) { return "\"" + s + "\""; }

// Depth first, testing `go` itself before its children, and ending at the first match.
bool AnyBelow(const eng::GameObject& go, const std::function<bool(const eng::GameObject&)>& match) {
    if (match(go)) return true;
    for (const eng::Transform* c : go.transform.children())
        if (AnyBelow(c->gameObject(), match)) return true;
    return false;
}

}  // namespace

// The world and the registry are held by reference and must outlive this object.
ScriptCheck::ScriptCheck(const eng::World& world, std::vector<eng::TemplateRef> templates,
                         const eng::ComponentRegistry& registry)
    : world_(world), templates_(std::move(templates)), registry_(registry) {}

bool ScriptCheck::LoadTemplates(eng::SceneLoader& loader, const std::filesystem::path& assets,
                                std::vector<eng::TemplateRef>& out, std::string& error) {
    std::vector<std::string> names;
    std::error_code ec;
    // With `ec`, a folder that cannot be opened gives an empty range rather than an exception; the
    // check after the loop tells that from a folder without templates.
    for (const auto& entry : std::filesystem::directory_iterator(assets / "templates", ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    if (ec) {
        error = "cannot list " + (assets / "templates").string() + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified. Sorting fixes the order of `out`, and with it which
    // template's miss PathMiss reports.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        eng::TemplateRef t = loader.GetTemplate(name, error);
        // On failure `out` keeps the templates loaded before this one.
        if (!t) return false;
        out.push_back(std::move(t));
    }
    return true;
}

bool ScriptCheck::AnyObject(const std::function<bool(const eng::GameObject&)>& match) const {
    bool found = false;
    // Each visit overwrites `found`, so the walk has to end at the first match; returning false
    // asks for that.
    world_.VisitObjects([&](eng::GameObject& go) {
        found = match(go);
        return !found;
    });
    if (found) return true;
    for (const eng::TemplateRef& t : templates_)
        if (AnyBelow(*t->root(), match)) return true;
    return false;
}

std::string ScriptCheck::PathMiss(const std::string& path) const {
    std::string missing;
    if (ObjectPath::In(world_, path, missing)) return {};
    // A copy made at run time: under some part of the path that is in the scene
    // (or at the top), a template's root by name, then the rest in that template.
    std::string templateMiss;
    // For "A/B/C" the cuts are 0, 1 and 3: it tries "A/B/C" as a copy at the top, then "B/C" under
    // A, then "C" under A/B.
    for (size_t cut = 0; cut != std::string::npos; cut = path.find('/', cut + 1)) {
        const std::string parent = cut == 0 ? std::string() : path.substr(0, cut);
        std::string ignored;
        // Longer parents begin with this same part, so none of them could resolve either.
        if (!parent.empty() && !ObjectPath::In(world_, parent, ignored)) break;
        const std::string copy = path.substr(cut == 0 ? 0 : cut + 1);
        const size_t slash = copy.find('/');
        const std::string root = copy.substr(0, slash);
        for (const eng::TemplateRef& t : templates_) {
            if (t->root()->name != root) continue;
            if (slash == std::string::npos) return {};
            std::string below;
            if (ObjectPath::Below(*t->root(), copy.substr(slash + 1), below)) return {};
            // Templates may share a root name, so a miss in one does not end the search. The first
            // such miss is kept and replaces the scene's in the message.
            if (templateMiss.empty()) templateMiss = "template " + t->name() + ": " + below;
        }
    }
    return InQuotes(path) + " is not in the scene: " + (templateMiss.empty() ? missing : templateMiss);
}

std::string ScriptCheck::Miss(const Console::Named& named) const {
    const std::string& what = named.what;
    if (named.by == "path") return PathMiss(what);
    if (named.by == "tag") {
        if (AnyObject([&](const eng::GameObject& go) { return go.tag == what; })) return {};
        return "no object in the scene or a template has the tag " + InQuotes(what);
    }
    if (named.by == "name") {
        if (AnyObject([&](const eng::GameObject& go) { return go.name == what; })) return {};
        return "no object in the scene or a template is named " + InQuotes(what);
    }
    if (named.by == "class") return registry_.FindClass(what) ? std::string() : "no component class " + InQuotes(what);
    return {};  // find's own error: running it says so
}

std::vector<std::string> ScriptCheck::Check(std::istream& script, const std::string& file) const {
    std::vector<std::string> misses;
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        // A miss does not stop the loop, so one pass reports every line that has one.
        const std::string miss = Miss(Console::NamedIn(line));
        if (!miss.empty()) misses.push_back(file + ":" + std::to_string(number) + ": " + miss);
    }
    return misses;
}

}  // namespace stackstead
