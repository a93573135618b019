/*
 * Turns a model file's JSON text into a Model, or into one error message that says where the text
 * went wrong. Parse checks the outer object and hands each entry of the list to ReadPart, which
 * checks the fields and uses Numbers for vectors and colours. These helpers return false at the
 * first fault and leave the reason in `error`; Parse then puts the file, part and field in front
 * of it. A failure at any point gives nullptr, so a caller never receives half a model.
 */
#include "engine/render/Model.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/scene/JsonText.h"

namespace eng {

namespace {
using nlohmann::json;

// A shape must be listed here to be accepted in a file: ReadPart searches this table and ShapeList
// prints it. A new ModelShape needs an entry here as well as a case in ModelShapeName.
constexpr ModelShape kShapes[] = {ModelShape::Box,  ModelShape::Sphere, ModelShape::Cylinder, ModelShape::Capsule,
                                  ModelShape::Cone, ModelShape::Plane,  ModelShape::Rock};

std::string ShapeList() {
    std::string list;
    for (ModelShape s : kShapes)
        list += (list.empty() ? "" : ", ") + std::string(ModelShapeName(s));
    return list;
}

const char* TypeOf(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        // Takes in the separate integer, unsigned and floating kinds, which a reader of the
        // message need not tell apart.
        default:
            return "a number";
    }
}

// Reads `count` finite numbers (or `count` - 1 when `shortOk`) into out.
bool Numbers(const json& j, float* out, size_t count, bool shortOk, std::string& error) {
    size_t least = shortOk ? count - 1 : count;
    if (!j.is_array() || j.size() < least || j.size() > count) {
        error = "expected a list of " + std::to_string(count) + (shortOk ? " or " + std::to_string(least) : "") +
                " numbers, got " + (j.is_array() ? "a list of " + std::to_string(j.size()) : std::string(TypeOf(j)));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number() || !std::isfinite(j[i].get<double>())) {
            // The index follows the field name that Parse adds, as in "size: [1]: expected a
            // finite number, got a string".
            error = "[" + std::to_string(i) + "]: expected a finite number, got " + TypeOf(j[i]);
            return false;
        }
        // A double past the float range would become infinite (a size of inf).
        if (std::fabs(j[i].get<double>()) > std::numeric_limits<float>::max()) {
            error = "[" + std::to_string(i) + "]: expected a number that fits a float, got " + j[i].dump();
            return false;
        }
        // With `shortOk` the last element of `out` may stay unwritten, so the caller must put its
        // default there beforehand.
        out[i] = j[i].get<float>();
    }
    return true;
}

