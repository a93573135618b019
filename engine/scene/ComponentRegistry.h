#pragma once
// What the scene files know about C++ classes: each component class registers its
// name, how to make it, its serialised fields and its bindable methods. One
// declaration per field serves loading, copying objects and templates, and reading
// or writing a live value for debugging.
//
// A class describes itself beside its own code, each name written once:
//
//   class Chest : public eng::Component {
//   public:
//       int loot = 5;
//       std::vector<WaveEntry> waves;
//       void Open();
//       static void Describe(eng::ClassBuilder<Chest>& c);
//   };
//   void Chest::Describe(eng::ClassBuilder<Chest>& c) {   // in Chest.cpp
//       ENG_FIELDS(c, loot, waves);                       // or c.Field("loot", &Chest::loot)...
//       ENG_METHODS(c, Open);
//   }
//
// and its folder's registration function names it in one line:
//
//   void RegisterTreasureComponents(eng::ComponentRegistry& reg) {
//       reg.Enum<ResourceType>("ResourceType", {{"Wood", 0}, {"Stone", 1}});
//       reg.Record<WaveEntry>("WaveEntry");              // records describe themselves too
//       reg.Class<Chest>("Chest");
//       reg.Class<BigChest>("BigChest");                 // whose Describe starts with c.Inherits<Chest>()
//   }
//
// Registration is explicit (a function per folder, called by the program), since
// self-registering statics are dropped when linking static libraries.
//
// Field types: bool, integers, floats, std::string, registered enums (by name),
// Vec2, Vec3, Quat, Color, std::vector<T>, OrderedMap<K, V> (key order kept),
// registered records, Ref<GameObject>, Ref<AnyComponentOrInterface>, TemplateRef,
// std::shared_ptr<Asset> (by name, for asset types with an AssetLookup), Event and
// BindingArgument (a method argument given by its JSON type; an enum argument is
// its name), nested freely; a type of one's own by specialising Codec. Numbers that
// do not fit their field (past the float range, NaN, past an integer's range) are
// refused. Fields a file leaves out keep the C++ defaults.
//
// Methods take no argument or one bool, integer, float, string or registered enum;
// a return value is ignored. InstallBindingInvoker() makes Event::Invoke call them.

#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/TemplateRef.h"

namespace eng {

// Key order of objects matters (ordered maps), so every JSON value keeps it.
using Json = nlohmann::ordered_json;

class ComponentRegistry;
class World;

// Key order is part of the value: authored tables read top to bottom.
template <class K, class V>
using OrderedMap = std::vector<std::pair<K, V>>;

// Everything a field read, write or copy may need. Loading sets the resolvers;
// copying sets `remap`; reading uses `writeObject` (default: the object's path).
struct FieldContext {
    const ComponentRegistry* registry = nullptr;
    // JSON reference → object; returns nullptr with `error` set when it does not resolve.
    std::function<GameObject*(const Json& ref, std::string& error)> resolveObject;
    std::function<TemplateRef(const std::string& name, std::string& error)> resolveTemplate;
    // Object → JSON reference.
    std::function<Json(const GameObject& object)> writeObject;
    // Source object or component → its copy; references to anything not in it stay.
    const std::unordered_map<const Object*, Object*>* remap = nullptr;
    // The first failure, e.g. "[2].count: expected an integer, got a string".
    std::string error;
};

struct FieldInfo {
    std::string name;
    std::function<Json(const void* object, FieldContext& context)> read;
    std::function<bool(void* object, const Json& value, FieldContext& context)> write;
    std::function<void(void* destination, const void* source, FieldContext& context)> copy;
    // False when the field's type cannot hold a reference to an object (numbers,
    // text, vectors, colours, assets, templates and lists of them), so that a walk
    // over references may pass it by unread.
    bool mayReference = true;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, int>> values;
    // nullptr when the value has no name.
    const std::string* NameOf(int value) const;
    bool ValueOf(std::string_view name, int& value) const;
    std::string NameList() const;  // "Wood, Stone, ..." for error messages
};

struct MethodInfo {
    std::string name;
    BindingArgument::Kind argument = BindingArgument::Kind::None;
    std::type_index enumType = typeid(void);  // for Kind::Enum
    std::function<void(void* object, const BindingArgument& argument)> call;
};

// What a class's load check sees and where it reports (ClassBuilder::Check): the
// component's object as the file built it, fields written, nothing awake yet.
class LoadCheck {
public:
    using NameLookup = std::function<const GameObject*(std::string_view name)>;
    LoadCheck(const ComponentRegistry& registry, const GameObject& object, NameLookup findByName)
        : registry_(registry), object_(object), findByName_(std::move(findByName)) {}

    const ComponentRegistry& registry() const { return registry_; }
    const GameObject& object() const { return object_; }
    // An object of the same file with this name, or nullptr: what a lookup by name
    // will find once the file is loaded.
    const GameObject* FindByName(std::string_view name) const { return findByName_ ? findByName_(name) : nullptr; }

