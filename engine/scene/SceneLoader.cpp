/*
 * Turns JSON scene and template files into live object trees, and writes a world back out as JSON.
 * Text is parsed, searched for repeated keys, then handed to a Build, which works in passes:
 * objects and components are made first, field values are written once each path and id is known,
 * and the classes' own checks run last. Templates are built on first use in a private world and
 * cached by name, and scenes copy from there. A build records its first error with a JSON pointer,
 * and the source text is searched for a line number only after something has failed.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/SceneRegistryLink.h"

namespace eng {

namespace {

// Guards only the lookup on disk in GetTemplate. A template declared in a scene's own "templates"
// is found before this test and may have a name that it refuses.
bool IsSafeName(const std::string& name) {
    // Template names become file names: no separators, no "..", nothing hidden.
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127,
    // hence the cast.
    for (char ch : name)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == ' ' || ch == '.'))
            return false;
    // Single dots are allowed, so "crate.small" passes while "crate..small" does not.
    return name.find("..") == std::string::npos;
}

// Gives a scene without a "name" field its name. Only the last extension goes:
// "scenes/level.1.json" becomes "level.1", and a base name without a dot comes back whole.
std::string Stem(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

// Make refuses a key that is not in this set, so a new object field has to be added here as well
// as read there. "include" is absent on purpose of the format: ExpandIncludes replaces such
// entries among the roots first, and inside "children" the key fails as unknown.
const std::set<std::string>& ObjectKeys() {
    static const std::set<std::string> keys = {"name",     "id",       "tag",   "layer",      "static",   "active",
                                               "position", "rotation", "scale", "components", "children", "template"};
    return keys;
}

// The line of the value at a JSON pointer in `text`, or 0. The text has parsed
// already, so this only has to find its way, not to check.
class LineFinder {
public:
    // Keeps a reference, so the text must outlive the finder. The position and line count only
    // move forward, so one finder answers one Find.
    explicit LineFinder(const std::string& text) : t_(text) {}

    // Splits the pointer at its slashes: "/objects/3/name" gives "objects", "3" and "name". An
    // empty pointer gives no tokens and so leads to the line where the document's first value
    // starts.
    size_t Find(const std::string& pointer) {
        std::vector<std::string> tokens;
        for (size_t at = 0; at < pointer.size();) {
            size_t next = pointer.find('/', at + 1);
            if (next == std::string::npos) next = pointer.size();
            tokens.push_back(pointer.substr(at + 1, next - at - 1));
            at = next;
        }
        return Find(tokens, 0);
    }

private:
    // The '\0' returned past the end equals none of the characters the callers wait for, so a walk
    // that runs out of text gives up without reading beyond it.
    char Peek() const { return i_ < t_.size() ? t_[i_] : '\0'; }
    // The one place where lines are counted. That is enough because JSON allows no raw line break
    // inside a string, but it means that whitespace must be passed through here and not by moving
    // i_ directly.
    void Space() {
        while (i_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[i_]))) {
            if (t_[i_] == '\n') ++line_;
            ++i_;
        }
    }
    // Expects to stand on the opening quote and stops after the closing one. A backslash takes the
    // next character along with it, so the quote in "a\"b" does not end the string. With a null
    // out the text is passed over and not collected.
    bool String(std::string* out) {
        if (Peek() != '"') return false;
        for (++i_; i_ < t_.size() && t_[i_] != '"'; ++i_) {
            if (t_[i_] == '\\' && i_ + 1 < t_.size()) ++i_;
            if (out) out->push_back(t_[i_]);
        }
        ++i_;
        return true;
    }
    // Steps over one whole value, counting the lines in it, and returns false where the text does
    // not have the expected shape. It recurses once per nesting level, which is bounded because
    // ParseJsonText has already refused text that nests too deep.
    bool Skip() {
        Space();
        char ch = Peek();
        if (ch == '"') return String(nullptr);
        if (ch == '{' || ch == '[') {
            char close = ch == '{' ? '}' : ']';
            ++i_;
            Space();
            if (Peek() == close) {
                ++i_;
                return true;
            }
            // Each turn reads one member or element. Objects and lists differ only in the key and
            // colon before the value, so they share the loop.
            for (;;) {
                if (ch == '{') {
                    Space();
                    if (!String(nullptr)) return false;
                    Space();
                    if (Peek() != ':') return false;
                    ++i_;
                }
                if (!Skip()) return false;
                Space();
                if (Peek() == ',') {
                    ++i_;
                    continue;
                }
                if (Peek() != close) return false;
                ++i_;
                return true;
            }
        }
        // A number, true, false or null runs up to the next delimiter. Line breaks are among the
        // delimiters, so that they are left for Space to count.
        while (i_ < t_.size() && !std::strchr(",]} \t\r\n", t_[i_]))
            ++i_;
        return true;
    }
    // Follows one token per call, passing over the siblings before the wanted one. Returns 0 as
    // soon as the path leads nowhere.
    size_t Find(const std::vector<std::string>& tokens, size_t depth) {
        Space();
        // Space has just run, so this is the line where the value itself begins, even if its key
        // stands on an earlier line.
        if (depth == tokens.size()) return line_;
        const std::string& want = tokens[depth];
        if (Peek() == '{') {
            ++i_;
            for (;;) {
                Space();
                std::string key;
                if (!String(&key)) return 0;
                Space();
                if (Peek() != ':') return 0;
                ++i_;
                // The first matching key wins. For a key given twice, this is what leads the error
                // to its first use.
                if (key == want) return Find(tokens, depth + 1);
                if (!Skip()) return 0;
                Space();
                if (Peek() != ',') return 0;
                ++i_;
            }
        }
        if (Peek() == '[') {
            // stoul throws when there is no digit to read, so a token that is empty or has other
            // characters ends the search here. The empty token needs its own test because
            // find_first_not_of finds nothing in it.
            if (want.empty() || want.find_first_not_of("0123456789") != std::string::npos) return 0;
            size_t index = std::stoul(want);
            ++i_;
            // An index past the end stops at the closing bracket. For index 2 in [7, 8], both
            // elements are skipped, no comma follows the 8, and the result is 0.
            for (size_t k = 0;; ++k) {
                if (k == index) return Find(tokens, depth + 1);
                if (!Skip()) return 0;
                Space();
                if (Peek() != ',') return 0;
                ++i_;
            }
        }
        return 0;
    }

    const std::string& t_;
    size_t i_ = 0;
    size_t line_ = 1;
};

// "file: rest" becomes "file: line N: rest" when the pointer leads somewhere.
void AddLine(std::string& error, const std::string& file, const std::string* text, const std::string& pointer) {
    // Leaves the error as it is unless it starts with this file's name, since the pointer belongs
    // to this file's text only. With file "a.json" the line goes in at offset 6 + 2 = 8, just
    // after the colon and space.
    if (!text || error.rfind(file + ": ", 0) != 0) return;
    size_t line = LineFinder(*text).Find(pointer);
    if (line > 0) error.insert(file.size() + 2, "line " + std::to_string(line) + ": ");
}

// The first key given twice in one object, as the JSON pointer of its first use.
// A pass of its own over text that has parsed already: nlohmann's callback parser
// rescans the enclosing list at the end of every object, which made a file of n
// objects cost n².
class DuplicateKeyFinder : public nlohmann::json_sax<Json> {
public:
    std::string duplicate;
    std::string pointer;

    // Scalars matter only for their place in a list. Returning true lets the parse go on.
    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }
    // Value has to run before the new frame is pushed: the object is itself an element of the
    // enclosing list, and that list's frame must still be on top to count it.
    bool start_object(std::size_t) override {
        Value();
        frames_.push_back({true, {}, {}, 0, 0});
        return true;
    }
    bool key(string_t& k) override {
        // The key is stored before the duplicate test, so that Pointer ends in it. In {"a": [{"b":
        // 1, "b": 2}]} the second "b" gives "/a/0/b", which is the pointer of both uses.
        Frame& f = frames_.back();
        f.key = k;
        if (f.keys.insert(k).second) return true;
        duplicate = k;
        pointer = Pointer();
        return false;  // the first one is enough
    }
    bool end_object() override {
        frames_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Value();
        frames_.push_back({false, {}, {}, 0, 0});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return true;
    }
    // Ends the parse quietly. ParseJson looks at what was found and not at the parse's result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    struct Frame {
        bool object;
        std::unordered_set<std::string> keys;
        // The latest key read in an object; unused for a list, as next and current are for an
        // object.
        std::string key;
        size_t next;     // index of the next element of a list
        size_t current;  // index of the element being read
    };
    // Runs at the start of each value. In a list the value takes the next index; in an object
    // nothing is needed, as key has already recorded the place.
    bool Value() {
        if (!frames_.empty() && !frames_.back().object) frames_.back().current = frames_.back().next++;
        return true;
    }
    // Joins the open frames from the outermost inwards, each giving the key or index being read at
    // that level.
    std::string Pointer() const {
        std::string p;
        for (const Frame& f : frames_)
            p += "/" + (f.object ? f.key : std::to_string(f.current));
        return p;
    }
    std::vector<Frame> frames_;
};

}  // namespace

// One scene or template being built: pass one makes every object and component,
// pass two writes the field values, so that references may point anywhere in the file.
struct SceneLoader::Build {
    Build(SceneLoader& l, World& w, std::string f, std::string t)
        : loader(l), world(w), file(std::move(f)), templateName(std::move(t)) {}

    // The loader lends its registry, its template cache and the stack of templates under
    // construction. A build belongs to one BuildScene or BuildTemplate call, and nested templates
    // get builds of their own.
    SceneLoader& loader;
    World& world;
    std::string file;
    std::string templateName;  // empty for a scene
    // Object path from the root, such as "Car/Wheel", to the first object made there. Objects that
    // a template copy brought are entered too.
    std::unordered_map<std::string, GameObject*> paths;
    // Paths that more than one object has. They stay in paths as well, so this set must be asked
    // first.
    std::set<std::string> ambiguous;
    // The "id" values given in this file. Each may be used once per build.
    std::unordered_map<std::string, GameObject*> ids;
    // A component whose fields wait for pass two. The node points into the JSON document being
    // built, so that document must stay alive and unchanged until RunChecks has finished.
    struct Pending {
        Component* component;
        const ClassInfo* info;
        const Json* node;
        std::string where;    // object path, for messages
        std::string pointer;  // of the component's entry
    };
    std::vector<Pending> pending;
    // Empty until the first failure, and then fixed for the rest of the build.
    std::string error;
    // Where in the document the build is, and where the error is, as JSON pointers.
    std::string current;
    std::string errorPointer;

    // The text must begin with the file's name, a colon and a space. AddLine and the report in
    // BuildScene both recognise the message by that start.
    std::string Where(const std::string& objectPath) const {
        std::string w = file + ": ";
        if (!templateName.empty()) w += "template \"" + templateName + "\", ";
        return w + "object \"" + objectPath + "\"";
    }
    // Keeps only the first error. The sub pointer is relative to current, so "/tag" in the object
    // at "/objects/2" points to "/objects/2/tag". The result is false so that a caller can fail
    // and return in one statement.
    bool Fail(const std::string& objectPath, const std::string& message, const std::string& sub = "") {
        if (error.empty()) {
            error = Where(objectPath) + ": " + message;
            errorPointer = current + sub;
        }
        return false;
    }

    // A scene's objects are numbered in the order the build makes them, which the
    // file alone decides, so that every load of it numbers each object alike.
    uint64_t fileOrigin = 0;  // 0 for a template's build
    // Counts the objects numbered so far; the first one gets fileOrigin + 1.
    uint32_t made = 0;
    // With tree set, a fresh template copy is numbered whole, parents before their children. An
    // object that Make only edits was numbered with its copy and does not get a second number, so
    // changing the order of calls here changes the numbers of saved scenes' objects.
    void Number(GameObject& go, bool tree) {
        if (!fileOrigin) return;
        go.sceneOrigin = fileOrigin + ++made;
        if (tree)
            for (Transform* c : go.transform.children())
                Number(c->gameObject(), true);
    }

    // The first object keeps the entry, and a different one at the same path marks it ambiguous.
    // If a copy of "Car" has a "Wheel" and the file adds a second "Wheel", "Car/Wheel" can no
    // longer be used as a reference.
    void AddPath(const std::string& path, GameObject* go) {
        auto [it, fresh] = paths.emplace(path, go);
        if (!fresh && it->second != go) ambiguous.insert(path);
    }
    // Enters what a template copy brought, so that references in the file can name objects that
    // appear only in the template.
    void AddTreePaths(const std::string& path, GameObject& go) {
        AddPath(path, &go);
        for (Transform* c : go.transform.children())
            AddTreePaths(path + "/" + c->gameObject().name, c->gameObject());
    }

    // Turns a reference into an object, or returns nullptr with err set. It gives full answers
    // only after pass one, when paths, ambiguous and ids hold the whole file.
    GameObject* Resolve(const Json& ref, std::string& err) {
        if (ref.is_string()) {
            std::string p = ref.get<std::string>();
            // Has to come before the lookup, which would otherwise quietly return the first of
            // several objects.
            if (ambiguous.count(p)) {
                err = "the path \"" + p + "\" names more than one object";
                return nullptr;
            }
            auto it = paths.find(p);
            if (it == paths.end()) {
                err = "no object at \"" + p + "\" in this file";
                return nullptr;
            }
            return it->second;
        }
        if (ref.is_object() && ref.size() == 1 && ref.contains("path")) return Resolve(ref["path"], err);
        if (ref.is_object() && ref.size() == 1 && ref.contains("id") && ref["id"].is_string()) {
            auto it = ids.find(ref["id"].get<std::string>());
            if (it == ids.end()) {
                err = "no object with id \"" + ref["id"].get<std::string>() + "\" in this file";
                return nullptr;
            }
            return it->second;
        }
        err = "a reference is an object path, {\"path\": ...} or {\"id\": ...}, got " + ref.dump();
        return nullptr;
    }

    // The callbacks hold this build's address, so a context must not be kept beyond the build.
    // Resolving a template may start a nested BuildTemplate, which works on a Build of its own and
    // leaves this one's maps alone.
    FieldContext Context() {
        FieldContext c;
        c.registry = loader.registry_;
        c.resolveObject = [this](const Json& ref, std::string& err) { return Resolve(ref, err); };
        c.resolveTemplate = [this](const std::string& name, std::string& err) { return loader.GetTemplate(name, err); };
        return c;
    }

    // Pass one.
    // `depth` counts objects from the file's (or template's) roots, which are 1.
    // With `edit`, the node changes that object (a child a template copy brought)
    // instead of making one: its components are the copy's own by class, its
    // children named like the copy's are those children changed in turn.
    GameObject* Make(const Json& node, Transform* parent, const std::string& parentPath, bool templateRoot,
                     const std::string& at, const std::string& pointer, int depth, GameObject* edit = nullptr) {
        // Children come last and a failure ends the build, so no one needs this restored.
        current = pointer;
        if (!node.is_object()) {
            Fail(parentPath.empty() ? at : parentPath + "/" + at,
                 "expected an object, got " + scene_detail::TypeName(node));
            return nullptr;
        }
        // The name is settled in steps, the later ones winning: the default or the edited object's
        // name, then the template root's name, then the "name" field.
        std::string name = edit ? edit->name : "GameObject";
        TemplateRef instanceOf;
        if (edit && node.contains("template")) {
            Fail(parentPath + "/" + name,
                 "field \"template\": a child of a copy is changed in place and cannot become a copy of another "
                 "template (give it another name to add one)",
                 "/template");
            return nullptr;
        }
        if (node.contains("template")) {
            const Json& t = node["template"];
            if (!t.is_string()) {
                Fail(parentPath.empty() ? at : parentPath + "/" + at, "field \"template\": expected a template name");
                return nullptr;
            }
            std::string err;
            // The stack lists the templates now being built, outermost first. Finding the name
            // there means that making this copy would need a template that is not finished.
            for (size_t i = 0; i < loader.buildStack_.size(); ++i)
                if (loader.buildStack_[i] == t.get<std::string>()) {
                    // Starts the chain at the repeated name. If A contains B and B contains A, the
                    // stack is A, B and the message reads "A -> B -> A".
                    std::string chain;
                    for (size_t k = i; k < loader.buildStack_.size(); ++k)
                        chain += loader.buildStack_[k] + " -> ";
                    Fail(parentPath.empty() ? at : parentPath + "/" + at,
                         "field \"template\": the template contains itself (" + chain + t.get<std::string>() + ")");
                    return nullptr;
                }
            // May read and build the template on the spot. That happens in the loader's template
            // world, not in the world this scene goes to.
            instanceOf = loader.GetTemplate(t.get<std::string>(), err);
            if (!instanceOf) {
                Fail(parentPath.empty() ? at : parentPath + "/" + at, "field \"template\": " + err);
                return nullptr;
            }
            name = instanceOf->root() ? instanceOf->root()->name : t.get<std::string>();
        }
        if (node.contains("name")) {
            if (!node["name"].is_string()) {
                Fail(parentPath.empty() ? at : parentPath + "/" + at, "field \"name\": expected a string");
                return nullptr;
            }
            name = node["name"].get<std::string>();
            // The slash separates levels in object paths, so a name with one in it would look like
            // a parent and child.
            if (name.find('/') != std::string::npos) {
                Fail(parentPath.empty() ? name : parentPath + "/" + name, "field \"name\": a name cannot contain '/'");
                return nullptr;
            }
        }
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Copying, waking and writing trees recurse once per level.
        const int bottom = depth + (instanceOf ? instanceOf->height() - 1 : 0);
        // The copy's root stands at this depth itself, hence the minus one: a template of 4 levels
        // placed at depth 3 reaches down to 3 + 4 - 1 = 6.
        if (bottom > kMaxObjectDepth) {
            if (instanceOf)
                Fail(path,
                     "field \"template\": a copy of \"" + instanceOf.name() + "\" (" +
                         std::to_string(instanceOf->height()) + " levels) here nests objects more than " +
                         std::to_string(kMaxObjectDepth) + " deep",
                     "/template");
            else
                Fail(path, "objects nest more than " + std::to_string(kMaxObjectDepth) + " deep");
            return nullptr;
        }
        // BuildTemplate stores this as the template's height, which lets the depth test above
        // judge a copy without walking its tree.
        deepest = std::max(deepest, bottom);
        // Runs before the object is made, so a misspelt field is reported instead of being
        // silently ignored.
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!ObjectKeys().count(it.key())) {
                Fail(path, "unknown field \"" + it.key() + "\"", "/" + it.key());
                return nullptr;
            }

        GameObject* go = nullptr;
        if (edit) {
            go = edit;
        } else if (instanceOf) {
            CopyOptions options;
            options.parent = parent;
            // The template's root is itself kept inactive, so the flag intended for its copies is
            // passed explicitly. Without it a copy would take over the inactive state.
            options.rootActive = instanceOf->rootActive() ? 1 : 0;
            std::string err;
            go = CopyObjectTree(world, *instanceOf->root(), options, instanceOf->registry(), err);
            if (!go) {
                Fail(path, "field \"template\": " + err, "/template");
                return nullptr;
            }
            go->name = name;
            AddTreePaths(path, *go);
            Number(*go, true);
        } else {
            // A plain object enters only itself here; its children are entered and numbered when
            // the recursion reaches them.
            go = world.CreateObject(name, parent);
            AddPath(path, go);
            Number(*go, false);
        }
        // Must come before the components are added further down. The active flag that the file
        // asks for is kept in rootActive instead.
        if (templateRoot) go->SetActive(false);  // prototypes never wake

        // Also read for an edited child of a copy, which gives the file a way to refer to it by
        // id.
        if (node.contains("id")) {
            // Fail records the message and its false is dropped by the comma, so the function
            // returns nullptr. The returns below work the same way.
            if (!node["id"].is_string()) return Fail(path, "field \"id\": expected a string", "/id"), nullptr;
            if (!ids.emplace(node["id"].get<std::string>(), go).second)
                return Fail(path, "field \"id\": the id \"" + node["id"].get<std::string>() + "\" is used twice",
                            "/id"),
                       nullptr;
        }
        if (node.contains("tag")) {
            if (!node["tag"].is_string()) return Fail(path, "field \"tag\": expected a string", "/tag"), nullptr;
            go->tag = node["tag"].get<std::string>();
            if (!loader.registry_->KnowsTag(go->tag)) {
                std::string known;
                for (const std::string& t : loader.registry_->declaredTags())
                    known += (known.empty() ? "" : ", ") + t;
                return Fail(path, "field \"tag\": unknown tag \"" + go->tag + "\" (known: " + known + ")", "/tag"),
                       nullptr;
            }
        }
        if (node.contains("layer")) {
            const Json& l = node["layer"];
            int layer = -1;
            // Names are looked up in the world being built. BuildScene therefore enters the
            // scene's "layers" before it makes objects, and enters them in the template world too.
            if (l.is_string()) layer = world.layers.NameToLayer(l.get<std::string>());
            // A layer given as a number has to be from 0 to 31. Whatever matches neither form
            // leaves -1 and fails on the next line.
            if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) layer = l.get<int>();
            if (layer < 0) return Fail(path, "field \"layer\": unknown layer " + l.dump(), "/layer"), nullptr;
            go->layer = layer;
        }
        FieldContext c = Context();
        bool flag = false;
        // From here on a field that is left out changes nothing: a new object keeps its defaults,
        // and a copy or an edited child keeps what the template gave it.
        if (node.contains("static")) {
            if (!scene_detail::ReadBool(flag, node["static"], c))
                return Fail(path, "field \"static\": " + c.error, "/static"), nullptr;
            go->isStatic = flag;
        }
        if (node.contains("position")) {
            Vec3 p;
            if (!scene_detail::ReadVec3(p, node["position"], c))
                return Fail(path, "field \"position\": " + c.error, "/position"), nullptr;
            // Transform values in the file are relative to the parent.
            go->transform.SetLocalPosition(p);
        }
        if (node.contains("rotation")) {
            Quat q;
            if (!scene_detail::ReadQuat(q, node["rotation"], c))
                return Fail(path, "field \"rotation\": " + c.error, "/rotation"), nullptr;
            go->transform.SetLocalRotation(q);
        }
        if (node.contains("scale")) {
            Vec3 s;
            if (!scene_detail::ReadVec3(s, node["scale"], c))
                return Fail(path, "field \"scale\": " + c.error, "/scale"), nullptr;
            go->transform.SetLocalScale(s);
        }
        // A template root has just been switched off, so its own flag says nothing about the
        // file's wish. It starts from the flag of the template it copies, or from true.
        bool active = templateRoot ? (instanceOf ? instanceOf->rootActive() : true) : go->activeSelf();
        if (node.contains("active")) {
            if (!scene_detail::ReadBool(active, node["active"], c))
                return Fail(path, "field \"active\": " + c.error, "/active"), nullptr;
        }
        // For a template root the result is only remembered, and BuildTemplate hands it on to
        // later copies.
        if (templateRoot) {
            rootActive = active;
        } else if (active != go->activeSelf()) {
            go->SetActive(active);
        }

        if (node.contains("components")) {
            const Json& list = node["components"];
            if (!list.is_array()) return Fail(path, "field \"components\": expected a list", "/components"), nullptr;
            // Components already matched to an entry of this list. If the template has one Light
            // and the list has two, the first entry changes the template's Light and the second
            // adds another.
            std::set<Component*> claimed;
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& entry = list[i];
                std::string at = "components[" + std::to_string(i) + "]";
                std::string sub = "/components/" + std::to_string(i);
                if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string())
                    return Fail(path, at + ": expected {\"class\": \"Name\", fields...}", sub), nullptr;
                std::string cls = entry["class"].get<std::string>();
                // The registry also holds classes that are not components, so finding the name is
                // not enough.
                const ClassInfo* info = loader.registry_->FindClass(cls);
                if (!info || !info->isComponent)
                    return Fail(path, at + ": unknown component class \"" + cls + "\"", sub), nullptr;
                Component* comp = nullptr;
                if (instanceOf || edit) {
                    // A template instance names the template's own components to change them.
                    for (Component* existing : loader.registry_->GetComponents(*go, cls))
                        if (!claimed.count(existing) && loader.registry_->ClassOf(*existing) == info) {
                            comp = existing;
                            break;
                        }
                }
                if (!comp) {
                    std::string err;
                    comp = loader.registry_->AddComponent(*go, cls, err);
                    if (!comp) return Fail(path, at + ": " + err, sub), nullptr;
                }
                // Added components are claimed as well; otherwise the next entry of the same class
                // would change the one just added instead of adding its own.
                claimed.insert(comp);
                if (entry.contains("enabled")) {
                    bool enabled = true;
                    if (!scene_detail::ReadBool(enabled, entry["enabled"], c))
                        return Fail(path, "component " + cls + ", field \"enabled\": " + c.error, sub + "/enabled"),
                               nullptr;
                    // Applied in this pass, which is why WriteFields passes over "enabled".
                    comp->SetEnabled(enabled);
                }
                // The fields have to wait, since they may refer to objects further down the file.
                // The address of the entry is stored, not a copy.
                pending.push_back({comp, info, &entry, path, pointer + sub});
            }
        }
        if (node.contains("children")) {
            const Json& list = node["children"];
            if (!list.is_array()) return Fail(path, "field \"children\": expected a list", "/children"), nullptr;
            // A copy's children, as the template made them, that a listed child of the
            // same name changes; each at most once, so a second entry of that name adds one.
            std::vector<GameObject*> copied;
            // Taken before the listed children are made, so an entry can match only what the
            // template brought and not a child that an earlier entry added.
            if (instanceOf || edit)
                for (int k = 0; k < go->transform.childCount(); ++k)
                    copied.push_back(&go->transform.GetChild(k)->gameObject());
            for (size_t i = 0; i < list.size(); ++i) {
                GameObject* changed = nullptr;
                const Json& child = list[i];
                if (child.is_object() && child.contains("name") && child["name"].is_string())
                    for (GameObject*& candidate : copied)
                        if (candidate && candidate->name == child["name"].get<std::string>()) {
                            changed = candidate;
                            // The candidate is a reference into the list, so clearing it marks
                            // that child as taken for the entries that follow.
                            candidate = nullptr;
                            break;
                        }
                // The child's pointer grows along with the recursion, which is how an error deep
                // in the tree finds its line.
                if (!Make(child, &go->transform, path, false, "children[" + std::to_string(i) + "]",
                          pointer + "/children/" + std::to_string(i), depth + 1, changed))
                    return nullptr;
            }
        }
        return go;
    }

    // Pass two.
    bool WriteFields() {
        // Runs over the components in the order pass one met them, an object's own before those of
        // its children. Values are written in the order of the keys in the JSON value.
        for (const Pending& p : pending) {
            current = p.pointer;
            // The field writers take an untyped pointer, so the conversion to the component's own
            // class has to be made here by its ClassInfo.
            void* target = p.info->cast(p.component);
            for (auto it = p.node->begin(); it != p.node->end(); ++it) {
                if (it.key() == "class" || it.key() == "enabled") continue;
                const FieldInfo* f = p.info->FindField(it.key());
                std::string where = "component " + p.info->name + ", field \"" + it.key() + "\"";
                if (!f)
                    return Fail(p.where, "component " + p.info->name + ": unknown field \"" + it.key() + "\"",
                                "/" + it.key());
                // A fresh context for each field, so that the error text read below can only come
                // from this one.
                FieldContext c = Context();
                if (!f->write(target, it.value(), c)) {
                    // An error that starts inside the value, at an element or a member, is
                    // attached without a colon: "[2]: ..." after field "items" reads as field
                    // "items"[2]: ..., while other messages get ": " in between.
                    bool joined = !c.error.empty() && (c.error[0] == '[' || c.error[0] == '.');
                    return Fail(p.where, where + (joined ? "" : ": ") + c.error, "/" + it.key());
                }
            }
        }
        return true;
    }

    // Pass three: the classes' checks of the names their fields give or imply.
    bool RunChecks() {
        // Looks for an object by its bare name anywhere in the file by comparing the last part of
        // each path, so "Car/Wheel" answers to "Wheel". The map has no order, so among several
        // objects of one name it may be any of them.
        auto byName = [this](std::string_view name) -> const GameObject* {
            for (const auto& [path, go] : paths) {
                const size_t slash = path.rfind('/');
                if (std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1) == name) return go;
            }
            return nullptr;
        };
        // Has to follow WriteFields, because the checks read the component's fields as loaded. The
        // first failed check ends the build.
        for (const Pending& p : pending) {
            if (p.info->checks.empty()) continue;
            current = p.pointer;
            LoadCheck check(*loader.registry_, p.component->gameObject(), byName);
            const void* self = p.info->castConst(p.component);
            for (const auto& fn : p.info->checks) {
                fn(self, check);
                if (!check.failed()) continue;
                // A check may complain of a field that the file leaves out. The pointer then stays
                // on the component's entry, because there is no line for the field itself.
                const bool given = !check.field().empty() && p.node->contains(check.field());
                return Fail(p.where,
                            "component " + p.info->name +
                                (check.field().empty() ? "" : ", field \"" + check.field() + "\"") + ": " +
                                check.message(),
                            given ? "/" + check.field() : "");
            }
        }
        return true;
    }

    // The active flag that copies of this template's root get; only a template's build sets it.
    bool rootActive = true;
    int deepest = 0;  // the deepest level made, copies of templates included
};

// Keeps the registry by address, so the registry must outlive the loader. Template prototypes live
// in a world of the loader's own, apart from the scenes that copy them.
SceneLoader::SceneLoader(std::string assetRoot, const ComponentRegistry& registry)
    : assetRoot_(std::move(assetRoot)), registry_(&registry), templateWorld_(std::make_unique<World>()) {
    registry.InstallBindingInvoker();
}

SceneLoader::~SceneLoader() = default;

// Paths starting with a slash are used as given. With the root "assets", "scenes/a.json" becomes
// "assets/scenes/a.json"; with an empty root, names are relative to the working directory.
std::string SceneLoader::FullPath(const std::string& file) const {
    if (!file.empty() && file[0] == '/') return file;
    return assetRoot_.empty() ? file : assetRoot_ + "/" + file;
}

// Parses into out, then goes over the text a second time for repeated keys. On failure out is
// empty and error starts with the file's name. The order matters: the first parse limits the
// nesting before the other walkers see the text.
bool SceneLoader::ParseJson(const std::string& text, const std::string& file, Json& out, std::string& error) {
    std::string why;
    if (!ParseJsonText(text, out, why)) {
        error = file + ": " + why;
        return false;
    }
    // A key given twice would silently lose one of its values.
    DuplicateKeyFinder finder;
    try {
        Json::sax_parse(text, &finder);
    } catch (const std::exception& e) {
        // Text that parsed above parses here too; this is only never to abort.
        error = file + ": invalid JSON: " + e.what();
        out = Json();
        return false;
    }
    if (!finder.duplicate.empty()) {
        error = file + ": the key \"" + finder.duplicate + "\" appears twice in one object";
        AddLine(error, file, &text, finder.pointer);
        out = Json();
        return false;
    }
    return true;
}

bool SceneLoader::ReadText(const std::string& file, std::string& text) const {
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(FullPath(file), std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

bool SceneLoader::ReadJson(const std::string& file, Json& out, std::string& error, std::string* text) const {
    std::string content;
    if (!ReadText(file, content)) {
        // GetTemplate and ExpandIncludes compare against this exact wording to tell a file that
        // cannot be opened from one with bad contents. A change here has to be made there too.
        error = file + ": cannot be read";
        return false;
    }
    bool ok = ParseJson(content, file, out, error);
    // Moved out only after parsing is done with it, and also when parsing failed.
    if (text) *text = std::move(content);
    return ok;
}

// Reads the file right away, so a broken one is reported at registration and not at the first
// load. Only the syntax and the "name" field are looked at here; the rest is checked when the
// scene is built.
bool SceneLoader::RegisterScene(World& world, const std::string& file, std::string& error, std::string* nameOut) {
    Json doc;
    std::string text;
    if (!ReadJson(file, doc, error, &text)) return false;
    std::string name = Stem(file);
    if (doc.is_object() && doc.contains("name")) {
        if (!doc["name"].is_string()) {
            error = file + ": field \"name\": expected a string";
            return false;
        }
        name = doc["name"].get<std::string>();
    }
    // The world keeps a callback that holds this loader's address, so the loader must still exist
    // whenever the scene is built.
    world.RegisterScene(name, [this, file](World& w, std::string& err) { return BuildSceneFile(w, file, err); });
    if (nameOut) *nameOut = name;
    // Keeps the parsed document for the first build, next to the text it came from, by which
    // BuildSceneFile can tell whether the file has changed.
    registered_[file] = {std::move(text), std::move(doc)};
    return true;
}

bool SceneLoader::BuildSceneFile(World& world, const std::string& file, std::string& error) {
    // The kept parse serves one build at most. It is moved out before the entry is erased, and
    // later builds read the file again, as does this one if the text differs or cannot be read.
    if (auto kept = registered_.find(file); kept != registered_.end()) {
        ParsedFile parsed = std::move(kept->second);
        registered_.erase(kept);
        // The file is still read: an edit since registration is what gets built.
        if (std::string now; ReadText(file, now) && now == parsed.text)
            return BuildScene(world, parsed.doc, file, error, &parsed.text);
    }
    Json doc;
    std::string text;
    if (!ReadJson(file, doc, error, &text)) return false;
    return BuildScene(world, doc, file, error, &text);
}

// Replaces each include entry by the objects of its file, keeping their order. Each run records
// where it begins in roots, how long it is, and where it starts in its own file. For A, an include
// of two objects, and B, roots holds four, and the runs (begin, count, first) are (0, 1, 0), (1,
// 2, 0) and (3, 1, 2).
bool SceneLoader::ExpandIncludes(const Json& objects, const std::string& file, const std::string* text, Json& roots,
                                 std::vector<IncludedRun>& runs, std::string& error) {
    auto own = [&](size_t i) {
        // Extends the last run only if this entry directly follows it in the same file. The index
        // test also notices an include that brought no objects: it left no run behind, yet the
        // positions in the file have moved on by one.
        if (!runs.empty() && runs.back().file == file && runs.back().first + runs.back().count == i)
            ++runs.back().count;
        else
            runs.push_back({roots.size(), 1, i, file, text});
        roots.push_back(objects[i]);
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        const Json& entry = objects[i];
        if (!entry.is_object() || !entry.contains("include")) {
            own(i);
            continue;
        }
        const std::string at = "/objects/" + std::to_string(i);
        auto fail = [&](const std::string& why, const std::string& sub = "/include") {
            error = file + ": objects[" + std::to_string(i) + "]: field \"include\": " + why;
            AddLine(error, file, text, at + sub);
            return false;
        };
        // The pointer is left at the whole entry here, as the fault lies in its other keys and not
        // in "include".
        if (entry.size() != 1) return fail("an include entry holds only \"include\"", "");
        const Json& name = entry["include"];
        if (!name.is_string()) return fail("expected a file name");
        const std::string included = name.get<std::string>();
        // Files under the asset folder only, named as the loader names them.
        const bool relative = !included.empty() && included[0] != '/' && included.find('\\') == std::string::npos;
        // Compares whole path segments, so "../a.json" is refused while "a..b.json" is not. After
        // the last segment, from becomes size + 1 and the loop ends.
        bool climbs = false;
        for (size_t from = 0; from <= included.size();) {
            const size_t to = std::min(included.find('/', from), included.size());
            if (included.compare(from, to - from, "..") == 0) climbs = true;
            from = to + 1;
        }
        // The shortest name accepted has 6 characters, such as "a.json". The length test comes
        // before the comparison, where size() - 5 would otherwise wrap around for shorter names.
        if (!relative || climbs || included.size() < 6 || included.compare(included.size() - 5, 5, ".json") != 0)
            return fail("\"" + included + "\" is not a .json file under the asset folder");
        // The runs keep the address of this text for later error lines, so the container must
        // leave its elements in place while more are added.
        auto& kept = includedTexts_.emplace_back();
        Json part;
        if (!ReadJson(included, part, error, &kept)) {
            // A file that cannot be opened is blamed on the entry that names it. Other errors keep
            // the included file's own message and line, after the place of the include.
            if (error == included + ": cannot be read") return fail("\"" + included + "\" cannot be read");
            error = file + ": objects[" + std::to_string(i) + "]: field \"include\": " + error;
            AddLine(error, file, text, at + "/include");
            return false;
        }
        if (!part.is_object() || part.size() != 1 || !part.contains("objects") || !part["objects"].is_array()) {
            error = included + ": an included file is {\"objects\": [...]} and nothing else";
            return false;
        }
        const Json& list = part["objects"];
        // With a single level of includes no file can include itself, so no check for cycles is
        // needed.
        for (size_t k = 0; k < list.size(); ++k)
            if (list[k].is_object() && list[k].contains("include")) {
                error = included + ": objects[" + std::to_string(k) + "]: field \"include\": includes do not nest";
                AddLine(error, included, &kept, "/objects/" + std::to_string(k) + "/include");
                return false;
            }
        // An empty list adds no run, which keeps the count of each run at one or more.
        if (!list.empty()) runs.push_back({roots.size(), list.size(), 0, included, &kept});
        for (const Json& o : list)
            roots.push_back(o);
    }
    return true;
}

bool SceneLoader::BuildScene(World& world, const Json& doc, const std::string& file, std::string& error,
                             const std::string* text) {
    // The texts of the previous build's includes are needed no longer: the runs pointing to them
    // ended with that build.
    includedTexts_.clear();
    SceneRegistryLink& link = SceneRegistryLink::Set(world, *registry_);
    if (!doc.is_object()) {
        error = file + ": expected a scene object {\"objects\": [...]}";
        return false;
    }
    // Unknown fields are refused at the top level too, before anything is made in the world.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "layers" && it.key() != "templates" && it.key() != "objects") {
            error = file + ": unknown field \"" + it.key() + "\"";
            return false;
        }
    // Comes before templates and objects, since both may name these layers.
    if (doc.contains("layers")) {
        const Json& layers = doc["layers"];
        if (!layers.is_object()) {
            error = file + ": field \"layers\": expected {\"Name\": number}";
            return false;
        }
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            const Json& n = it.value();
            if (!n.is_number_integer() || n.get<int>() < 0 || n.get<int>() >= 32) {
                error = file + ": field \"layers\": layer \"" + it.key() + "\" needs a number from 0 to 31";
                return false;
            }
            int number = n.get<int>();
            const std::string& current = world.layers.LayerToName(number);
            int existing = world.layers.NameToLayer(it.key());
            // A number must not change its name, nor a name its number. Declaring the same pair
            // again is accepted, so several scenes can list the same layers. If "Water" is 4 and
            // the file says 9, the message names layer 4 when 9 is free, or the layer that already
            // holds 9.
            if ((!current.empty() && current != it.key()) || (existing >= 0 && existing != number)) {
                error =
                    file + ": field \"layers\": layer \"" + it.key() + "\" cannot be " + std::to_string(number) +
                    (current.empty() || current == it.key() ? " (the name is layer " + std::to_string(existing) + ")"
                                                            : " (that is \"" + current + "\")");
                return false;
            }
            world.layers.Set(number, it.key());
            // Templates are built in a world of their own and name layers too.
            templateWorld_->layers.Set(number, it.key());
        }
    }
    // A template may be built long after this call, so its source needs a text that outlives the
    // caller's. One copy is shared by the templates of this file.
    std::shared_ptr<const std::string> shared = text ? std::make_shared<const std::string>(*text) : nullptr;
    if (doc.contains("templates")) {
        const Json& ts = doc["templates"];
        if (!ts.is_object()) {
            error = file + ": field \"templates\": expected {\"Name\": object}";
            return false;
        }
        // Definitions are only stored here; GetTemplate builds one when it is first asked for. An
        // equal definition keeps the built template, while the file, text and pointer are
        // refreshed either way.
        for (auto it = ts.begin(); it != ts.end(); ++it) {
            auto existing = sceneTemplates_.find(it.key());
            if (existing != sceneTemplates_.end() && existing->second.node != it.value()) {
                // A changed definition replaces the built one.
                templates_.erase(it.key());
            }
            sceneTemplates_[it.key()] = {it.value(), file, shared, "/templates/" + it.key()};
        }
    }
    Build build(*this, world, file, "");
    // Set before the first object is made, because Make numbers objects as it goes.
    build.fileOrigin = link.FileOrigin(file);
    // The roots in the order they stand, included files' in place of their entries;
    // each run of them remembers the file it came from, for the lines of errors.
    Json roots = Json::array();
    std::vector<IncludedRun> runs;
    if (doc.contains("objects")) {
        const Json& objects = doc["objects"];
        if (!objects.is_array()) {
            error = file + ": field \"objects\": expected a list";
            return false;
        }
        if (!ExpandIncludes(objects, file, text, roots, runs, error)) return false;
    }
    // An error's place in `roots` becomes the place in the file the object came from.
    auto report = [&] {
        error = build.error;
        const IncludedRun* run = nullptr;
        std::string rest;
        // Takes the pointer apart: in "/objects/3/components/0" the index starts at offset 9 and
        // is 3, and the rest is "/components/0". With a run that begins at 3 and has first 2, it
        // becomes "/objects/2/components/0" in that run's file.
        if (build.errorPointer.rfind("/objects/", 0) == 0) {
            const size_t end = std::min(build.errorPointer.find('/', 9), build.errorPointer.size());
            // Starts out of range, so that an index that cannot be read matches no run.
            size_t index = roots.size();
            std::from_chars(build.errorPointer.data() + 9, build.errorPointer.data() + end, index);
            rest = build.errorPointer.substr(end);
            for (const IncludedRun& r : runs)
                if (index >= r.begin && index < r.begin + r.count) run = &r;
            if (run) {
                // The build knows only the scene's file and put that name in front. For an
                // included object it is exchanged for the included file's name, which AddLine then
                // looks for.
                if (run->file != file && error.rfind(file + ": ", 0) == 0)
                    error = run->file + error.substr(file.size());
                AddLine(error, run->file, run->text,
                        "/objects/" + std::to_string(index - run->begin + run->first) + rest);
                return;
            }
        }
        AddLine(error, file, text, build.errorPointer);
    };
    // The whole list is made before a single field is written, so a reference may point to a later
    // root.
    for (size_t i = 0; i < roots.size(); ++i)
        if (!build.Make(roots[i], nullptr, "", false, "objects[" + std::to_string(i) + "]",
                        "/objects/" + std::to_string(i), 1)) {
            report();
            return false;
        }
    if (!build.WriteFields() || !build.RunChecks()) {
        report();
        return false;
    }
    return true;
}

// Looks in the cache first, then among the definitions of the scenes, then for a file under
// "templates/". Returns an empty reference with error set on failure.
TemplateRef SceneLoader::GetTemplate(const std::string& name, std::string& error) {
    auto found = templates_.find(name);
    if (found != templates_.end()) {
        // One being built is handed out as it is: a field may name its own template
        // (an enemy that spawns its kind); containing it is caught by the builder.
        if (found->second.building || found->second.value->root()) return TemplateRef(found->second.value);
        // The prototype's root object is gone, so the entry is dropped and the template is built
        // anew below.
        templates_.erase(found);
    }
    auto declared = sceneTemplates_.find(name);
    if (declared != sceneTemplates_.end()) {
        // A copy, so that the build's pointers into the node do not depend on the map's entry
        // staying as it is.
        TemplateSource source = declared->second;
        auto t = BuildTemplate(name, source.node, source.file, error, source.text.get(), source.pointer);
        return t ? TemplateRef(t) : TemplateRef();
    }
    if (!IsSafeName(name)) {
        error = "\"" + name + "\" is not a valid template name";
        return TemplateRef();
    }
    std::string file = "templates/" + name + ".json";
    Json node;
    std::string text;
    if (!ReadJson(file, node, error, &text)) {
        // Only a file that cannot be opened means an unknown template; other errors already say
        // what is wrong with the file.
        if (error == file + ": cannot be read") error = "unknown template \"" + name + "\" (no " + file + ")";
        return TemplateRef();
    }
    auto t = BuildTemplate(name, node, file, error, &text, "");
    return t ? TemplateRef(t) : TemplateRef();
}

std::shared_ptr<Template> SceneLoader::BuildTemplate(const std::string& name, const Json& node, const std::string& file,
                                                     std::string& error, const std::string* text,
                                                     const std::string& pointer) {
    auto t = std::make_shared<Template>();
    t->name_ = name;
    t->file_ = file;
    t->registry_ = registry_;
    // Entered before the build starts, marked as being built, so that a field inside the template
    // can already get a reference to it.
    templates_[name] = {t, true};
    buildStack_.push_back(name);
    bool outermost = buildStack_.size() == 1;
    // Collects the names begun under the outermost build, including templates that are finished on
    // the way.
    if (outermost) builtInRun_.clear();
    builtInRun_.push_back(name);

    World& tw = *templateWorld_;
    // Holds back the creation steps of the prototypes until the tree is complete. Nested builds
    // open batches inside this one.
    tw.BeginBatch();
    Build build(*this, tw, file, name);
    GameObject* root = build.Make(node, nullptr, "", true, "template", pointer, 1);
    bool ok = root && build.WriteFields() && build.RunChecks();
    // Popped only after the fields and checks, since writing a field can lead to further templates
    // being built.
    buildStack_.pop_back();
    if (!ok) {
        error = build.error;
        AddLine(error, file, text, build.errorPointer);
        // Discarding the outermost batch drops the objects of each template begun in this run, so
        // the finished ones have to leave the cache too. A nested build that fails only closes its
        // own batch and leaves the clearing to the outermost one.
        if (outermost) {
            tw.DiscardBatch();
            for (const auto& n : builtInRun_)
                templates_.erase(n);
            builtInRun_.clear();
        } else {
            tw.EndBatch();
        }
        return nullptr;
    }
    // The root is set before the building mark is removed, because GetTemplate takes a finished
    // entry without a root for a dead one and rebuilds it.
    t->root_ = Ref<GameObject>(root);
    t->rootActive_ = build.rootActive;
    t->height_ = build.deepest;
    templates_[name].building = false;
    tw.EndBatch();
    return t;
}

// ---------------------------------------------------------------- writing

Json SceneLoader::WriteObject(const GameObject& go) const {
    // Writes an object and its tree in the form that Make reads. Tag, layer, static and active are
    // left out at their defaults, while the transform is always written. Neither "template" nor
    // "id" is written, so a template's copy comes out as plain objects with their full field
    // values.
    Json out = Json::object();
    out["name"] = go.name;
    if (go.tag != "Untagged") out["tag"] = go.tag;
    if (go.layer != 0) out["layer"] = go.world().layers.LayerToName(go.layer);
    if (go.isStatic) out["static"] = true;
    if (!go.activeSelf()) out["active"] = false;
    FieldContext c;
    c.registry = registry_;
    out["position"] = scene_detail::ToJson(go.transform.localPosition(), c);
    out["rotation"] = scene_detail::ToJson(go.transform.localRotation(), c);
    out["scale"] = scene_detail::ToJson(go.transform.localScale(), c);
    Json components = Json::array();
    for (const auto& comp : go.components()) {
        // Destroyed components can still be in the list and must not reappear on loading.
        if (comp->isDestroyed()) continue;
        const ClassInfo* info = registry_->ClassOf(*comp);
        if (!info) continue;  // code-only components are not part of the file
        Json e = Json::object();
        e["class"] = info->name;
        if (!comp->enabled()) e["enabled"] = false;
        // The counterpart of the cast in WriteFields: the field readers expect a pointer to the
        // component's own class.
        const void* self = info->castConst(comp.get());
        for (const FieldInfo& f : info->fields)
            e[f.name] = f.read(self, c);
        components.push_back(std::move(e));
    }
    if (!components.empty()) out["components"] = std::move(components);
    Json children = Json::array();
    for (Transform* child : go.transform.children())
        if (!child->gameObject().isDestroyed()) children.push_back(WriteObject(child->gameObject()));
    if (!children.empty()) out["children"] = std::move(children);
    return out;
}

// Writes layers and objects only; the scene's name and template definitions are not part of the
// result.
Json SceneLoader::WriteScene(const World& world) const {
    Json out = Json::object();
    const LayerTable defaults;
    Json layers = Json::object();
    // Only names that differ from a fresh table are written. A slot without a name is passed over,
    // since the name serves as the key.
    for (int i = 0; i < 32; ++i)
        if (world.layers.LayerToName(i) != defaults.LayerToName(i) && !world.layers.LayerToName(i).empty())
            layers[world.layers.LayerToName(i)] = i;
    if (!layers.empty()) out["layers"] = std::move(layers);
    Json objects = Json::array();
    for (Transform* r : world.roots())
        if (!r->gameObject().isDestroyed()) objects.push_back(WriteObject(r->gameObject()));
    // Written even when empty, unlike the components and children of an object.
    out["objects"] = std::move(objects);
    return out;
}

}  // namespace eng
