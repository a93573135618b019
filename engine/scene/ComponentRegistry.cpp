/*
 * Turns component fields, method arguments and event bindings into JSON and back by name, and
 * calls methods named in data. The scene_detail readers check a value and report through the
 * FieldContext, whose error grows into a path as Prefix runs on the way out. ComponentRegistry
 * holds the class, record and enum descriptions; its field and method calls first pick a
 * description for the component, then cast to that class before touching it. A binding is resolved
 * to a receiver, has its argument fitted, and is then called. Classes and enums must be registered
 * before data that names them is read.
 */
#include "engine/scene/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/World.h"

namespace eng {

// ---------------------------------------------------------------- infos

const std::string* EnumInfo::NameOf(int value) const {
    // When two names share a number, the one listed first is the one written. The result points
    // into `values`, so it lasts only as long as that list is left alone.
    for (const auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

// Leaves `value` as it was when the name is unknown, so a caller may pass the live field itself.
bool EnumInfo::ValueOf(std::string_view n, int& value) const {
    for (const auto& [name, v] : values)
        if (name == n) {
            value = v;
            return true;
        }
    return false;
}

std::string EnumInfo::NameList() const {
    std::string out;
    for (const auto& [n, v] : values)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Null means no such field. The pointer leads into `fields` and goes stale if that list grows.
const FieldInfo* ClassInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

// ---------------------------------------------------------------- codecs

namespace scene_detail {

// Words the kind of a JSON value so that it completes "expected ..., got ...", article included.
std::string TypeName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        default:
            return "an unsupported value";
    }
}

std::string NumberText(const Json& j) {
    std::string text = j.dump();
    if (!j.is_number_float()) return text;
    // The JSON library writes a large float as 1e+300; dropping the plus gives 1e300 in the
    // message.
    size_t e = text.find("e+");
    if (e != std::string::npos) text.erase(e + 1, 1);
    return text;
}

// Finds the shortest decimal that still reads back as the same float, so that 0.1f is written as
// 0.1 and not as 0.10000000149011612.
double ShortFloat(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buffer[32];
    // Six digits are tried first. 16777216 fails with six (1.67772e+07) and seven (1.677722e+07)
    // and passes with eight.
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buffer, nullptr) == v) return std::strtod(buffer, nullptr);
    }
    // Nine significant digits are enough to bring back any finite float, so this last form needs
    // no check.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
    return std::strtod(buffer, nullptr);
}

std::string ReadableTypeName(std::type_index type) {
    int status = 0;
    char* plain = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : type.name();
    // The demangler allocates its result with malloc, so it is released with free; freeing null
    // after a failure does nothing.
    std::free(plain);
    return out;
}

// Keeps the first message and drops later ones, so the innermost cause survives. The result is
// always false, which lets a reader fail with a single return.
bool Fail(FieldContext& c, std::string message) {
    if (c.error.empty()) c.error = std::move(message);
    return false;
}

// Puts the place of a failure in front of its message. Callers run it from the inside out: "[2]"
// makes "[2]: expected a number, got a string", and ".points" then makes ".points[2]: expected a
// number, got a string".
bool Prefix(FieldContext& c, const std::string& where) {
    // A reader that failed without a message still needs something to hang the path on.
    if (c.error.empty()) c.error = "invalid value";
    // Indices and keys read as one path: "[2].count: expected ...".
    if (!c.error.empty() && (c.error[0] == '[' || c.error[0] == '.'))
        c.error = where + c.error;
    else
        c.error = where + ": " + c.error;
    return false;
}

bool ReadBool(bool& v, const Json& j, FieldContext& c) {
    if (!j.is_boolean()) return Fail(c, "expected true or false, got " + TypeName(j));
    v = j.get<bool>();
    return true;
}

// Reads any whole number into sign and magnitude, so that one reader serves signed and unsigned
// targets of every width. Whether it fits the target is for the caller to check. A float with no
// fraction counts as whole: 3.0 is taken, 3.5 is refused.
bool ReadWhole(WholeNumber& v, const Json& j, FieldContext& c) {
    WholeNumber out;
    // Unsigned has to be asked first: the library's is_number_integer is true for unsigned values
    // too, and one above LLONG_MAX would wrap in a long long.
    if (j.is_number_unsigned()) {
        out.magnitude = j.get<unsigned long long>();
    } else if (j.is_number_integer()) {
        long long x = j.get<long long>();
        out.negative = x < 0;
        // Two's complement: the magnitude of LLONG_MIN does not fit a long long.
        out.magnitude = out.negative ? 0ULL - static_cast<unsigned long long>(x) : static_cast<unsigned long long>(x);
    } else if (j.is_number_float()) {
        double d = j.get<double>();
        // The finite test comes first because floor of infinity equals infinity and would pass as
        // whole.
        if (!std::isfinite(d) || std::floor(d) != d) return Fail(c, "expected a whole number, got " + NumberText(j));
        out.negative = d < 0;
        double m = std::fabs(d);
        // 2^64 is exact as a double; anything from there on has no unsigned long long.
        if (m >= 18446744073709551616.0)
            out.huge = true;
        else
            out.magnitude = static_cast<unsigned long long>(m);
    } else {
        return Fail(c, "expected a whole number, got " + TypeName(j));
    }
    // Assigned only here, so a failed read leaves the caller's number untouched.
    v = out;
    return true;
}

bool FailRange(FieldContext& c, const std::string& what, const Json& j) {
    return Fail(c, "expected a whole number that fits " + what + ", got " + NumberText(j));
}