    // A name that does not resolve: the field that holds it or leads to it ("" for
    // the component as a whole) and what is missing. The first report stands.
    void Fail(const std::string& field, const std::string& message) {
        if (failed()) return;
        field_ = field;
        message_ = message.empty() ? "unresolved name" : message;
    }
    bool failed() const { return !message_.empty(); }
    const std::string& field() const { return field_; }
    const std::string& message() const { return message_; }

private:
    const ComponentRegistry& registry_;
    const GameObject& object_;
    NameLookup findByName_;
    std::string field_, message_;
};

// A registered component class or plain record.
struct ClassInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Components only; empty for abstract classes.
    std::function<Component*(GameObject& object)> add;
    // The component as this class (as the pointer the field functions expect), or
    // nullptr when it is not one.
    std::function<void*(Component* component)> cast;
    std::function<const void*(const Component* component)> castConst;
    // Components only: checks of the names the component's fields give or imply,
    // run when a file builds it (a base class's checks come first).
    std::vector<std::function<void(const void* object, LoadCheck& check)>> checks;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

template <class T>
class ClassBuilder;

class ComponentRegistry {
public:
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // The registry the program's scenes use.
    static ComponentRegistry& Global();

    // Registering a name again replaces it.
    template <class T>
    ClassBuilder<T> Class(const std::string& name);
    template <class T>
    ClassBuilder<T> Record(const std::string& name);
    template <class E>
    void Enum(const std::string& name, std::vector<std::pair<std::string, int>> values) {
        static_assert(std::is_enum_v<E>);
        EnumInfo info;
        info.name = name;
        info.type = typeid(E);
        info.values = std::move(values);
        enums_[info.type] = std::move(info);
    }

    // The tags scene objects may carry, when the program declares them (the ones
    // its code looks for); a file giving another fails to load. With none declared
    // any tag goes.
    void DeclareTags(std::vector<std::string> tags) { tags_ = std::move(tags); }
    bool KnowsTag(const std::string& tag) const;
    const std::vector<std::string>& declaredTags() const { return tags_; }

    const ClassInfo* FindClass(std::string_view name) const;
    const ClassInfo* FindRecord(std::type_index type) const;
    const EnumInfo* FindEnum(std::type_index type) const;
    const EnumInfo* FindEnum(std::string_view name) const;
    // The registered class of the component's own type (not a base); nullptr when unregistered.
    const ClassInfo* ClassOf(const Component& component) const;

    // Components by class name ("is a": a registered base name finds derived ones).
    Component* AddComponent(GameObject& object, std::string_view className, std::string& error) const;
    Component* GetComponent(const GameObject& object, std::string_view className) const;
    std::vector<Component*> GetComponents(const GameObject& object, std::string_view className) const;
    std::vector<Component*> FindComponents(const World& world, std::string_view className,
                                           bool includeInactive = false) const;

    // Live values, by field name, for debugging and automation. References in
    // values are object paths from the world's roots (see ResolvePath).
    Json ReadField(const Component& component, std::string_view field) const;  // null when unknown
    bool ReadField(const Component& component, std::string_view field, Json& out, std::string& error) const;
    bool WriteField(Component& component, std::string_view field, const Json& value, std::string& error) const;
    // Every registered field of the component, in registration order.
    Json ReadAll(const Component& component) const;
    bool CallMethod(Component& component, std::string_view method, const Json& argument, std::string& error) const;

    // The argument a JSON value gives a method (a name for an enum, nothing for null).
    bool MakeArgument(const MethodInfo& method, const Json& value, BindingArgument& out, std::string& error) const;
    // Carries out a binding: the target's component of the class, then the method.
    // With no class named, the first component of the target that has the method.
    bool Invoke(const Binding& binding, std::string& error) const;
    // Whether carrying out the binding would call `method` of this very component:
    // a component that subscribes itself to an event asks so first, so that a scene
    // binding the same handler does not make one click act twice.
    bool Reaches(const Binding& binding, const Component& component, std::string_view method) const;
    // Whether Invoke could carry out the binding now (the target, the method, the
    // argument), without calling anything; `error` says why not.
    bool CanInvoke(const Binding& binding, std::string& error) const;
    // Event::Invoke goes through this registry from now on; it must outlive its use.
    void InstallBindingInvoker() const;

    // Copies every registered field of `source` into `destination` (same class).
    bool CopyFields(Component& destination, const Component& source, FieldContext& context) const;

    // How WriteField turns a template name into a template (set by the scene files).
    std::function<TemplateRef(const std::string& name, std::string& error)> templateLookup;

