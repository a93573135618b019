#pragma once
// Scene files and object templates, read from JSON under an asset folder.
//
// A scene file:
//   {"name": "Main",                                   // optional; else the file's stem
//    "layers": {"Ground": 8},                          // optional named layers
//    "templates": {"Arrow": {object}},                 // optional; else templates/<Name>.json
//    "objects": [{object} | {"include": "scenes/Main/Screens.json"}, ...]}
// An include stands for the objects of that file ({"objects": [...]} and nothing
// else; includes do not nest), in its place: paths still start at the scene's
// roots, and errors name the included file and its line.
// An object:
//   {"name": "Gate", "id": "gate", "tag": "Finish", "layer": "Ground", "static": true, "active": true,
//    "position": [x, y, z], "rotation": [ex, ey, ez] | [x, y, z, w] | {"euler": [..]}, "scale": [x, y, z],
//    "components": [{"class": "Chest", "enabled": true, "loot": {"Wood": 3}, ...}],
//    "children": [{object}, ...]}
// or an instance of a template, whose listed components (by class) are the
// template's own with some fields changed, or added ones, and whose listed children
// named like the template's are those children changed the same way (deeper ones
// through their own "children"), or added ones:
//   {"template": "Arrow", "name": "Arrow 1", "position": [..], "components": [{"class": "Arrow", "speed": 9}],
//    "children": [{"name": "Tip", "position": [0, 0, 1], "components": [{"class": "Trail", "width": 2}]}]}
// A changed child keeps its name and cannot become a copy of another template.
// References are object paths from the file's roots ("Village/Gate"), {"id": "gate"},
// or for a component {"path" | "id": .., "component": "Chest"}; inside a template,
// paths start at the template's root. Templates may refer to their own objects and
// to templates, not to a scene's objects.
//
// Errors name the file, the line, the object's path and the field. Objects nest at
// most kMaxObjectDepth levels, counting the levels that copies of templates bring;
// the JSON itself at most kMaxJsonDepth.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Template.h"
#include "engine/scene/TemplateRef.h"

namespace eng {

class World;

class SceneLoader {
public:
    static constexpr int kMaxObjectDepth = 64;

    // `assetRoot` holds scenes/ and templates/; file names are relative to it. The
    // registry's binding invoker is installed, so events loaded here call its methods.
    explicit SceneLoader(std::string assetRoot, const ComponentRegistry& registry = ComponentRegistry::Global());
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Registers the scene with the world under its name (set in `name` when given).
    // The file is read and checked now, and read again on each load, so edits show
    // on the next run or load. The loader must outlive the world's loads.
    bool RegisterScene(World& world, const std::string& file, std::string& error, std::string* name = nullptr);

    // Builds a scene document into `world` (the caller is in a batch or wants the
    // steps at once). On failure everything made so far is left to the caller's
    // batch to discard; use inside a scene builder.
    // With the file's `text`, errors give the line of the value at fault.
    bool BuildScene(World& world, const Json& document, const std::string& file, std::string& error,
                    const std::string* text = nullptr);
    bool BuildSceneFile(World& world, const std::string& file, std::string& error);

    // A template by name: the scene files' own first, then templates/<name>.json.
    TemplateRef GetTemplate(const std::string& name, std::string& error);

    // Reads a JSON file; an error names the file and, where it can, the line.
    bool ReadJson(const std::string& file, Json& out, std::string& error, std::string* text = nullptr) const;
    static bool ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error);

    // The live values of an object tree or of a whole world, in the file form
    // (references as paths from the world's roots).
    Json WriteObject(const GameObject& object) const;
    Json WriteScene(const World& world) const;

    const ComponentRegistry& registry() const { return *registry_; }
    const std::string& assetRoot() const { return assetRoot_; }

private:
    struct Build;
    struct TemplateEntry {
        std::shared_ptr<Template> value;
        bool building = false;
    };
    struct TemplateSource {
        Json node;
        std::string file;
        std::shared_ptr<const std::string> text;  // of the file, for line numbers
        std::string pointer;                      // of the node in the file
    };
    // A stretch of a scene's roots that came from one file, from its entry `first` on.
    struct IncludedRun {
        size_t begin, count, first;
        std::string file;
        const std::string* text;
    };
    // The roots of `objects`, each {"include": file} replaced by that file's objects.
    bool ExpandIncludes(const Json& objects, const std::string& file, const std::string* text, Json& roots,
                        std::vector<IncludedRun>& runs, std::string& error);
    std::shared_ptr<Template> BuildTemplate(const std::string& name, const Json& node, const std::string& file,
                                            std::string& error, const std::string* text, const std::string& pointer);
    std::string FullPath(const std::string& file) const;
    bool ReadText(const std::string& file, std::string& text) const;

    std::string assetRoot_;
    const ComponentRegistry* registry_;
    std::unique_ptr<World> templateWorld_;
    std::map<std::string, TemplateEntry> templates_;
    std::map<std::string, TemplateSource> sceneTemplates_;  // declared in scene files
    std::vector<std::string> buildStack_;                   // templates being built, for cycles
    std::vector<std::string> builtInRun_;                   // dropped again if the outermost build fails
    // A scene file's document as registration read it, kept for its first build if
    // the file is unchanged by then, so that starting a game parses the scene once.
    struct ParsedFile {
        std::string text;
        Json doc;
    };
    std::map<std::string, ParsedFile> registered_;
    std::deque<std::string> includedTexts_;  // of the build's included files, for the lines of errors
};

}  // namespace eng