// For example, 4 bytes signed gives "a 32-bit integer" and 2 bytes unsigned gives "an unsigned
// 16-bit integer", ready for FailRange's sentence.
std::string IntegerName(size_t bytes, bool isSigned) {
    std::string bits = std::to_string(bytes * 8);
    return isSigned ? "a " + bits + "-bit integer" : "an unsigned " + bits + "-bit integer";
}

bool ReadInt(long long& v, const Json& j, FieldContext& c) { return Codec<long long>::Read(v, j, c); }

bool ReadUnsigned(unsigned long long& v, const Json& j, FieldContext& c) {
    return Codec<unsigned long long>::Read(v, j, c);
}

bool ReadFloat(double& v, const Json& j, FieldContext& c) {
    if (!j.is_number()) return Fail(c, "expected a number, got " + TypeName(j));
    double x = j.get<double>();
    // JSON has no form for infinity or NaN, so a value that is not finite could not be written
    // back as a number.
    if (!std::isfinite(x)) return Fail(c, "expected a finite number, got " + NumberText(j));
    v = x;
    return true;
}

bool ReadFloat32(float& v, const Json& j, FieldContext& c) {
    if (!j.is_number()) return Fail(c, "expected a number, got " + TypeName(j));
    double x = j.get<double>();
    // Past FLT_MAX a float would turn to infinity (and the field to null when written).
    if (!std::isfinite(x) || std::fabs(x) > static_cast<double>(FLT_MAX))
        return Fail(c, "expected a number that fits a float, got " + NumberText(j));
    // The range was checked above, so this conversion can only round, never overflow. `v` is set
    // only on success.
    v = static_cast<float>(x);
    return true;
}

bool ReadString(std::string& v, const Json& j, FieldContext& c) {
    if (!j.is_string()) return Fail(c, "expected a string, got " + TypeName(j));
    v = j.get<std::string>();
    return true;
}

namespace {
// Reads `n` numbers from a list of exactly that size (or `alt` when given), or from
// an object whose keys are among `names`.
bool ReadNumbers(float* out, size_t n, size_t alt, const char* const* names, const Json& j, FieldContext& c,
                 const char* what, size_t* got = nullptr) {
    // The list must have exactly `n` or `alt` entries, and `alt` of 0 means there is no second
    // size. `out` may be half filled when an entry fails, which is why callers pass a local array
    // and copy it to the field only on success.
    if (j.is_array()) {
        if (j.size() != n && (alt == 0 || j.size() != alt))
            return Fail(c, std::string("expected ") + what + ", got a list of " + std::to_string(j.size()));
        for (size_t i = 0; i < j.size(); ++i)
            if (!ReadFloat32(out[i], j[i], c)) return Prefix(c, "[" + std::to_string(i) + "]");
        // Tells the caller which of the two list sizes came in, as three and four numbers can mean
        // different things.
        if (got) *got = j.size();
        return true;
    }
    if (j.is_object()) {
        // `names` must hold at least this many entries, as the search below indexes it up to the
        // larger size.
        size_t count = std::max(n, alt);
        for (auto it = j.begin(); it != j.end(); ++it) {
            size_t k = 0;
            // Ends with k equal to count when no name matches, which is how a misspelt key is
            // caught and not silently ignored.
            while (k < count && it.key() != names[k])
                ++k;
            if (k == count) return Fail(c, std::string("unknown key \"") + it.key() + "\" in " + what);
            if (!ReadFloat32(out[k], it.value(), c)) return Prefix(c, "." + it.key());
        }
        // The object form reports the full size even when keys were left out; a key that is absent
        // keeps whatever the caller put in `out` beforehand.
        if (got) *got = count;
        return true;
    }
    return Fail(c, std::string("expected ") + what + ", got " + TypeName(j));
}
}  // namespace

bool ReadVec2(Vec2& v, const Json& j, FieldContext& c) {
    static const char* const names[] = {"x", "y"};
    // Starting from the current value lets an object set one axis alone: {"y": 2} on [1, 5] gives
    // [1, 2]. A list has to give both.
    float f[2] = {v.x, v.y};
    if (!ReadNumbers(f, 2, 0, names, j, c, "a 2-vector [x, y]")) return false;
    v = {f[0], f[1]};
    return true;
}

bool ReadVec3(Vec3& v, const Json& j, FieldContext& c) {
    static const char* const names[] = {"x", "y", "z"};
    // Seeded from the current value for the same reason as in ReadVec2, so keys left out of an
    // object keep their axis.
    float f[3] = {v.x, v.y, v.z};
    if (!ReadNumbers(f, 3, 0, names, j, c, "a 3-vector [x, y, z]")) return false;
    v = {f[0], f[1], f[2]};
    return true;
}