    // An object by path of names from the world's roots, inactive ones included.
    static GameObject* ResolvePath(const World& world, std::string_view path);

private:
    template <class T>
    friend class ClassBuilder;
    ClassInfo& Put(ClassInfo info);
    // What a binding calls: the class it goes through, the method and the component.
    struct Receiver {
        const ClassInfo* info = nullptr;
        const MethodInfo* method = nullptr;
        Component* component = nullptr;
    };
    bool ResolveBinding(const Binding& binding, Receiver& out, std::string& error) const;

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
    std::vector<std::string> tags_;
};

// ---------------------------------------------------------------- value codecs

// How one field type is read from JSON, written to JSON and copied between objects:
//
//   template <> struct eng::Codec<Money> {
//       static Json Write(const Money& v, FieldContext& c);
//       static bool Read(Money& v, const Json& j, FieldContext& c);  // Fail(c, ...) and false on error
//       static void Copy(Money& d, const Money& s, FieldContext& c);
//   };
//
// Read leaves `v` as it was when it fails. The primary template is the codec of
// registered records; numbers, enums, lists, ordered maps, references, assets,
// templates and events have their own below.
template <class T>
struct Codec;

// Assets shared by pointer and named in files: an area makes `std::shared_ptr<A>` a
// field type by specialising this beside its library of assets:
//
//   template <> struct eng::AssetLookup<AudioClip> {
//       static constexpr const char* kWhat = "clip";  // for messages: "no clip named ..."
//       static std::shared_ptr<AudioClip> Find(const std::string& name, std::string& error);
//       static std::string NameOf(const AudioClip& asset);
//   };
//
// A field is written as the asset's name ("" for none).
template <class A>
struct AssetLookup;

namespace scene_detail {

template <class>
constexpr bool kAlwaysFalse = false;

std::string TypeName(const Json& j);
// A number as a file would spell it, for messages: 1e39 rather than 1e+39.
std::string NumberText(const Json& j);
// The shortest decimal that reads back as the same float, so that 0.1f is written
// as 0.1 and not as 0.10000000149011612.
double ShortFloat(float v);
// The C++ name of a type, for messages about types nobody registered.
std::string ReadableTypeName(std::type_index type);
bool Fail(FieldContext& c, std::string message);
bool Prefix(FieldContext& c, const std::string& where);  // prepends, returns false

// A whole number of any size a JSON number can hold; `huge` past 2^64.
struct WholeNumber {
    bool negative = false;
    bool huge = false;
    unsigned long long magnitude = 0;
};
bool ReadWhole(WholeNumber& v, const Json& j, FieldContext& c);
// Fails with "expected a whole number that fits <what>, got <j>".
bool FailRange(FieldContext& c, const std::string& what, const Json& j);
std::string IntegerName(size_t bytes, bool isSigned);  // "a 32-bit integer"

bool ReadBool(bool& v, const Json& j, FieldContext& c);
// Integers within the range of long long and unsigned long long.
bool ReadInt(long long& v, const Json& j, FieldContext& c);
bool ReadUnsigned(unsigned long long& v, const Json& j, FieldContext& c);
// Any finite number.
bool ReadFloat(double& v, const Json& j, FieldContext& c);
// A finite number within the float range; "expected a number that fits a float, got 1e39".
bool ReadFloat32(float& v, const Json& j, FieldContext& c);
bool ReadString(std::string& v, const Json& j, FieldContext& c);
bool ReadVec2(Vec2& v, const Json& j, FieldContext& c);
bool ReadVec3(Vec3& v, const Json& j, FieldContext& c);
bool ReadQuat(Quat& v, const Json& j, FieldContext& c);
bool ReadColor(Color& v, const Json& j, FieldContext& c);
bool ReadEnum(std::type_index type, int& v, const Json& j, FieldContext& c);
Json WriteEnum(std::type_index type, int v, const FieldContext& c);
GameObject* ReadObjectRef(const Json& j, FieldContext& c, bool& ok);
Json WriteObjectRef(const GameObject* object, const FieldContext& c);
// The component the JSON names on its object; `accept` tells whether a component fits.
Component* ReadComponentRef(const Json& j, FieldContext& c, bool& ok, const std::function<bool(Component*)>& accept);
Json WriteComponentRef(const Component* component, const FieldContext& c);
Object* Remap(const Object* source, const FieldContext& c);
bool ReadTemplate(TemplateRef& v, const Json& j, FieldContext& c);
bool ReadArgument(BindingArgument& v, const Json& j, FieldContext& c);
Json WriteArgument(const BindingArgument& v);
bool ReadEvent(Event& v, const Json& j, FieldContext& c);
Json WriteEvent(const Event& v, const FieldContext& c);
void CopyEvent(Event& d, const Event& s, const FieldContext& c);
const ClassInfo* RecordInfo(std::type_index type, const FieldContext& c);
bool MissingRecord(std::type_index type, FieldContext& c);
bool ReadAssetName(std::string& name, const Json& j, const char* what, FieldContext& c);

// The component owning an interface pointer, found by asking each component.
template <class T>
Component* OwnerOf(T* target) {
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) {
        return target;
    } else {
        return dynamic_cast<Component*>(target);
    }
}

// The codec of a type with `Read` and `Write`, copied by assignment.
template <class T, bool (*ReadFn)(T&, const Json&, FieldContext&), Json (*WriteFn)(const T&, FieldContext&)>
struct PlainCodec {
    static Json Write(const T& v, FieldContext& c) { return WriteFn(v, c); }
    static bool Read(T& v, const Json& j, FieldContext& c) { return ReadFn(v, j, c); }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

Json WriteBool(const bool& v, FieldContext& c);
Json WriteString(const std::string& v, FieldContext& c);
Json WriteVec2(const Vec2& v, FieldContext& c);
Json WriteVec3(const Vec3& v, FieldContext& c);
Json WriteQuat(const Quat& v, FieldContext& c);
Json WriteColor(const Color& v, FieldContext& c);
Json WriteTemplate(const TemplateRef& v, FieldContext& c);
Json WriteArgumentField(const BindingArgument& v, FieldContext& c);

}  // namespace scene_detail

// Registered records, by their fields; a record changes whole or not at all.
template <class T>
struct Codec {
    static_assert(std::is_class_v<T>, "this field type cannot be serialised; specialise eng::Codec for it");

