/*
 * Turns the saved game into JSON text and back, refusing text that does not fit the format.
 * FromJson settles the version first, then finds the four sub-records, then reads their fields
 * through Reader. All of these steps share one `problem` string: empty means no fault so far, and
 * the first fault found is the one reported. Check runs the same parse for its verdict alone, so a
 * text passes there exactly when it can be loaded.
 */
#include "game/persistence/GameData.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/scene/JsonText.h"

namespace game {

namespace {

using nlohmann::json;

// Reads the fields of one sub-record; the first fault wins and later reads do
// nothing, so that a caller checks once at the end.
class Reader {
public:
    // Keeps references to the object and to `problem`, so both must outlive the reader. The name
    // is put straight before the field name and therefore brings its own dot: "waveSaveData."
    // gives "waveSaveData.waveCount is missing".
    Reader(const json& object, std::string name, std::string& problem)
        : object_(object), name_(std::move(name)), problem_(problem) {}

    bool Int(const char* field, int32_t& out) {
        const json* v = Field(field);
        if (!v) return false;
        // 3.0 is refused with 3.5: a count written by us is never a float.
        if (!v->is_number_integer()) return Fail(field, "is not an integer");
        // The library holds large positive numbers as unsigned, and these are compared before any
        // conversion to signed: 18446744073709551615 would otherwise turn into -1 and pass. The
        // largest value accepted is 2147483647.
        if (v->is_number_unsigned() ? v->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                    : !Fits(v->get<int64_t>()))
            return Fail(field, "is not a 32-bit integer");
        out = static_cast<int32_t>(v->get<int64_t>());
        return true;
    }
    bool Bool(const char* field, bool& out) {
        const json* v = Field(field);
        if (!v) return false;
        if (!v->is_boolean()) return Fail(field, "is not true or false");
        out = v->get<bool>();
        return true;
    }
    // A null result means that `problem` is set, by this field or by an earlier fault, so callers
    // need not report anything themselves.
    const json* Field(const char* field) {
        if (!problem_.empty()) return nullptr;
        auto it = object_.find(field);
        if (it == object_.end()) {
            Fail(field, "is missing");
            return nullptr;
        }
        return &*it;
    }
    // Returns false in every case, so that a caller can report and leave in one statement. A
    // message already present is kept.
    bool Fail(const std::string& field, const std::string& what) {
        if (problem_.empty()) problem_ = name_ + field + " " + what;
        return false;
    }
    static bool Fits(int64_t v) {
        return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    }

private:
    const json& object_;
    std::string name_;
    std::string& problem_;
};

// The sub-record `field` of `root`, which must be an object.
const json* SubRecord(const json& root, const char* field, std::string& problem) {
    auto it = root.find(field);
    if (it == root.end()) {
        problem = std::string(field) + " is missing";
        return nullptr;
    }
    if (!it->is_object()) {
        problem = std::string(field) + " is not an object";
        return nullptr;
    }
    return &*it;
}

// On a fault `out` may hold the entries read so far; FromJson then drops the whole record, so no
// partial list gets out.
bool ReadProperties(const json& sub, PropertySaveData& out, std::string& problem) {
    Reader r(sub, "propertySaveData.", problem);
    const json* list = r.Field("propertyLevels");
    if (!list) return false;
    if (!list->is_array()) return r.Fail("propertyLevels", "is not a list");
    out.propertyLevels.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const json& pair = (*list)[i];
        const std::string at = "propertyLevels[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2) return r.Fail(at, "is not an [index, level] pair");
        // The pair is wrapped in a small object so that Reader can check it and name the place: a
        // text in the first position of the first pair gives
        // "propertySaveData.propertyLevels[0].index is not an integer".
        const json entry = {{"index", pair[0]}, {"level", pair[1]}};
        Reader e(entry, "propertySaveData." + at + ".", problem);
        int32_t index = 0, level = 0;
        if (!e.Int("index", index) || !e.Int("level", level)) return false;
        // Tested before the entry is added, or each index would be found as its own repeat.
        if (out.LevelOf(index)) return r.Fail(at, "repeats the property index " + std::to_string(index));
        out.propertyLevels.emplace_back(index, level);
    }
    return true;
}

// Each element pairs a property index with a list of its own: [3, [[n, 5]]] says that property 3
// has taken 5 of the resource numbered n. An empty inner list is accepted.
bool ReadDelivered(const json& sub, PropertySaveData& out, std::string& problem) {
    Reader r(sub, "propertySaveData.", problem);
    const json* list = r.Field("deliveredCounts");
    if (!list) return false;
    if (!list->is_array()) return r.Fail("deliveredCounts", "is not a list");
    out.deliveredCounts.clear();
    for (size_t i = 0; i < list->size(); ++i) {
        const json& pair = (*list)[i];
        const std::string at = "deliveredCounts[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[1].is_array())
            return r.Fail(at, "is not an [index, [[resource, count], ...]] pair");
        const json head = {{"index", pair[0]}};
        int32_t index = 0;
        if (!Reader(head, "propertySaveData." + at + ".", problem).Int("index", index)) return false;
        if (out.DeliveredTo(index)) return r.Fail(at, "repeats the property index " + std::to_string(index));
        PropertySaveData::Delivered delivered;
        for (size_t k = 0; k < pair[1].size(); ++k) {
            const json& entry = pair[1][k];
            const std::string entryAt = at + "[" + std::to_string(k) + "]";
            if (!entry.is_array() || entry.size() != 2) return r.Fail(entryAt, "is not a [resource, count] pair");
            const json fields = {{"resource", entry[0]}, {"count", entry[1]}};
            Reader e(fields, "propertySaveData." + entryAt + ".", problem);
            int32_t type = 0, count = 0;
            if (!e.Int("resource", type) || !e.Int("count", count)) return false;
            // The number is tested before it is stored, so the record never holds a ResourceType
            // that IsResourceType refuses.
            if (!IsResourceType(static_cast<ResourceType>(type)))
                return e.Fail("resource", std::to_string(type) + " is not a resource");
            if (count < 0) return e.Fail("count", "is negative");
            delivered.emplace_back(static_cast<ResourceType>(type), count);
        }
        out.deliveredCounts.emplace_back(index, std::move(delivered));
    }
    return true;
}

}  // namespace