// Takes four forms: {"euler": [x, y, z]}, a list of three Euler degrees, a list of four quaternion
// parts, or an object with quaternion keys. The last two are normalised before they are stored.
bool ReadQuat(Quat& v, const Json& j, FieldContext& c) {
    if (j.is_object() && j.contains("euler")) {
        // Mixing "euler" with quaternion keys would leave two rotations to choose from, so it is
        // refused.
        if (j.size() != 1) return Fail(c, "a rotation given as {\"euler\": [x, y, z]} takes nothing else");
        Vec3 e;
        if (!ReadVec3(e, j["euler"], c)) return Prefix(c, ".euler");
        v = Quat::Euler(e);
        return true;
    }
    static const char* const names[] = {"x", "y", "z", "w"};
    // Starts from no rotation, not from the current value as the vectors do. {"y": 1} therefore
    // reads as (0, 1, 0, 1), which normalises to about (0, 0.707, 0, 0.707), a quarter turn about
    // y.
    float f[4] = {0, 0, 0, 1};
    size_t got = 0;
    if (!ReadNumbers(f, 4, 3, names, j, c, "a rotation: Euler degrees [x, y, z] or a quaternion [x, y, z, w]", &got))
        return false;
    // Only a list can mean Euler angles here; an object is always taken as quaternion parts.
    if (j.is_array() && got == 3) {
        v = Quat::Euler(f[0], f[1], f[2]);
        return true;
    }
    float len = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]);
    // Refused before the division below, which would otherwise divide by zero or by next to
    // nothing.
    if (!(len > 1e-6f)) return Fail(c, "a quaternion of length zero is no rotation");
    // Hand-typed quaternions are rarely exactly unit length.
    v = {f[0] / len, f[1] / len, f[2] / len, f[3] / len};
    return true;
}