    static Json Write(const T& v, FieldContext& c) {
        const ClassInfo* info = scene_detail::RecordInfo(typeid(T), c);
        if (!info) return Json();
        Json out = Json::object();
        for (const FieldInfo& f : info->fields)
            out[f.name] = f.read(&v, c);
        return out;
    }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        const ClassInfo* info = scene_detail::RecordInfo(typeid(T), c);
        if (!info) return scene_detail::MissingRecord(typeid(T), c);
        if (!j.is_object())
            return scene_detail::Fail(c, "expected an object (" + info->name + "), got " + scene_detail::TypeName(j));
        T out = v;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            if (!f) return scene_detail::Fail(c, "unknown field \"" + it.key() + "\" in " + info->name);
            if (!f->write(&out, it.value(), c)) return scene_detail::Prefix(c, "." + it.key());
        }
        v = std::move(out);
        return true;
    }
    static void Copy(T& d, const T& s, FieldContext& c) {
        const ClassInfo* info = scene_detail::RecordInfo(typeid(T), c);
        if (!info) {
            d = s;
            return;
        }
        for (const FieldInfo& f : info->fields)
            f.copy(&d, &s, c);
    }
};

template <>
struct Codec<bool> : scene_detail::PlainCodec<bool, scene_detail::ReadBool, scene_detail::WriteBool> {};
template <>
struct Codec<std::string> : scene_detail::PlainCodec<std::string, scene_detail::ReadString, scene_detail::WriteString> {
};
template <>
struct Codec<Vec2> : scene_detail::PlainCodec<Vec2, scene_detail::ReadVec2, scene_detail::WriteVec2> {};
template <>
struct Codec<Vec3> : scene_detail::PlainCodec<Vec3, scene_detail::ReadVec3, scene_detail::WriteVec3> {};
template <>
struct Codec<Quat> : scene_detail::PlainCodec<Quat, scene_detail::ReadQuat, scene_detail::WriteQuat> {};
template <>
struct Codec<Color> : scene_detail::PlainCodec<Color, scene_detail::ReadColor, scene_detail::WriteColor> {};
template <>
struct Codec<TemplateRef>
    : scene_detail::PlainCodec<TemplateRef, scene_detail::ReadTemplate, scene_detail::WriteTemplate> {};
template <>
struct Codec<BindingArgument>
    : scene_detail::PlainCodec<BindingArgument, scene_detail::ReadArgument, scene_detail::WriteArgumentField> {};

// Integers refuse what their type cannot hold instead of wrapping.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
    static Json Write(const T& v, FieldContext&) { return Json(v); }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        scene_detail::WholeNumber w;
        if (!scene_detail::ReadWhole(w, j, c)) return false;
        if constexpr (std::is_unsigned_v<T>) {
            if (w.negative && w.magnitude != 0)
                return scene_detail::Fail(c, "expected a number of zero or more, got " + scene_detail::NumberText(j));
        }
        const auto max = static_cast<unsigned long long>(std::numeric_limits<T>::max());
        // The magnitude of the most negative value is one more than the largest.
        const unsigned long long limit = w.negative && std::is_signed_v<T> ? max + 1 : max;
        if (w.huge || w.magnitude > limit)
            return scene_detail::FailRange(c, scene_detail::IntegerName(sizeof(T), std::is_signed_v<T>), j);
        if (w.negative && w.magnitude != 0) {
            if constexpr (std::is_signed_v<T>) v = static_cast<T>(-static_cast<T>(w.magnitude - 1) - 1);
        } else {
            v = static_cast<T>(w.magnitude);
        }
        return true;
    }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

// Floats refuse NaN, infinities and anything past their range instead of turning to infinity.
template <class T>
requires std::is_floating_point_v<T>
struct Codec<T> {
    static Json Write(const T& v, FieldContext&) {
        if constexpr (std::is_same_v<T, float>) {
            return Json(scene_detail::ShortFloat(v));
        } else {
            return Json(v);
        }
    }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        if constexpr (std::is_same_v<T, float>) {
            return scene_detail::ReadFloat32(v, j, c);
        } else {
            double x = 0;
            if (!scene_detail::ReadFloat(x, j, c)) return false;
            v = static_cast<T>(x);
            return true;
        }
    }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

// Enums by the names registered for them.
template <class T>
requires std::is_enum_v<T>
struct Codec<T> {
    static Json Write(const T& v, FieldContext& c) {
        return scene_detail::WriteEnum(typeid(T), static_cast<int>(v), c);
    }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        int x = 0;
        if (!scene_detail::ReadEnum(typeid(T), x, j, c)) return false;
        v = static_cast<T>(x);
        return true;
    }
    static void Copy(T& d, const T& s, FieldContext&) { d = s; }
};

