/*
 * Specialises eng::Codec so that a material field, such as CutoffEffect's kill material, can be
 * written to JSON, read back and copied. Write emits all four keys, while Read takes them in
 * whatever order they come. The specialisation has to be visible before code that uses the codec
 * for eng::Material is instantiated.
 */
#pragma once
// A material written out in a scene field, for effects that put one on a renderer:
//   {"name": "Dissolve", "shader": "Dissolve", "color": [r, g, b, a],
//    "floats": {"_Cutoff_Height": 3}}
// Every key may be left out.

#include <string>

#include "engine/render/Material.h"
#include "engine/scene/ComponentRegistry.h"

template <>
struct eng::Codec<eng::Material> {
    static Json Write(const Material& v, FieldContext& c) {
        Json floats = Json::object();
        for (const auto& [name, value] : v.floats())
            floats[name] = Codec<float>::Write(value, c);
        return Json{{"name", v.name},
                    {"shader", v.shader},
                    {"color", Codec<Color>::Write(v.color, c)},
                    {"floats", std::move(floats)}};
    }
    static bool Read(Material& v, const Json& j, FieldContext& c) {
        if (!j.is_object()) return scene_detail::Fail(c, "expected a material {\"name\", \"color\", \"floats\"}");
        // Reading fills a fresh material and moves it into v only at the end. A failed read so
        // leaves v untouched, and a key left out takes the default of Material, not the former
        // value in v.
        Material out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            bool ok = true;
            if (key == "name")
                ok = scene_detail::ReadString(out.name, *it, c);
            else if (key == "shader")
                ok = scene_detail::ReadString(out.shader, *it, c);
            else if (key == "color")
                ok = scene_detail::ReadColor(out.color, *it, c);
            else if (key == "floats") {
                if (!it->is_object()) return scene_detail::Fail(c, "floats: expected {\"property\": number}");
                for (auto f = it->begin(); f != it->end(); ++f) {
                    float value = 0;
                    // Names the property as well as the key, as in floats._Cutoff_Height.
                    if (!scene_detail::ReadFloat32(value, *f, c)) return scene_detail::Prefix(c, "floats." + f.key());
                    out.SetFloat(f.key(), value);
                }
            } else {
                // An unknown key fails the whole read, so a misspelt one is not passed over in
                // silence.
                return scene_detail::Fail(c, "unknown material key \"" + key + "\"");
            }
            if (!ok) return scene_detail::Prefix(c, key);
        }
        v = std::move(out);
        return true;
    }
    static void Copy(Material& d, const Material& s, FieldContext&) { d = s; }
};