bool ReadColor(Color& v, const Json& j, FieldContext& c) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Gives the digit's value from 0 to 15, or -1 for any other character, so that the loop
        // below can reject it.
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        // Seven characters are the hash and three pairs, nine add a pair for alpha. Checking the
        // length first also makes s[0] valid to read.
        if (s.size() != 7 && s.size() != 9)
            return Fail(c, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        if (s[0] != '#') return Fail(c, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
        // Alpha starts at 1, so a colour of six digits is opaque.
        float ch[4] = {1, 1, 1, 1};
        // Each pair fills one channel: "#FF8000" gives 255/255, 128/255 and 0/255, that is 1,
        // about 0.502 and 0.
        for (size_t i = 1, k = 0; i + 1 < s.size(); i += 2, ++k) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) return Fail(c, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
            ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        v = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    // Alpha starts at 1 so that a list of three is opaque, while the other channels start from the
    // current colour for an object that names only some of them.
    float f[4] = {v.r, v.g, v.b, 1};
    size_t got = 0;
    if (!ReadNumbers(f, 4, 3, names, j, c, "a colour [r, g, b, a], [r, g, b] or \"#RRGGBB\"", &got)) return false;
    // An object without "a" changes the other channels and keeps the current alpha, unlike a list
    // of three, which resets it to 1.
    if (j.is_object() && !j.contains("a")) f[3] = v.a;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}

// Enums are read by name only, so renumbering an enum does not change what a file means. A context
// without a registry fails like an unregistered type.
bool ReadEnum(std::type_index type, int& v, const Json& j, FieldContext& c) {
    const EnumInfo* info = c.registry ? c.registry->FindEnum(type) : nullptr;
    if (!info) return Fail(c, "the enum type " + ReadableTypeName(type) + " is not registered");
    if (!j.is_string())
        return Fail(c, "expected a " + info->name + " name (" + info->NameList() + "), got " + TypeName(j));
    std::string n = j.get<std::string>();
    if (!info->ValueOf(n, v))
        return Fail(c, "unknown " + info->name + " value \"" + n + "\" (expected one of: " + info->NameList() + ")");
    return true;
}

Json WriteEnum(std::type_index type, int v, const FieldContext& c) {
    const EnumInfo* info = c.registry ? c.registry->FindEnum(type) : nullptr;
    const std::string* n = info ? info->NameOf(v) : nullptr;
    // A number takes the place of the name when the enum is unregistered or no name has this
    // value.
    return n ? Json(*n) : Json(v);
}

// A null result has two meanings, told apart by `ok`: true for a reference that is null on
// purpose, false for a failure whose message is in the context. Callers must look at `ok` first.
GameObject* ReadObjectRef(const Json& j, FieldContext& c, bool& ok) {
    ok = true;
    if (j.is_null()) return nullptr;
    if (!j.is_string() && !j.is_object()) {
        // Fail returns false, so this sets the message and the flag in one step.
        ok = Fail(c, "expected a reference (an object path, {\"id\": ...} or null), got " + TypeName(j));
        return nullptr;
    }
    if (!c.resolveObject) {
        ok = Fail(c, "references cannot be resolved here");
        return nullptr;
    }
    std::string error;
    GameObject* go = c.resolveObject(j, error);
    // The resolver's own message is preferred; the general one quotes the reference as it was
    // written.
    if (!go) ok = Fail(c, error.empty() ? "the reference " + j.dump() + " does not resolve" : error);
    return go;
}

// The context's hook decides the form of the reference when there is one; otherwise the object's
// path is written.
Json WriteObjectRef(const GameObject* object, const FieldContext& c) {
    if (!object) return Json();
    if (c.writeObject) return c.writeObject(*object);
    return Json(object->path());
}

// Finds the object with ReadObjectRef, then the first of its components that `accept` takes. The
// reference may name a class under "component"; without one, `accept` alone decides. `ok` has the
// same meaning as in ReadObjectRef.
Component* ReadComponentRef(const Json& j, FieldContext& c, bool& ok, const std::function<bool(Component*)>& accept) {
    ok = true;
    if (j.is_null()) return nullptr;
    std::string className;
    Json objectPart = j;
    if (j.is_object() && j.contains("component")) {
        if (!j["component"].is_string()) {
            // The message begins with a dot by hand so that Prefix joins it to the outer path
            // without a colon in between.
            ok = Fail(c, ".component: expected a class name, got " + TypeName(j["component"]));
            return nullptr;
        }
        className = j["component"].get<std::string>();
        // The class name is taken out so that the object resolver sees a plain reference such as
        // {"id": ...}.
        objectPart.erase("component");
        if (c.registry && !c.registry->FindClass(className)) {
            ok = Fail(c, "unknown component class \"" + className + "\"");
            return nullptr;
        }
    }
    GameObject* go = ReadObjectRef(objectPart, c, ok);
    if (!ok || !go) return nullptr;
    std::vector<Component*> candidates;
    if (!className.empty()) {
        candidates = c.registry->GetComponents(*go, className);
    } else {
        for (const auto& comp : go->components())
            if (!comp->isDestroyed()) candidates.push_back(comp.get());
    }
    // When several components qualify, the earliest in the candidates' order wins.
    for (Component* comp : candidates)
        if (accept(comp)) return comp;
    ok = Fail(c, "\"" + go->path() + "\" has no " + (className.empty() ? "component of the field's type" : className) +
                     (className.empty() ? "" : " of the field's type"));
    return nullptr;
}

Json WriteComponentRef(const Component* component, const FieldContext& c) {
    if (!component) return Json();
    Json ref = WriteObjectRef(&component->gameObject(), c);
    // A plain path cannot carry a class name, so "A/B" becomes {"path": "A/B"} before the class is
    // added. A reference that is already an object, such as one with an "id", just gains the key.
    Json out = ref.is_object() ? ref : Json::object({{"path", ref}});
    if (const ClassInfo* info = c.registry ? c.registry->ClassOf(*component) : nullptr) out["component"] = info->name;
    return out;
}

// Null covers three cases: no source, no map, or a source the map does not hold. The caller
// decides whether to keep the old pointer then.
Object* Remap(const Object* source, const FieldContext& c) {
    if (!source || !c.remap) return nullptr;
    auto it = c.remap->find(source);
    return it == c.remap->end() ? nullptr : it->second;
}

bool ReadTemplate(TemplateRef& v, const Json& j, FieldContext& c) {
    if (j.is_null()) {
        // A null in the data clears the reference and counts as success.
        v = TemplateRef();
        return true;
    }
    if (!j.is_string()) return Fail(c, "expected a template name, got " + TypeName(j));
    if (!c.resolveTemplate) return Fail(c, "templates cannot be named here");
    std::string error;
    TemplateRef t = c.resolveTemplate(j.get<std::string>(), error);
    // The template is tested before it is stored, so an unknown name leaves the field's present
    // one in place.
    if (!t) return Fail(c, error.empty() ? "unknown template \"" + j.get<std::string>() + "\"" : error);
    v = std::move(t);
    return true;
}

// Reads the bindings as a bare list or as {"bindings": [...]}. Each is checked in full on reading:
// class, method, argument, target, and that the target has the component. A mistake in the data
// thus shows with its index at load and not when the event fires.
bool ReadEvent(Event& v, const Json& j, FieldContext& c) {
    if (j.is_null()) {
        // Only the bindings are cleared; whatever else the event holds is left as it is.
        v.bindings.clear();
        return true;
    }
    const Json* list = &j;
    if (j.is_object()) {
        if (!j.contains("bindings") || j.size() != 1)
            return Fail(c, "expected a list of bindings or {\"bindings\": [...]}");
        list = &j["bindings"];
    }
    if (!list->is_array()) return Fail(c, "expected a list of bindings, got " + TypeName(*list));
    // Collected apart from the event, so one bad binding fails the read and leaves the existing
    // bindings whole.
    std::vector<Binding> out;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& b = (*list)[i];
        std::string at = "[" + std::to_string(i) + "]";
        if (!b.is_object()) return Fail(c, at + ": expected a binding {target, component, method, argument}");
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "argument")
                return Fail(c, at + ": unknown key \"" + it.key() + "\" in a binding");
        if (!b.contains("target")) return Fail(c, at + ": the binding names no target");
        if (!b.contains("component") || !b["component"].is_string())
            return Fail(c, at + ".component: expected a class name");
        if (!b.contains("method") || !b["method"].is_string()) return Fail(c, at + ".method: expected a method name");
        Binding binding;
        binding.componentClass = b["component"].get<std::string>();
        binding.method = b["method"].get<std::string>();
        const ClassInfo* info = c.registry ? c.registry->FindClass(binding.componentClass) : nullptr;
        // FindClass also knows plain records, which cannot sit on an object, hence the second
        // test.
        if (!info || !info->isComponent)
            return Fail(c, at + ".component: unknown component class \"" + binding.componentClass + "\"");
        const MethodInfo* m = info->FindMethod(binding.method);
        if (!m)
            return Fail(
                c, at + ".method: " + binding.componentClass + " has no bindable method \"" + binding.method + "\"");
        std::string error;
        // A missing argument is passed as null, which MakeArgument takes only for a method without
        // one.
        if (!c.registry->MakeArgument(*m, b.contains("argument") ? b["argument"] : Json(), binding.argument, error))
            return Fail(c, at + ".argument: " + error);
        bool ok = true;
        GameObject* target = ReadObjectRef(b["target"], c, ok);
        if (!ok) return Prefix(c, at + ".target");
        // A null reference is a good value for a field but useless in a binding, so it is refused
        // here though ReadObjectRef accepted it.
        if (!target) return Fail(c, at + ".target: the binding names no target");
        // A component of a class derived from the named one is enough, since the lookup goes by
        // cast.
        if (!c.registry->GetComponent(*target, binding.componentClass))
            return Fail(c, at + ".target: \"" + target->path() + "\" has no " + binding.componentClass);
        binding.target = Ref<GameObject>(target);
        // Listed twice, a binding would act twice for one click.
        for (size_t k = 0; k < out.size(); ++k)
            if (out[k].target.get() == target && out[k].componentClass == binding.componentClass &&
                out[k].method == binding.method && WriteArgument(out[k].argument) == WriteArgument(binding.argument))
                return Fail(c, at + ": the same binding as [" + std::to_string(k) + "]: one event would call " +
                                   binding.componentClass + "." + binding.method + " twice");
        out.push_back(std::move(binding));
    }
    v.bindings = std::move(out);
    return true;
}