// A counted field reads and writes as the value it holds; every write goes
// through its assignment, so that loads, copies and the console count as edits.
template <class T>
struct Codec<Tracked<T>> {
    static Json Write(const Tracked<T>& v, FieldContext& c) { return Codec<T>::Write(v.get(), c); }
    static bool Read(Tracked<T>& v, const Json& j, FieldContext& c) {
        T x = v.get();
        if (!Codec<T>::Read(x, j, c)) return false;
        v = x;
        return true;
    }
    static void Copy(Tracked<T>& d, const Tracked<T>& s, FieldContext& c) {
        T x = d.get();
        Codec<T>::Copy(x, s.get(), c);
        d = x;
    }
};

// Bindings; code listeners belong to the object that added them and are not copied.
template <>
struct Codec<Event> {
    static Json Write(const Event& v, FieldContext& c) { return scene_detail::WriteEvent(v, c); }
    static bool Read(Event& v, const Json& j, FieldContext& c) { return scene_detail::ReadEvent(v, j, c); }
    static void Copy(Event& d, const Event& s, FieldContext& c) { scene_detail::CopyEvent(d, s, c); }
};

// References to objects, components or interfaces; a copy points into the copy
// where the source pointed into the source.
template <class T>
struct Codec<Ref<T>> {
    static Json Write(const Ref<T>& v, FieldContext& c) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return scene_detail::WriteObjectRef(v.get(), c);
        } else {
            return scene_detail::WriteComponentRef(scene_detail::OwnerOf(v.get()), c);
        }
    }
    static bool Read(Ref<T>& v, const Json& j, FieldContext& c) {
        bool ok = true;
        if constexpr (std::is_same_v<T, GameObject>) {
            GameObject* go = scene_detail::ReadObjectRef(j, c, ok);
            if (ok) v = go ? Ref<T>(go) : Ref<T>();
            return ok;
        } else {
            Component* comp =
                scene_detail::ReadComponentRef(j, c, ok, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
            if (!ok) return false;
            v = comp ? Ref<T>(dynamic_cast<T*>(comp), comp) : Ref<T>();
            return true;
        }
    }
    static void Copy(Ref<T>& d, const Ref<T>& s, FieldContext& c) {
        T* target = s.get();
        if constexpr (std::is_same_v<T, GameObject>) {
            Object* mapped = scene_detail::Remap(target, c);
            d = mapped ? Ref<T>(static_cast<GameObject*>(mapped)) : Ref<T>(s);
        } else {
            auto* mapped = static_cast<Component*>(scene_detail::Remap(scene_detail::OwnerOf(target), c));
            d = mapped ? Ref<T>(dynamic_cast<T*>(mapped), mapped) : Ref<T>(s);
        }
    }
};

// Shared assets by name, through the asset area's AssetLookup; copies share the asset.
template <class A>
struct Codec<std::shared_ptr<A>> {
    static_assert(
        requires { sizeof(AssetLookup<A>); },
        "a shared pointer field is an asset: include the header that specialises eng::AssetLookup for it");
    static Json Write(const std::shared_ptr<A>& v, FieldContext&) {
        return Json(v ? AssetLookup<A>::NameOf(*v) : std::string());
    }
    static bool Read(std::shared_ptr<A>& v, const Json& j, FieldContext& c) {
        std::string name;
        if (!scene_detail::ReadAssetName(name, j, AssetLookup<A>::kWhat, c)) return false;
        if (name.empty()) {
            v.reset();
            return true;
        }
        std::string error;
        std::shared_ptr<A> found = AssetLookup<A>::Find(name, error);
        if (!found)
            return scene_detail::Fail(
                c, error.empty() ? std::string("no ") + AssetLookup<A>::kWhat + " named \"" + name + "\"" : error);
        v = std::move(found);
        return true;
    }
    static void Copy(std::shared_ptr<A>& d, const std::shared_ptr<A>& s, FieldContext&) { d = s; }
};

// Lists; an element that fails names its index: "[2].count: ...".
template <class E, class Alloc>
struct Codec<std::vector<E, Alloc>> {
    using T = std::vector<E, Alloc>;
    static Json Write(const T& v, FieldContext& c) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(Codec<E>::Write(e, c));
        return out;
    }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        if (!j.is_array()) return scene_detail::Fail(c, "expected a list, got " + scene_detail::TypeName(j));
        T out(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!Codec<E>::Read(out[i], j[i], c)) return scene_detail::Prefix(c, "[" + std::to_string(i) + "]");
        v = std::move(out);
        return true;
    }
    static void Copy(T& d, const T& s, FieldContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            Codec<E>::Copy(d[i], s[i], c);
    }
};

