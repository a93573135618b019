// The character's right hand and its tools move on separate pivots (the arm at
// the shoulder, the tool at its own point on the body), so only their keys keep
// the hand on the handle. Checked on the shipped scene through a whole swing.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/PoseDriver.h"
#include "engine/core/Math.h"
#include "game/core/TestSupport.h"

namespace {

using nlohmann::json;

const json* Child(const json& o, const std::string& name) {
    if (!o.contains("children")) return nullptr;
    for (const json& c : o["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

eng::Vec3 ReadVec(const json& o, const char* key) {
    if (!o.contains(key)) return {};
    const json& v = o[key];
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The keys of `state` on a pose driver, from its own keys or one of its tracks.
std::vector<eng::PoseKey> KeysOf(const json& object, const std::string& state) {
    std::vector<eng::PoseKey> keys;
    for (const json& c : object["components"]) {
        if (c.value("class", "") != "PoseDriver") continue;
        const json* list = c.value("state", "") == state ? &c["keys"] : nullptr;
        if (c.contains("tracks"))
            for (const json& t : c["tracks"])
                if (t.value("state", "") == state) list = &t["keys"];
        if (list)
            for (const json& k : *list)
                keys.push_back({k.value("time", 0.0f), ReadVec(k, "position"), ReadVec(k, "euler")});
    }
    return keys;
}

float DistanceToSegment(eng::Vec3 p, eng::Vec3 a, eng::Vec3 b) {
    const eng::Vec3 ab = b - a;
    const float t = eng::Clamp01(eng::Vec3::Dot(p - a, ab) / eng::Vec3::Dot(ab, ab));
    return (p - (a + ab * t)).Length();
}

}  // namespace

TEST(HeldTool, TheRightHandStaysOnTheHandleThroughTheChop) {
    const std::string assets = STACKSTEAD_SOURCE_DIR "/assets";
    const json scene = json::parse(testing_support::ReadText(assets + "/scenes/Main.json"));
    const json limb = json::parse(testing_support::ReadText(assets + "/models/Limb.json"));
    eng::Vec3 hand;  // the limb's end, in the arm's own space
    for (const json& part : limb["parts"])
        if (part.value("name", "") == "End") hand = ReadVec(part, "position");
    ASSERT_LT(hand.y, 0);

    const json* player = nullptr;
    for (const json& o : scene["objects"])
        if (o.value("name", "") == "Player") player = &o;
    ASSERT_NE(player, nullptr);
    const json* mesh = Child(*player, "Mesh");
    ASSERT_NE(mesh, nullptr);
    const json* shoulder = Child(*mesh, "Shoulder R");
    ASSERT_NE(shoulder, nullptr);
    const std::vector<eng::PoseKey> armKeys = KeysOf(*shoulder, "Chop");
    ASSERT_FALSE(armKeys.empty());

    for (const char* toolName : {"Axe", "Pickaxe"}) {
        SCOPED_TRACE(toolName);
        const json* tool = Child(*mesh, toolName);
        ASSERT_NE(tool, nullptr);
        const std::vector<eng::PoseKey> toolKeys = KeysOf(*tool, "Chop");
        ASSERT_FALSE(toolKeys.empty());
        float farthest = 0, worstAt = 0;
        for (int i = 0; i <= 40; ++i) {
            const float f = i / 40.0f;
            const eng::PoseKey a = eng::PoseDriver::Sample(armKeys, f);
            const eng::PoseKey t = eng::PoseDriver::Sample(toolKeys, f);
            const eng::Vec3 handAt =
                ReadVec(*shoulder, "position") + a.position +
                eng::Quat::Euler(ReadVec(*shoulder, "rotation")) * eng::Quat::Euler(a.euler) * hand;
            const eng::Quat turn = eng::Quat::Euler(ReadVec(*tool, "rotation")) * eng::Quat::Euler(t.euler);
            const eng::Vec3 butt = ReadVec(*tool, "position") + t.position;
            // The handle runs along the tool's forward axis; the hand holds its first 0.7.
            const float d = DistanceToSegment(handAt, butt, butt + turn * eng::Vec3{0, 0, 0.7f});
            if (d > farthest) {
                farthest = d;
                worstAt = f;
            }
        }
        EXPECT_LT(farthest, 0.12f) << "the hand leaves the handle at " << worstAt << " of the swing";
    }
}
