#pragma once
// What the scene files know about C++ classes: each component class registers its
// name, how to make it, its serialised fields and its bindable methods. One
// declaration per field serves loading, copying objects and templates, and reading
// or writing a live value for debugging.
//
//   void RegisterPhysicsComponents(eng::ComponentRegistry& reg) {
//       reg.Enum<ResourceType>("ResourceType", {{"Wood", 0}, {"Stone", 1}});
//       reg.Record<WaveEntry>("WaveEntry").Field("enemy", &WaveEntry::enemy).Field("count", &WaveEntry::count);
//       reg.Class<BoxCollider>("BoxCollider")
//           .Inherits<Collider>()                     // fields and methods of a registered base
//           .Field("center", &BoxCollider::center)
//           .Field("size", &BoxCollider::size);
//       reg.Class<Chest>("Chest").Field("loot", &Chest::loot).Method("Open", &Chest::Open);
//   }
//
// Registration is explicit (a function per folder, called by the program), since
// self-registering statics are dropped when linking static libraries.
//
// Field types: bool, integers, floats, std::string, registered enums (by name),
// Vec2, Vec3, Quat, Color, std::vector<T>, OrderedMap<K, V> (key order kept),
// registered records, Ref<GameObject>, Ref<AnyComponentOrInterface>, TemplateRef,
// Event and BindingArgument (a method argument given by its JSON type; an enum
// argument is its name), nested freely. Fields a file leaves out keep the C++ defaults.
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

    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

// ---------------------------------------------------------------- value codecs

namespace scene_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsPair : std::false_type {};
template <class K, class V>
struct IsPair<std::pair<K, V>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class>
constexpr bool kAlwaysFalse = false;

std::string TypeName(const Json& j);
// The shortest decimal that reads back as the same float, so that 0.1f is written
// as 0.1 and not as 0.10000000149011612.
double ShortFloat(float v);
// The C++ name of a type, for messages about types nobody registered.
std::string ReadableTypeName(std::type_index type);
bool Fail(FieldContext& c, std::string message);
bool Prefix(FieldContext& c, const std::string& where);  // prepends, returns false

bool ReadBool(bool& v, const Json& j, FieldContext& c);
bool ReadInt(long long& v, const Json& j, FieldContext& c);
bool ReadUnsigned(unsigned long long& v, const Json& j, FieldContext& c);
bool ReadFloat(double& v, const Json& j, FieldContext& c);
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

template <class T>
Json ToJson(const T& v, FieldContext& c);
template <class T>
bool FromJson(T& v, const Json& j, FieldContext& c);
template <class T>
void Copy(T& d, const T& s, FieldContext& c);