Json WriteEvent(const Event& v, const FieldContext& c) {
    Json out = Json::array();
    for (const Binding& b : v.bindings) {
        Json e = Json::object();
        e["target"] = WriteObjectRef(b.target.get(), c);
        e["component"] = b.componentClass;
        e["method"] = b.method;
        // Left out when there is none, which ReadEvent takes as null and so as no argument.
        if (b.argument.kind != BindingArgument::Kind::None) e["argument"] = WriteArgument(b.argument);
        out.push_back(std::move(e));
    }
    return out;
}

void CopyEvent(Event& d, const Event& s, const FieldContext& c) {
    // Code listeners belong to the object that added them; only bindings are data.
    d.bindings = s.bindings;
    // A target found in the map is replaced by its copy; a target outside it stays as it was, so
    // the copied event still reaches the same outside object.
    for (Binding& b : d.bindings)
        if (Object* mapped = Remap(b.target.get(), c)) b.target = Ref<GameObject>(static_cast<GameObject*>(mapped));
}

// Guesses the kind from the JSON alone, as no method is known here: 2 becomes an Int, 2.0 a Float.
// FitArgument later turns an Int into a float where the method wants one, but never a Float into
// an integer.
bool ReadArgument(BindingArgument& v, const Json& j, FieldContext& c) {
    using Kind = BindingArgument::Kind;
    BindingArgument out;
    if (j.is_null()) {
        out.kind = Kind::None;
    } else if (j.is_boolean()) {
        out.kind = Kind::Bool;
        out.b = j.get<bool>();
    } else if (j.is_number_integer() || j.is_number_unsigned()) {
        // The kind is set only after the number has been checked to fit an int.
        if (!Codec<int>::Read(out.i, j, c)) return false;
        out.kind = Kind::Int;
    } else if (j.is_number_float()) {
        if (!ReadFloat32(out.f, j, c)) return false;
        out.kind = Kind::Float;
    } else if (j.is_string()) {
        // An enum argument is its name; the method it reaches tells which enum.
        out.kind = Kind::String;
        out.s = j.get<std::string>();
    } else {
        return Fail(c, "expected an argument (true/false, a number, a string or null), got " + TypeName(j));
    }
    v = std::move(out);
    return true;
}

Json WriteArgument(const BindingArgument& a) {
    switch (a.kind) {
        case BindingArgument::Kind::None:
            return Json();
        case BindingArgument::Kind::Bool:
            return Json(a.b);
        case BindingArgument::Kind::Int:
            return Json(a.i);
        case BindingArgument::Kind::Float:
            return Json(ShortFloat(a.f));
        case BindingArgument::Kind::String:
        case BindingArgument::Kind::Enum:
            break;
    }
    // An enum argument is written by its name, the same way as a string.
    return Json(a.s);
}

Json WriteBool(const bool& v, FieldContext&) { return Json(v); }
Json WriteString(const std::string& v, FieldContext&) { return Json(v); }
Json WriteVec2(const Vec2& v, FieldContext&) { return Json::array({ShortFloat(v.x), ShortFloat(v.y)}); }
Json WriteVec3(const Vec3& v, FieldContext&) {
    return Json::array({ShortFloat(v.x), ShortFloat(v.y), ShortFloat(v.z)});
}
Json WriteQuat(const Quat& v, FieldContext&) {
    return Json::array({ShortFloat(v.x), ShortFloat(v.y), ShortFloat(v.z), ShortFloat(v.w)});
}
Json WriteColor(const Color& v, FieldContext&) {
    return Json::array({ShortFloat(v.r), ShortFloat(v.g), ShortFloat(v.b), ShortFloat(v.a)});
}
Json WriteTemplate(const TemplateRef& v, FieldContext&) { return v ? Json(v.name()) : Json(); }
Json WriteArgumentField(const BindingArgument& v, FieldContext&) { return WriteArgument(v); }

// Takes null as no asset and empties the name. The name is only stored: nothing here looks up
// whether such an asset exists.
bool ReadAssetName(std::string& name, const Json& j, const char* what, FieldContext& c) {
    if (j.is_null()) {
        name.clear();
        return true;
    }
    if (!j.is_string()) return Fail(c, std::string("expected a ") + what + " name, got " + TypeName(j));
    name = j.get<std::string>();
    return true;
}

// Null when the context has no registry, when the type is unknown, or when the type is registered
// as a component.
const ClassInfo* RecordInfo(std::type_index type, const FieldContext& c) {
    return c.registry ? c.registry->FindRecord(type) : nullptr;
}