// Ordered maps: an object when every key is written as a name, else a list of
// [key, value] pairs; keys appear once.
template <class K, class V, class Alloc>
struct Codec<std::vector<std::pair<K, V>, Alloc>> {
    using T = std::vector<std::pair<K, V>, Alloc>;
    static Json Write(const T& v, FieldContext& c) {
        if (v.empty()) return Json::object();
        Json out = Json::array();
        bool named = true;
        for (const auto& [k, val] : v) {
            Json key = Codec<K>::Write(k, c);
            named = named && key.is_string();
            out.push_back(Json::array({std::move(key), Codec<V>::Write(val, c)}));
        }
        if (!named) return out;
        Json obj = Json::object();
        for (auto& pair : out)
            obj[pair[0].template get<std::string>()] = std::move(pair[1]);
        return obj;
    }
    static bool Read(T& v, const Json& j, FieldContext& c) {
        using scene_detail::Fail;
        using scene_detail::Prefix;
        T out;
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                std::pair<K, V> entry{};
                if (!Codec<K>::Read(entry.first, Json(it.key()), c) || !Codec<V>::Read(entry.second, it.value(), c))
                    return Prefix(c, "[\"" + it.key() + "\"]");
                for (const auto& seen : out)
                    if (seen.first == entry.first) return Fail(c, "the key \"" + it.key() + "\" appears twice");
                out.push_back(std::move(entry));
            }
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) {
                const Json& pair = j[i];
                if (!pair.is_array() || pair.size() != 2)
                    return Fail(c, "[" + std::to_string(i) + "]: expected a [key, value] pair");
                std::pair<K, V> entry{};
                if (!Codec<K>::Read(entry.first, pair[0], c) || !Codec<V>::Read(entry.second, pair[1], c))
                    return Prefix(c, "[" + std::to_string(i) + "]");
                for (const auto& seen : out)
                    if (seen.first == entry.first)
                        return Fail(c, "[" + std::to_string(i) + "]: the key " + pair[0].dump() + " appears twice");
                out.push_back(std::move(entry));
            }
        } else {
            return Fail(c,
                        "expected a map (an object or a list of [key, value] pairs), got " + scene_detail::TypeName(j));
        }
        v = std::move(out);
        return true;
    }
    static void Copy(T& d, const T& s, FieldContext& c) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            Codec<K>::Copy(d[i].first, s[i].first, c);
            Codec<V>::Copy(d[i].second, s[i].second, c);
        }
    }
};

namespace scene_detail {

// The codecs by function, for code that reads one value outside a field.
template <class T>
Json ToJson(const T& v, FieldContext& c) {
    return Codec<T>::Write(v, c);
}
template <class T>
bool FromJson(T& v, const Json& j, FieldContext& c) {
    return Codec<T>::Read(v, j, c);
}
template <class T>
void Copy(T& d, const T& s, FieldContext& c) {
    Codec<T>::Copy(d, s, c);
}

template <class A>
constexpr BindingArgument::Kind ArgumentKind() {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, bool>) {
        return BindingArgument::Kind::Bool;
    } else if constexpr (std::is_integral_v<D>) {
        return BindingArgument::Kind::Int;
    } else if constexpr (std::is_floating_point_v<D>) {
        return BindingArgument::Kind::Float;
    } else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        return BindingArgument::Kind::String;
    } else if constexpr (std::is_enum_v<D>) {
        return BindingArgument::Kind::Enum;
    } else {
        static_assert(kAlwaysFalse<A>, "a bindable method takes no argument or a bool, number, string or enum");
    }
}

template <class A>
std::remove_cv_t<std::remove_reference_t<A>> ArgumentValue(const BindingArgument& a) {
    using D = std::remove_cv_t<std::remove_reference_t<A>>;
    if constexpr (std::is_same_v<D, bool>) {
        return a.b;
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return static_cast<D>(a.i);
    } else if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(a.f);
    } else {
        return D(a.s);
    }
}

}  // namespace scene_detail

// Whether a field type can hold a reference to an object: references and events
// can, lists and maps when what they hold can, registered records and types with a
// codec of their own are taken to (their fields are not known here).
template <class T>
struct MayReference : std::true_type {};
template <class T>
requires(std::is_arithmetic_v<T> || std::is_enum_v<T>) struct MayReference<T> : std::false_type {
};
template <>
struct MayReference<std::string> : std::false_type {};
template <class T>
struct MayReference<Tracked<T>> : MayReference<T> {};
template <>
struct MayReference<Vec2> : std::false_type {};
template <>
struct MayReference<Vec3> : std::false_type {};
template <>
struct MayReference<Quat> : std::false_type {};
template <>
struct MayReference<Color> : std::false_type {};
template <>
struct MayReference<TemplateRef> : std::false_type {};
template <>
struct MayReference<BindingArgument> : std::false_type {};
template <class A>
struct MayReference<std::shared_ptr<A>> : std::false_type {};
template <class E, class Alloc>
struct MayReference<std::vector<E, Alloc>> : MayReference<E> {};
template <class K, class V, class Alloc>
struct MayReference<std::vector<std::pair<K, V>, Alloc>>
    : std::bool_constant<MayReference<K>::value || MayReference<V>::value> {};

// ---------------------------------------------------------------- class builder

template <class T>
class ClassBuilder {
public:
    ClassBuilder(ComponentRegistry& registry, ClassInfo& info) : registry_(&registry), info_(&info) {}

    // The class being described, for ENG_FIELDS and ENG_METHODS.
    using Self = T;