GameData GameData::Default() {
    GameData data;
    data.waveSaveData.waveCount = 0;
    return data;
}

// What is written here must match what FromJson reads, field by field; a change to the layout has
// to be made on both sides and weighed against kFormatVersion.
std::string GameData::ToJson() const {
    const InventorySaveData& inv = inventorySaveData;
    const PlayerStatsSaveData& stats = playerStatsSaveData;
    // Pairs of integers in braces become JSON arrays, so level 2 of property 0 is written as
    // [0,2], the shape ReadProperties expects.
    json levels = json::array();
    for (const auto& [index, level] : propertySaveData.propertyLevels)
        levels.push_back({index, level});
    // ordered_json: the fields read in the order of the record's tables.
    nlohmann::ordered_json root;
    root["formatVersion"] = kFormatVersion;
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    // The field names come from the same table the reader uses, at the same index, so a count
    // returns to the slot it came from.
    for (size_t i = 0; i < kResourceTypeCount; ++i)
        counts[InventorySaveData::kFieldNames[i]] = inv.counts[i];
    root["inventorySaveData"] = counts;
    json delivered = json::array();
    for (const auto& [index, counts] : propertySaveData.deliveredCounts) {
        json pairs = json::array();
        for (const auto& [type, count] : counts)
            pairs.push_back({static_cast<int32_t>(type), count});
        delivered.push_back({index, pairs});
    }
    root["propertySaveData"] = {{"propertyLevels", levels}, {"deliveredCounts", delivered}};
    root["waveSaveData"] = {{"waveCount", waveSaveData.waveCount}};
    root["playerStatsSaveData"] = {{"pickaxeLevel", stats.pickaxeLevel},
                                   {"axeLevel", stats.axeLevel},
                                   {"stackLevel", stats.stackLevel},
                                   {"onboardingComplete", stats.onboardingComplete},
                                   {"buttonOnboarded", stats.buttonOnboarded}};
    return root.dump();
}