bool MissingRecord(std::type_index type, FieldContext& c) {
    return Fail(c, "the record type " + ReadableTypeName(type) + " is not registered");
}

}  // namespace scene_detail

// ---------------------------------------------------------------- registry

ComponentRegistry& ComponentRegistry::Global() {
    // Built on the first call, so code that registers classes during static initialisation finds
    // it ready, whatever order the files start in.
    static ComponentRegistry registry;
    return registry;
}

// Adds a description, or replaces the one with the same name in its old slot, so that pointers to
// that ClassInfo stay valid and see the new content.
ClassInfo& ComponentRegistry::Put(ClassInfo info) {
    auto named = byName_.find(info.name);
    ClassInfo* slot = nullptr;
    if (named != byName_.end()) {
        slot = named->second;
        // Must come before the overwrite, which loses the old type; otherwise that type would go
        // on leading to a description that is no longer its own.
        byType_.erase(slot->type);
        *slot = std::move(info);
    } else {
        // Each description has its own allocation, so the pointers in both maps and the returned
        // reference survive growth of the list.
        classes_.push_back(std::make_unique<ClassInfo>(std::move(info)));
        slot = classes_.back().get();
        byName_[slot->name] = slot;
    }
    byType_[slot->type] = slot;
    return *slot;
}