    template <class C, class M>
    ClassBuilder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member belongs to another class");
        FieldInfo f;
        f.name = name;
        f.read = [member](const void* object, FieldContext& c) {
            return Codec<M>::Write(static_cast<const C&>(*static_cast<const T*>(object)).*member, c);
        };
        f.write = [member](void* object, const Json& value, FieldContext& c) {
            return Codec<M>::Read(static_cast<C&>(*static_cast<T*>(object)).*member, value, c);
        };
        f.copy = [member](void* destination, const void* source, FieldContext& c) {
            Codec<M>::Copy(static_cast<C&>(*static_cast<T*>(destination)).*member,
                           static_cast<const C&>(*static_cast<const T*>(source)).*member, c);
        };
        f.mayReference = MayReference<M>::value;
        Replace(std::move(f));
        return *this;
    }

    // A field the class keeps inside something of its own (an entry of a table, say)
    // under a name of its own: `at` takes the object, const or not, and returns a
    // reference to the value, which is then read, written and copied in place as a
    // member is.
    //     c.FieldAt("woodCount", [](auto& inv) -> auto& { return inv.counts[0]; });
    template <class At>
    ClassBuilder& FieldAt(const std::string& name, At at) {
        using M = std::remove_cvref_t<decltype(at(std::declval<T&>()))>;
        FieldInfo f;
        f.name = name;
        f.read = [at](const void* object, FieldContext& c) {
            return Codec<M>::Write(at(*static_cast<const T*>(object)), c);
        };
        f.write = [at](void* object, const Json& value, FieldContext& c) {
            return Codec<M>::Read(at(*static_cast<T*>(object)), value, c);
        };
        f.copy = [at](void* destination, const void* source, FieldContext& c) {
            Codec<M>::Copy(at(*static_cast<T*>(destination)), at(*static_cast<const T*>(source)), c);
        };
        f.mayReference = MayReference<M>::value;
        Replace(std::move(f));
        return *this;
    }

    // A value behind a getter and a setter (the setter sees the whole new value).
    template <class V, class Get, class Set>
    ClassBuilder& Property(const std::string& name, Get get, Set set) {
        FieldInfo f;
        f.name = name;
        f.read = [get](const void* object, FieldContext& c) {
            V v = std::invoke(get, *static_cast<const T*>(object));
            return Codec<V>::Write(v, c);
        };
        f.write = [get, set](void* object, const Json& value, FieldContext& c) {
            V v = std::invoke(get, *static_cast<T*>(object));
            if (!Codec<V>::Read(v, value, c)) return false;
            std::invoke(set, *static_cast<T*>(object), v);
            return true;
        };
        f.copy = [get, set](void* destination, const void* source, FieldContext& c) {
            V v = std::invoke(get, *static_cast<T*>(destination));
            Codec<V>::Copy(v, std::invoke(get, *static_cast<const T*>(source)), c);
            std::invoke(set, *static_cast<T*>(destination), v);
        };
        f.mayReference = MayReference<V>::value;
        Replace(std::move(f));
        return *this;
    }

    template <class C, class R>
    ClassBuilder& Method(const std::string& name, R (C::*method)()) {
        return AddMethod<void>(name, [method](T& t, const BindingArgument&) { (t.*method)(); });
    }
    template <class C, class R>
    ClassBuilder& Method(const std::string& name, R (C::*method)() const) {
        return AddMethod<void>(name, [method](T& t, const BindingArgument&) { (t.*method)(); });
    }
    template <class C, class R, class A>
    ClassBuilder& Method(const std::string& name, R (C::*method)(A)) {
        return AddMethod<A>(
            name, [method](T& t, const BindingArgument& a) { (t.*method)(scene_detail::ArgumentValue<A>(a)); });
    }
    template <class C, class R, class A>
    ClassBuilder& Method(const std::string& name, R (C::*method)(A) const) {
        return AddMethod<A>(
            name, [method](T& t, const BindingArgument& a) { (t.*method)(scene_detail::ArgumentValue<A>(a)); });
    }

    // A check run on every component of the class that a scene or template file
    // builds, after its fields are written: it reports through `check` each name a
    // field gives, or the code will look up, that does not resolve, and the load
    // fails naming the file, the object, the component and the field.
    ClassBuilder& Check(std::function<void(const T& component, LoadCheck& check)> fn) {
        info_->checks.push_back(
            [fn = std::move(fn)](const void* object, LoadCheck& check) { fn(*static_cast<const T*>(object), check); });
        return *this;
    }

    // Takes over the fields and methods of a registered base class (register the base first).
    template <class B>
    ClassBuilder& Inherits() {
        static_assert(std::is_base_of_v<B, T>);
        const ClassInfo* base = registry_->byType_.count(typeid(B)) ? registry_->byType_.at(typeid(B)) : nullptr;
        if (!base) {
            Log::Error(info_->name + " inherits from a class that is not registered yet: " +
                       scene_detail::ReadableTypeName(typeid(B)));
            return *this;
        }
        for (const FieldInfo& bf : base->fields) {
            FieldInfo f;
            f.name = bf.name;
            f.read = [r = bf.read](const void* o, FieldContext& c) {
                return r(static_cast<const B*>(static_cast<const T*>(o)), c);
            };
            f.write = [w = bf.write](void* o, const Json& v, FieldContext& c) {
                return w(static_cast<B*>(static_cast<T*>(o)), v, c);
            };
            f.copy = [cp = bf.copy](void* d, const void* s, FieldContext& c) {
                cp(static_cast<B*>(static_cast<T*>(d)), static_cast<const B*>(static_cast<const T*>(s)), c);
            };
            f.mayReference = bf.mayReference;
            Replace(std::move(f));
        }
        for (const MethodInfo& bm : base->methods) {
            MethodInfo m = bm;
            m.call = [call = bm.call](void* o, const BindingArgument& a) {
                call(static_cast<B*>(static_cast<T*>(o)), a);
            };
            ReplaceMethod(std::move(m));
        }
        for (const auto& bc : base->checks)
            info_->checks.push_back(
                [bc](const void* o, LoadCheck& check) { bc(static_cast<const B*>(static_cast<const T*>(o)), check); });
        return *this;
    }