// Gives a record only if every required field is present and valid; otherwise nullopt, with the
// reason in `problem`. `newer` may be null, and becomes true only for a version above
// kFormatVersion.
std::optional<GameData> GameData::FromJson(const std::string& text, std::string& problem, bool* newer) {
    problem.clear();
    if (newer) *newer = false;
    json root;
    std::string error;
    if (!eng::ParseJsonText(text, root, error)) {
        problem = "not JSON: " + error;
        return std::nullopt;
    }
    if (!root.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    int32_t version = 0;
    // Read before anything else, so that a save in a later layout is reported as newer and not as
    // one with missing fields.
    if (!Reader(root, "", problem).Int("formatVersion", version)) return std::nullopt;
    if (version < kOldestFormatVersion || version > kFormatVersion) {
        problem = "format version " + std::to_string(version) +
                  (version > kFormatVersion ? " is newer than " : " is not ") + "this program's " +
                  std::to_string(kFormatVersion);
        if (newer) *newer = version > kFormatVersion;
        return std::nullopt;
    }
    GameData data;
    // Each lookup depends on the one before. SubRecord overwrites `problem`, unlike Reader::Fail,
    // so going on after a miss could replace the first message. A non-null `stats` proves that all
    // four were found.
    const json* inv = SubRecord(root, "inventorySaveData", problem);
    const json* props = inv ? SubRecord(root, "propertySaveData", problem) : nullptr;
    const json* wave = props ? SubRecord(root, "waveSaveData", problem) : nullptr;
    const json* stats = wave ? SubRecord(root, "playerStatsSaveData", problem) : nullptr;
    if (!stats) return std::nullopt;

    InventorySaveData& i = data.inventorySaveData;
    Reader ir(*inv, "inventorySaveData.", problem);
    // Every name in the table is required: adding a resource makes saves written without its field
    // fail with "is missing", unless the version decides what is read, as it does for deliveries
    // below.
    for (size_t k = 0; k < kResourceTypeCount; ++k)
        ir.Int(InventorySaveData::kFieldNames[k], i.counts[k]);
    if (problem.empty()) ReadProperties(*props, data.propertySaveData, problem);
    // Version 1 kept deliveries in memory only: nothing was delivered.
    if (problem.empty() && version >= 2) ReadDelivered(*props, data.propertySaveData, problem);
    // The results of these reads are ignored on purpose: after a fault, further reads leave their
    // targets alone, and the single test of `problem` at the end covers them all.
    Reader(*wave, "waveSaveData.", problem).Int("waveCount", data.waveSaveData.waveCount);
    PlayerStatsSaveData& s = data.playerStatsSaveData;
    Reader sr(*stats, "playerStatsSaveData.", problem);
    sr.Int("pickaxeLevel", s.pickaxeLevel);
    sr.Int("axeLevel", s.axeLevel);
    sr.Int("stackLevel", s.stackLevel);
    sr.Bool("onboardingComplete", s.onboardingComplete);
    sr.Bool("buttonOnboarded", s.buttonOnboarded);
    if (!problem.empty()) return std::nullopt;
    return data;
}

}  // namespace game

namespace game {

// The parsed record is dropped. Accepted text gives an empty problem and `newer` false.
ISaveStore::Verdict GameData::Check(const std::string& text) {
    std::string problem;
    bool newer = false;
    FromJson(text, problem, &newer);
    return ISaveStore::Verdict(problem, newer);
}

}  // namespace game