template <class T>
Json ToJson(const T& v, FieldContext& c) {
    if constexpr (std::is_same_v<T, float>) {
        return Json(ShortFloat(v));
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else if constexpr (std::is_enum_v<T>) {
        return WriteEnum(typeid(T), static_cast<int>(v), c);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return Json::array({ShortFloat(v.x), ShortFloat(v.y)});
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return Json::array({ShortFloat(v.x), ShortFloat(v.y), ShortFloat(v.z)});
    } else if constexpr (std::is_same_v<T, Quat>) {
        return Json::array({ShortFloat(v.x), ShortFloat(v.y), ShortFloat(v.z), ShortFloat(v.w)});
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json::array({ShortFloat(v.r), ShortFloat(v.g), ShortFloat(v.b), ShortFloat(v.a)});
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return v ? Json(v.name()) : Json();
    } else if constexpr (std::is_same_v<T, Event>) {
        return WriteEvent(v, c);
    } else if constexpr (std::is_same_v<T, BindingArgument>) {
        return WriteArgument(v);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if constexpr (std::is_same_v<Target, GameObject>) {
            return WriteObjectRef(v.get(), c);
        } else {
            return WriteComponentRef(OwnerOf(v.get()), c);
        }
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        if constexpr (IsPair<E>::value) {
            // An ordered map: an object when the keys are names, else [key, value] pairs.
            Json out = Json::array();
            bool named = true;
            for (const auto& [k, val] : v) {
                Json key = ToJson(k, c);
                named = named && key.is_string();
                out.push_back(Json::array({std::move(key), ToJson(val, c)}));
            }
            if (!named || v.empty()) return v.empty() ? Json::object() : out;
            Json obj = Json::object();
            for (auto& pair : out)
                obj[pair[0].template get<std::string>()] = std::move(pair[1]);
            return obj;
        } else {
            Json out = Json::array();
            for (const auto& e : v)
                out.push_back(ToJson(e, c));
            return out;
        }
    } else if constexpr (std::is_class_v<T>) {
        const ClassInfo* info = RecordInfo(typeid(T), c);
        if (!info) return Json();
        Json out = Json::object();
        for (const FieldInfo& f : info->fields)
            out[f.name] = f.read(&v, c);
        return out;
    } else {
        static_assert(kAlwaysFalse<T>, "this field type cannot be serialised");
    }
}

template <class T>
bool FromJson(T& v, const Json& j, FieldContext& c) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(v, j, c);
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        long long x = 0;
        if (!ReadInt(x, j, c)) return false;
        if (x < static_cast<long long>(std::numeric_limits<T>::min()) ||
            x > static_cast<long long>(std::numeric_limits<T>::max()))
            return Fail(c, "the number " + std::to_string(x) + " is out of range");
        v = static_cast<T>(x);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        unsigned long long x = 0;
        if (!ReadUnsigned(x, j, c)) return false;
        if (x > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
            return Fail(c, "the number " + std::to_string(x) + " is out of range");
        v = static_cast<T>(x);
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        double x = 0;
        if (!ReadFloat(x, j, c)) return false;
        v = static_cast<T>(x);
        return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(v, j, c);
    } else if constexpr (std::is_enum_v<T>) {
        int x = 0;
        if (!ReadEnum(typeid(T), x, j, c)) return false;
        v = static_cast<T>(x);
        return true;
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return ReadVec2(v, j, c);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return ReadVec3(v, j, c);
    } else if constexpr (std::is_same_v<T, Quat>) {
        return ReadQuat(v, j, c);
    } else if constexpr (std::is_same_v<T, Color>) {
        return ReadColor(v, j, c);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return ReadTemplate(v, j, c);
    } else if constexpr (std::is_same_v<T, Event>) {
        return ReadEvent(v, j, c);
    } else if constexpr (std::is_same_v<T, BindingArgument>) {
        return ReadArgument(v, j, c);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        bool ok = true;
        if constexpr (std::is_same_v<Target, GameObject>) {
            GameObject* go = ReadObjectRef(j, c, ok);
            if (ok) v = go ? T(go) : T();
            return ok;
        } else {
            Component* comp =
                ReadComponentRef(j, c, ok, [](Component* x) { return dynamic_cast<Target*>(x) != nullptr; });
            if (!ok) return false;
            v = comp ? T(dynamic_cast<Target*>(comp), comp) : T();
            return true;
        }
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        T out;
        if constexpr (IsPair<E>::value) {
            using K = typename E::first_type;
            using V = typename E::second_type;
            if (j.is_object()) {
                for (auto it = j.begin(); it != j.end(); ++it) {
                    E entry{};
                    if (!FromJson(entry.first, Json(it.key()), c) || !FromJson(entry.second, it.value(), c))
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
                    E entry{};
                    if (!FromJson<K>(entry.first, pair[0], c) || !FromJson<V>(entry.second, pair[1], c))
                        return Prefix(c, "[" + std::to_string(i) + "]");
                    for (const auto& seen : out)
                        if (seen.first == entry.first)
                            return Fail(c, "[" + std::to_string(i) + "]: the key " + pair[0].dump() + " appears twice");
                    out.push_back(std::move(entry));
                }
            } else {
                return Fail(c, "expected a map (an object or a list of [key, value] pairs), got " + TypeName(j));
            }
        } else {
            if (!j.is_array()) return Fail(c, "expected a list, got " + TypeName(j));
            out.resize(j.size());
            for (size_t i = 0; i < j.size(); ++i)
                if (!FromJson(out[i], j[i], c)) return Prefix(c, "[" + std::to_string(i) + "]");
        }
        v = std::move(out);
        return true;
    } else if constexpr (std::is_class_v<T>) {
        const ClassInfo* info = RecordInfo(typeid(T), c);
        if (!info) return MissingRecord(typeid(T), c);
        if (!j.is_object()) return Fail(c, "expected an object (" + info->name + "), got " + TypeName(j));
        T out = v;  // a record changes whole or not at all
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = info->FindField(it.key());
            if (!f) return Fail(c, "unknown field \"" + it.key() + "\" in " + info->name);
            if (!f->write(&out, it.value(), c)) return Prefix(c, "." + it.key());
        }
        v = std::move(out);
        return true;
    } else {
        static_assert(kAlwaysFalse<T>, "this field type cannot be serialised");
    }
}