bool ReadPart(const json& j, ModelPart& part, std::string& field, std::string& error) {
    if (!j.is_object()) {
        error = std::string("expected an object, got ") + TypeOf(j);
        return false;
    }
    // The name is read ahead of the other fields so that Parse can quote it when one of them is at
    // fault.
    if (j.contains("name")) {
        if (!j["name"].is_string()) {
            field = "name";
            error = std::string("expected a string, got ") + TypeOf(j["name"]);
            return false;
        }
        part.name = j["name"].get<std::string>();
    }
    for (const char* required : {"shape", "size", "color"})
        if (!j.contains(required)) {
            field = required;
            error = "missing";
            return false;
        }
    for (const auto& [key, value] : j.items()) {
        // Set before the checks, so that each failing return below already names its field.
        field = key;
        if (key == "name") continue;
        if (key == "shape") {
            bool found = false;
            if (value.is_string())
                for (ModelShape s : kShapes)
                    if (value.get<std::string>() == ModelShapeName(s)) {
                        part.shape = s;
                        found = true;
                    }
            if (!found) {
                error = (value.is_string() ? "unknown shape \"" + value.get<std::string>() + "\""
                                           : std::string("expected a shape name, got ") + TypeOf(value)) +
                        " (one of " + ShapeList() + ")";
                return false;
            }
        } else if (key == "position" || key == "rotation" || key == "size") {
            Vec3& v = key == "position" ? part.position : key == "rotation" ? part.rotation : part.size;
            float n[3];
            if (!Numbers(value, n, 3, false, error)) return false;
            if (key == "size" && (n[0] <= 0 || n[1] <= 0 || n[2] <= 0)) {
                error = "every side must be above 0";
                return false;
            }
            v = {n[0], n[1], n[2]};
        } else if (key == "color") {
            // Alpha starts at 1, so three numbers such as [0.7, 0.3, 0.2] give an opaque colour. A
            // fourth number is accepted only if it is 1.
            float n[4] = {0, 0, 0, 1};
            if (!Numbers(value, n, 4, true, error)) return false;
            for (float c : n)
                if (c < 0 || c > 1) {
                    error = "channels lie between 0 and 1";
                    return false;
                }
            if (n[3] != 1) {
                error = "a part is opaque: alpha must be 1 (a renderer's colour makes a model see-through)";
                return false;
            }
            part.color = {n[0], n[1], n[2], n[3]};
        } else if (key == "jitter") {
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 0.9) {
                error = "expected a number from 0 to 0.9";
                return false;
            }
            part.jitter = value.get<float>();
        } else if (key == "seed") {
            // The range is checked in a wider type before the cast: 4294967296 is refused here,
            // where a bare cast to 32 bits would turn it into 0.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 0xffffffffLL) {
                error = "expected a whole number from 0 to 4294967295";
                return false;
            }
            part.seed = static_cast<uint32_t>(value.get<long long>());
        } else {
            error = "unknown field (a part has name, shape, position, rotation, size, color, jitter, seed)";
            return false;
        }
    }
    // This waits until the loop is over because the shape may be read after these keys. Presence
    // counts and not the value: a Box with a jitter of 0 is refused too.
    if (part.shape != ModelShape::Rock && (j.contains("jitter") || j.contains("seed"))) {
        field = j.contains("jitter") ? "jitter" : "seed";
        error = "only a Rock takes a jitter and a seed";
        return false;
    }
    return true;
}
}  // namespace

const char* ModelShapeName(ModelShape shape) {
    switch (shape) {
        case ModelShape::Box:
            return "Box";
        case ModelShape::Sphere:
            return "Sphere";
        case ModelShape::Cylinder:
            return "Cylinder";
        case ModelShape::Capsule:
            return "Capsule";
        case ModelShape::Cone:
            return "Cone";
        case ModelShape::Plane:
            return "Plane";
        case ModelShape::Rock:
            return "Rock";
    }
    // Reached only by a value outside the enum, since each named shape returns above.
    return "?";
}

std::shared_ptr<Model> Model::Parse(std::string name, std::string_view text, const std::string& file,
                                    std::string& error) {
    json doc;
    std::string why;
    if (!ParseJsonText(text, doc, why)) {
        error = file + ": " + why;
        return nullptr;
    }
    if (!doc.is_object() || !doc.contains("parts")) {
        error = file + ": expected an object with a list of \"parts\"";
        return nullptr;
    }
    // An extra or misspelt key fails the whole file instead of being passed over, as ReadPart does
    // for the keys of a part.
    for (const auto& [key, value] : doc.items())
        if (key != "parts") {
            error = file + ": " + key + ": unknown field (a model has only \"parts\")";
            return nullptr;
        }
    const json& parts = doc["parts"];
    if (!parts.is_array() || parts.empty() || parts.size() > kMaxParts) {
        error = file + ": parts: expected a list of 1 to " + std::to_string(kMaxParts) + " parts, got " +
                (parts.is_array() ? std::to_string(parts.size()) : std::string(TypeOf(parts)));
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    model->name = std::move(name);
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each entry starts from a new part, so optional fields that are left out take ModelPart's
        // defaults and not the previous entry's values.
        ModelPart part;
        std::string field;
        if (!ReadPart(parts[i], part, field, why)) {
            error = file + ": part " + std::to_string(i);
            if (!part.name.empty()) error += " (\"" + part.name + "\")";
            // `field` is still empty when the entry was not an object, which gives "part 0:
            // expected an object, got a list" without a field name.
            error += ": " + (field.empty() ? why : field + ": " + why);
            return nullptr;
        }
        model->parts.push_back(std::move(part));
    }
    return model;
}

}  // namespace eng