private:
    template <class A, class Fn>
    ClassBuilder& AddMethod(const std::string& name, Fn fn) {
        MethodInfo m;
        m.name = name;
        if constexpr (!std::is_void_v<A>) {
            m.argument = scene_detail::ArgumentKind<A>();
            using D = std::remove_cv_t<std::remove_reference_t<A>>;
            if constexpr (std::is_enum_v<D>) m.enumType = typeid(D);
        }
        m.call = [fn](void* object, const BindingArgument& a) { fn(*static_cast<T*>(object), a); };
        ReplaceMethod(std::move(m));
        return *this;
    }
    void Replace(FieldInfo f) {
        for (auto& existing : info_->fields)
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        info_->fields.push_back(std::move(f));
    }
    void ReplaceMethod(MethodInfo m) {
        for (auto& existing : info_->methods)
            if (existing.name == m.name) {
                existing = std::move(m);
                return;
            }
        info_->methods.push_back(std::move(m));
    }

    ComponentRegistry* registry_;
    ClassInfo* info_;
};

// A class that describes itself: `static void Describe(eng::ClassBuilder<X>& c)`,
// defined beside the class, which Class<X> and Record<X> call.
template <class T>
concept SelfDescribing = requires(ClassBuilder<T>& builder) {
    T::Describe(builder);
};

template <class T>
ClassBuilder<T> ComponentRegistry::Class(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>, "Class<T> is for components; use Record<T> for plain structs");
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    info.isComponent = true;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.add = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
    }
    info.cast = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    info.castConst = [](const Component* c) -> const void* { return dynamic_cast<const T*>(c); };
    ClassInfo& stored = Put(std::move(info));
    ClassBuilder<T> builder(*this, stored);
    if constexpr (SelfDescribing<T>) T::Describe(builder);
    return builder;
}

template <class T>
ClassBuilder<T> ComponentRegistry::Record(const std::string& name) {
    static_assert(!std::is_base_of_v<Object, T>, "records are plain values; components use Class<T>");
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    ClassInfo& stored = Put(std::move(info));
    ClassBuilder<T> builder(*this, stored);
    if constexpr (SelfDescribing<T>) T::Describe(builder);
    return builder;
}

}  // namespace eng

// Members named once, in a Describe function:
//   ENG_FIELDS(c, speed, offset, target);   // c.Field("speed", &Self::speed).Field("offset", ...)...
//   ENG_METHODS(c, Play, Stop);             // c.Method("Play", &Self::Play)...
// Both return the builder, so `ENG_FIELDS(c, a, b).Method("Fire", &X::Fire);` chains.
#define ENG_FIELDS(builder, ...) ((builder)ENG_DETAIL_FOR_EACH(ENG_DETAIL_FIELD, builder, __VA_ARGS__))
#define ENG_METHODS(builder, ...) ((builder)ENG_DETAIL_FOR_EACH(ENG_DETAIL_METHOD, builder, __VA_ARGS__))

#define ENG_DETAIL_SELF(builder) std::remove_cvref_t<decltype(builder)>::Self
#define ENG_DETAIL_FIELD(builder, member) .Field(#member, &ENG_DETAIL_SELF(builder)::member)
#define ENG_DETAIL_METHOD(builder, member) .Method(#member, &ENG_DETAIL_SELF(builder)::member)

// A preprocessor loop over up to 256 names (rescans nest four levels of four).
#define ENG_DETAIL_PARENS ()
#define ENG_DETAIL_EXPAND(...) \
    ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(ENG_DETAIL_EXPAND3(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND3(...) \
    ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(ENG_DETAIL_EXPAND2(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND2(...) \
    ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(ENG_DETAIL_EXPAND1(__VA_ARGS__))))
#define ENG_DETAIL_EXPAND1(...) __VA_ARGS__
#define ENG_DETAIL_FOR_EACH(macro, builder, ...) \
    __VA_OPT__(ENG_DETAIL_EXPAND(ENG_DETAIL_FOR_EACH_STEP(macro, builder, __VA_ARGS__)))
#define ENG_DETAIL_FOR_EACH_STEP(macro, builder, first, ...) \
    macro(builder, first) __VA_OPT__(ENG_DETAIL_FOR_EACH_AGAIN ENG_DETAIL_PARENS(macro, builder, __VA_ARGS__))
#define ENG_DETAIL_FOR_EACH_AGAIN() ENG_DETAIL_FOR_EACH_STEP