template <class T>
void Copy(T& d, const T& s, FieldContext& c) {
    if constexpr (std::is_same_v<T, Event>) {
        CopyEvent(d, s, c);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        Target* target = s.get();
        if constexpr (std::is_same_v<Target, GameObject>) {
            Object* mapped = Remap(target, c);
            d = mapped ? T(static_cast<GameObject*>(mapped)) : T(s);
        } else {
            Component* owner = OwnerOf(target);
            auto* mapped = static_cast<Component*>(Remap(owner, c));
            d = mapped ? T(dynamic_cast<Target*>(mapped), mapped) : T(s);
        }
    } else if constexpr (IsVector<T>::value) {
        using E = typename IsVector<T>::Element;
        if constexpr (IsPair<E>::value) {
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i) {
                Copy(d[i].first, s[i].first, c);
                Copy(d[i].second, s[i].second, c);
            }
        } else {
            d.resize(s.size());
            for (size_t i = 0; i < s.size(); ++i)
                Copy(d[i], s[i], c);
        }
    } else if constexpr (std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, Vec2> &&
                         !std::is_same_v<T, Vec3> && !std::is_same_v<T, Quat> && !std::is_same_v<T, Color> &&
                         !std::is_same_v<T, TemplateRef> && !std::is_same_v<T, BindingArgument>) {
        const ClassInfo* info = RecordInfo(typeid(T), c);
        if (!info) {
            d = s;
            return;
        }
        for (const FieldInfo& f : info->fields)
            f.copy(&d, &s, c);
    } else {
        d = s;
    }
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

// ---------------------------------------------------------------- class builder

template <class T>
class ClassBuilder {
public:
    ClassBuilder(ComponentRegistry& registry, ClassInfo& info) : registry_(&registry), info_(&info) {}

    template <class C, class M>
    ClassBuilder& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member belongs to another class");
        FieldInfo f;
        f.name = name;
        f.read = [member](const void* object, FieldContext& c) {
            return scene_detail::ToJson<M>(static_cast<const C&>(*static_cast<const T*>(object)).*member, c);
        };
        f.write = [member](void* object, const Json& value, FieldContext& c) {
            return scene_detail::FromJson<M>(static_cast<C&>(*static_cast<T*>(object)).*member, value, c);
        };
        f.copy = [member](void* destination, const void* source, FieldContext& c) {
            scene_detail::Copy<M>(static_cast<C&>(*static_cast<T*>(destination)).*member,
                                  static_cast<const C&>(*static_cast<const T*>(source)).*member, c);
        };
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
            return scene_detail::ToJson<V>(v, c);
        };
        f.write = [get, set](void* object, const Json& value, FieldContext& c) {
            V v = std::invoke(get, *static_cast<T*>(object));
            if (!scene_detail::FromJson<V>(v, value, c)) return false;
            std::invoke(set, *static_cast<T*>(object), v);
            return true;
        };
        f.copy = [get, set](void* destination, const void* source, FieldContext& c) {
            V v = std::invoke(get, *static_cast<T*>(destination));
            scene_detail::Copy<V>(v, std::invoke(get, *static_cast<const T*>(source)), c);
            std::invoke(set, *static_cast<T*>(destination), v);
        };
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
            Replace(std::move(f));
        }
        for (const MethodInfo& bm : base->methods) {
            MethodInfo m = bm;
            m.call = [call = bm.call](void* o, const BindingArgument& a) {
                call(static_cast<B*>(static_cast<T*>(o)), a);
            };
            ReplaceMethod(std::move(m));
        }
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
    return ClassBuilder<T>(*this, stored);
}

template <class T>
ClassBuilder<T> ComponentRegistry::Record(const std::string& name) {
    static_assert(!std::is_base_of_v<Object, T>, "records are plain values; components use Class<T>");
    static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>);
    ClassInfo info;
    info.name = name;
    info.type = typeid(T);
    ClassInfo& stored = Put(std::move(info));
    return ClassBuilder<T>(*this, stored);
}

}  // namespace eng