// Finds components and records alike; callers that need a component also test isComponent.
const ClassInfo* ComponentRegistry::FindClass(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* ComponentRegistry::FindRecord(std::type_index type) const {
    auto it = byType_.find(type);
    // A component type counts as not found here, just as ClassOf turns records away.
    return it == byType_.end() || it->second->isComponent ? nullptr : it->second;
}

const EnumInfo* ComponentRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

const EnumInfo* ComponentRegistry::FindEnum(std::string_view name) const {
    for (const auto& [type, info] : enums_)
        if (info.name == name) return &info;
    return nullptr;
}

const ClassInfo* ComponentRegistry::ClassOf(const Component& component) const {
    // typeid on a reference to a polymorphic object gives its real class, so a derived component
    // is not mistaken for the base it is passed as. An unregistered class gives null even if its
    // base is registered.
    auto it = byType_.find(typeid(component));
    return it == byType_.end() || !it->second->isComponent ? nullptr : it->second;
}

// Returns null and fills `error` when the name is no component class or the class has no `add`
// function.
Component* ComponentRegistry::AddComponent(GameObject& object, std::string_view className, std::string& error) const {
    const ClassInfo* info = FindClass(className);
    if (!info || !info->isComponent) {
        error = "unknown component class \"" + std::string(className) + "\"";
        return nullptr;
    }
    if (!info->add) {
        error = "the component class \"" + std::string(className) + "\" cannot be made on its own (it is abstract)";
        return nullptr;
    }
    return info->add(object);
}

// Matches by cast and not by exact type: asking for a base class finds the first live component
// derived from it. Null stands for an unknown class as well as for no match.
Component* ComponentRegistry::GetComponent(const GameObject& object, std::string_view className) const {
    const ClassInfo* info = FindClass(className);
    if (!info || !info->isComponent) return nullptr;
    for (const auto& c : object.components())
        if (!c->isDestroyed() && info->castConst(c.get())) return c.get();
    return nullptr;
}

// Works like GetComponent but collects every match, in the object's component order. An unknown
// class gives an empty list and no error.
std::vector<Component*> ComponentRegistry::GetComponents(const GameObject& object, std::string_view className) const {
    std::vector<Component*> out;
    const ClassInfo* info = FindClass(className);
    if (!info || !info->isComponent) return out;
    for (const auto& c : object.components())
        if (!c->isDestroyed() && info->castConst(c.get())) out.push_back(c.get());
    return out;
}

// Asks GetComponents about each visited object, so base classes match here too and destroyed
// components are passed over. Objects inactive in the hierarchy count only with includeInactive.
std::vector<Component*> ComponentRegistry::FindComponents(const World& world, std::string_view className,
                                                          bool includeInactive) const {
    std::vector<Component*> out;
    world.VisitObjects([&](GameObject& go) {
        if (includeInactive || go.activeInHierarchy())
            for (Component* c : GetComponents(go, className))
                out.push_back(c);
        return true;
    });
    return out;
}

namespace {
// The registered class to read a component through: its own, else the first
// registered base it is.
const ClassInfo* InfoFor(const ComponentRegistry& reg, const Component& c,
                         const std::vector<std::unique_ptr<ClassInfo>>& classes) {
    if (const ClassInfo* own = reg.ClassOf(c)) return own;
    // Registration order decides between several fitting bases, not closeness: a distant base
    // registered first is taken before a nearer one registered later, and only the fields and
    // methods of the chosen one can then be reached.
    for (const auto& info : classes)
        if (info->isComponent && info->castConst(&c)) return info.get();
    return nullptr;
}
}  // namespace

bool ComponentRegistry::ReadField(const Component& component, std::string_view field, Json& out,
                                  std::string& error) const {
    const ClassInfo* info = InfoFor(*this, component, classes_);
    if (!info) {
        error = "the component's class is not registered";
        return false;
    }
    const FieldInfo* f = info->FindField(field);
    if (!f) {
        error = info->name + " has no field \"" + std::string(field) + "\"";
        return false;
    }
    // With nothing but the registry in the context, object references come out as paths, the form
    // WriteField accepts back.
    FieldContext c;
    c.registry = this;
    // The reader must be given a pointer to the class that `info` describes, which can be a base
    // of the component's own; the cast provides it.
    out = f->read(info->castConst(&component), c);
    return true;
}

// Gives null when the class or field is unknown. A field can itself read as null, so use the other
// overload where the difference matters.
Json ComponentRegistry::ReadField(const Component& component, std::string_view field) const {
    Json out;
    std::string error;
    ReadField(component, field, out, error);
    return out;
}

// Gives an empty object for a component with no registered class or base.
Json ComponentRegistry::ReadAll(const Component& component) const {
    Json out = Json::object();
    const ClassInfo* info = InfoFor(*this, component, classes_);
    if (!info) return out;
    FieldContext c;
    c.registry = this;
    for (const FieldInfo& f : info->fields)
        out[f.name] = f.read(info->castConst(&component), c);
    return out;
}

// Writes one field of a live component. References are looked up by path in the component's own
// world, and templates through the registry's lookup.
bool ComponentRegistry::WriteField(Component& component, std::string_view field, const Json& value,
                                   std::string& error) const {
    const ClassInfo* info = InfoFor(*this, component, classes_);
    if (!info) {
        error = "the component's class is not registered";
        return false;
    }
    const FieldInfo* f = info->FindField(field);
    if (!f) {
        error = info->name + " has no field \"" + std::string(field) + "\"";
        return false;
    }
    FieldContext c;
    c.registry = this;
    const World& world = component.world();
    c.resolveObject = [&world](const Json& ref, std::string& err) -> GameObject* {
        // Unwraps {"path": "A/B"}, which is what remains of a component reference once its class
        // name is removed; any other object is refused below.
        const Json& path = ref.is_object() && ref.size() == 1 && ref.contains("path") ? ref["path"] : ref;
        if (!path.is_string()) {
            err = "a live reference is an object path";
            return nullptr;
        }
        // The resolver holds `world` by reference, which is fine because the context ends with
        // this call.
        GameObject* go = ResolvePath(world, path.get<std::string>());
        if (!go) err = "no object at \"" + path.get<std::string>() + "\"";
        return go;
    };
    c.resolveTemplate = templateLookup;
    if (!f->write(info->cast(&component), value, c)) {
        // A message that begins with an index or key joins the field name directly, as in
        // "points[2]: expected ..."; any other gets a colon, as in "speed: expected ...".
        error = std::string(field) + (c.error.size() && (c.error[0] == '[' || c.error[0] == '.') ? "" : ": ") + c.error;
        return false;
    }
    return true;
}

// Reads a JSON value as exactly the kind the method declares, where ReadArgument has to guess. A
// method that takes an argument gets no default: null is refused for each kind but None.
bool ComponentRegistry::MakeArgument(const MethodInfo& m, const Json& value, BindingArgument& out,
                                     std::string& error) const {
    using Kind = BindingArgument::Kind;
    out = BindingArgument{};
    out.kind = m.argument;
    FieldContext c;
    c.registry = this;
    bool ok = true;
    switch (m.argument) {
        case Kind::None:
            if (!value.is_null()) {
                error = m.name + " takes no argument";
                return false;
            }
            return true;
        case Kind::Bool:
            ok = scene_detail::ReadBool(out.b, value, c);
            break;
        case Kind::Int:
            ok = Codec<int>::Read(out.i, value, c);
            break;
        case Kind::Float:
            ok = scene_detail::ReadFloat32(out.f, value, c);
            break;
        case Kind::String:
            ok = scene_detail::ReadString(out.s, value, c);
            break;
        case Kind::Enum:
            ok = scene_detail::ReadEnum(m.enumType, out.i, value, c);
            // Keeps the name beside the number, since FitArgument looks the number up again by
            // name and WriteArgument writes the name.
            if (ok) out.s = value.get<std::string>();
            break;
    }
    if (!ok) error = m.name + ": " + c.error;
    return ok;
}

// Calls a method by name with a JSON argument. The argument is checked before the call, so on
// failure the component has not been touched.
bool ComponentRegistry::CallMethod(Component& component, std::string_view method, const Json& argument,
                                   std::string& error) const {
    const ClassInfo* info = InfoFor(*this, component, classes_);
    if (!info) {
        error = "the component's class is not registered";
        return false;
    }
    const MethodInfo* m = info->FindMethod(method);
    if (!m) {
        error = info->name + " has no bindable method \"" + std::string(method) + "\"";
        return false;
    }
    BindingArgument arg;
    if (!MakeArgument(*m, argument, arg, error)) return false;
    m->call(info->cast(&component), arg);
    return true;
}

namespace {
// Fits a binding's argument to the method: integers for floats, enum names for
// enums (a name wins over a stale number, names are what files carry).
bool FitArgument(const ComponentRegistry& reg, const MethodInfo& m, BindingArgument& arg, std::string& error) {
    using Kind = BindingArgument::Kind;
    // An enum goes on even when the kinds agree, because its number still has to be looked up from
    // its name.
    if (arg.kind == m.argument && arg.kind != Kind::Enum) return true;
    if (m.argument == Kind::Float && arg.kind == Kind::Int) {
        // For example, an Int of 3 reaches a float method as 3.0f.
        arg.f = static_cast<float>(arg.i);
    } else if (m.argument == Kind::Enum && (arg.kind == Kind::String || (arg.kind == Kind::Enum && !arg.s.empty()))) {
        // An Enum argument without a name skips this branch and keeps the number it carries.
        const EnumInfo* e = reg.FindEnum(m.enumType);
        if (!e || !e->ValueOf(arg.s, arg.i)) {
            error = "\"" + arg.s + "\" is no value of " + (e ? e->name : std::string("the method's enum"));
            return false;
        }
    } else if (arg.kind != m.argument) {
        error = "the argument does not fit the method";
        return false;
    }
    arg.kind = m.argument;
    return true;
}
}  // namespace

// Finds the component a binding calls, with the description and method to call it through.
// Destroyed components are passed over, but nothing here asks whether the component is enabled or
// its object active.
bool ComponentRegistry::ResolveBinding(const Binding& binding, Receiver& out, std::string& error) const {
    GameObject* target = binding.target.get();
    if (!target) {
        error = "the target object is gone";
        return false;
    }
    if (binding.componentClass.empty()) {
        // No class named (animation events): the first component of the target with the method.
        for (const auto& c : target->components()) {
            if (c->isDestroyed()) continue;
            // The first component that has the method is final: if the argument does not fit it,
            // later components are not tried.
            const ClassInfo* ci = InfoFor(*this, *c, classes_);
            if (const MethodInfo* found = ci ? ci->FindMethod(binding.method) : nullptr) {
                out = {ci, found, c.get()};
                return true;
            }
        }
        error = "no component of \"" + target->path() + "\" has a bindable method \"" + binding.method + "\"";
        return false;
    }
    const ClassInfo* info = FindClass(binding.componentClass);
    if (!info || !info->isComponent) {
        error = "unknown component class \"" + binding.componentClass + "\"";
        return false;
    }
    // The method is looked up in the class the binding names, not in the component's real class,
    // so a method described only on a derived class is not found through its base.
    const MethodInfo* m = info->FindMethod(binding.method);
    if (!m) {
        error = binding.componentClass + " has no bindable method \"" + binding.method + "\"";
        return false;
    }
    Component* comp = GetComponent(*target, binding.componentClass);
    if (!comp) {
        error = "\"" + target->path() + "\" has no " + binding.componentClass;
        return false;
    }
    out = {info, m, comp};
    return true;
}

// Compares with the one component Invoke would call: a second component of the same class on the
// target is not reached. Testing the method name first avoids resolving most bindings that cannot
// match.
bool ComponentRegistry::Reaches(const Binding& binding, const Component& component, std::string_view method) const {
    Receiver r;
    std::string error;
    return binding.method == method && ResolveBinding(binding, r, error) && r.component == &component;
}

bool ComponentRegistry::KnowsTag(const std::string& tag) const {
    // An empty tag list means that no tags were declared, and then every tag counts as known.
    return tags_.empty() || std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

// Goes through the same steps as Invoke up to the call itself, so a binding can be checked without
// side effects.
bool ComponentRegistry::CanInvoke(const Binding& binding, std::string& error) const {
    Receiver r;
    if (!ResolveBinding(binding, r, error)) return false;
    // Fitting changes the argument, so it works on a copy and the binding stays as authored.
    BindingArgument arg = binding.argument;
    return FitArgument(*this, *r.method, arg, error);
}

bool ComponentRegistry::Invoke(const Binding& binding, std::string& error) const {
    Receiver r;
    if (!ResolveBinding(binding, r, error)) return false;
    BindingArgument arg = binding.argument;
    if (!FitArgument(*this, *r.method, arg, error)) return false;
    // `cast` turns the component into the class that owns the method, the pointer the stored call
    // expects.
    r.method->call(r.info->cast(r.component), arg);
    return true;
}

void ComponentRegistry::InstallBindingInvoker() const {
    // The installed function holds a plain pointer to this registry, so the registry must outlive
    // it.
    SetBindingInvoker([this](const Binding& b, std::string& error) { return Invoke(b, error); });
}

// Copies the described fields only; members left out of the description keep the destination's
// values. If only a base of the class is registered, only that base's fields are copied.
bool ComponentRegistry::CopyFields(Component& destination, const Component& source, FieldContext& context) const {
    const ClassInfo* info = InfoFor(*this, source, classes_);
    if (!info) return scene_detail::Fail(context, "the component's class is not registered");
    // Both sides are cast to the class found for the source, so their types have to match exactly.
    if (typeid(destination) != typeid(source)) return scene_detail::Fail(context, "the copy is of another class");
    // A registry the caller has already set is kept; this one only fills the gap.
    if (!context.registry) context.registry = this;
    for (const FieldInfo& f : info->fields)
        f.copy(info->cast(&destination), info->castConst(&source), context);
    return true;
}

// Walks a path such as "A/B/C" down from the roots, one name at a time. Destroyed objects are
// passed over, inactive ones are not. The first match at each level is final: with two roots named
// "A", "A/B" looks for B only under the first.
GameObject* ComponentRegistry::ResolvePath(const World& world, std::string_view path) {
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    // Without a slash the position is npos and the whole path is the name; that also ends the loop
    // below before it starts.
    std::string_view head = path.substr(0, slash);
    Transform* at = nullptr;
    for (Transform* r : world.roots())
        if (!r->gameObject().isDestroyed() && r->gameObject().name == head) {
            at = r;
            break;
        }
    while (at && slash != std::string_view::npos) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        head = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* c : at->children())
            if (!c->gameObject().isDestroyed() && c->gameObject().name == head) {
                next = c;
                break;
            }
        // Null when no child has the name, which ends the loop and makes the result null.
        at = next;
    }
    return at ? &at->gameObject() : nullptr;
}

}  // namespace eng
