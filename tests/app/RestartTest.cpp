// Restarts of the village scene as the programs start it: every restart leaves the
// world holding what the first start held, plus the objects kept through loads,
// once each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneRegistryLink.h"
#include "game/core/Singleton.h"
#include "game/core/TestSupport.h"
#include "game/flow/GameManager.h"

namespace {

// Each object as "path: Class Class ...", counted, so that a copy too many or a
// moved object shows up by name.
using Tree = std::map<std::string, int>;

std::string Entry(const eng::GameObject& go) {
    std::string entry = go.path() + ":";
    for (const auto& c : go.components()) {
        const eng::Component& component = *c;
        entry += " " + game::detail::SimpleClassName(typeid(component));
    }
    return entry;
}

Tree TreeOf(const eng::World& world) {
    Tree tree;
    world.VisitObjects([&](eng::GameObject& go) {
        ++tree[Entry(go)];
        return true;
    });
    return tree;
}

// What a tree holds beyond another, and what it lacks, one line each.
std::string Difference(const Tree& got, const Tree& expected) {
    std::string out;
    for (const auto& [entry, n] : got)
        if (auto it = expected.find(entry); it == expected.end() || it->second < n)
            out += "extra " + std::to_string(n - (it == expected.end() ? 0 : it->second)) + "x " + entry + "\n";
    for (const auto& [entry, n] : expected)
        if (auto it = got.find(entry); it == got.end() || it->second < n)
            out += "missing " + std::to_string(n - (it == got.end() ? 0 : it->second)) + "x " + entry + "\n";
    return out;
}

// Every reference a registered field holds, keyed "path Class.field" and listing
// the paths it names; a kept object is named as `keptNames` has it (its path at
// the fresh start, before a load moved it to the top). A target that is on its
// way out, or that belongs to a scene other than the loaded one without being
// kept through loads, is listed in `stale`.
using Links = std::map<std::string, std::vector<std::string>>;
using Names = std::map<uint64_t, std::string>;

Names NamesOf(const eng::World& world) {
    Names names;
    world.VisitObjects([&](eng::GameObject& go) {
        names[go.InstanceId()] = go.path();
        return true;
    });
    return names;
}

Links LinksOf(const eng::World& world, const Names& keptNames, std::string& stale) {
    const eng::ComponentRegistry& registry = eng::SceneRegistryLink::Of(world);
    Links links;
    world.VisitObjects([&](eng::GameObject& go) {
        for (const auto& c : go.components()) {
            const eng::ClassInfo* info = registry.ClassOf(*c);
            if (!info) continue;
            for (const eng::FieldInfo& field : info->fields) {
                const std::string key = go.path() + " " + info->name + "." + field.name;
                std::vector<std::string>& named = links[key];
                eng::FieldContext context;
                context.registry = &registry;
                context.writeObject = [&](const eng::GameObject& target) {
                    auto kept = keptNames.find(target.InstanceId());
                    named.push_back(target.scene() == eng::kSurvivorScene && kept != keptNames.end() ? kept->second
                                                                                                     : target.path());
                    if (target.isDestroyed() ||
                        (target.scene() != eng::kSurvivorScene && target.scene() != world.activeScene()))
                        stale += key + " -> " + target.path() + "\n";
                    return eng::Json(target.path());
                };
                field.read(info->castConst(c.get()), context);
                if (named.empty()) links.erase(key);
            }
        }
        return true;
    });
    for (auto& [key, named] : links)
        std::sort(named.begin(), named.end());
    return links;
}

std::string LinkDifference(const Links& got, const Links& expected) {
    std::string out;
    for (const auto& [key, named] : expected) {
        auto it = got.find(key);
        if (it == got.end())
            out += "lost " + key + "\n";
        else if (it->second != named)
            out += "changed " + key + "\n";
    }
    for (const auto& [key, named] : got)
        if (!expected.count(key)) out += "new " + key + "\n";
    return out;
}

}  // namespace

// A restart reloads the scene under the objects kept through loads (the
// singletons, the camera's markers, the pooled copies). Whatever pointed across
// that line must point at the live counterpart afterwards: the kept camera at the
// fresh scene's banner, the fresh player at the kept screens' counters. Every
// object's references after a restart are those of a fresh start.
TEST(Restart, EveryReferenceAfterARestartNamesWhatAFreshStartNames) {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;
    stackstead::GameOptions options;
    options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    };
    frames(3);
    std::string stale;
    const Names names = NamesOf(app.world());
    const Links fresh = LinksOf(app.world(), names, stale);
    ASSERT_EQ(stale, "");
    ASSERT_TRUE(fresh.count("Main Camera CameraFollow.goEnemyComingUI"));
    ASSERT_TRUE(fresh.count("Player Stack.coinUI"));
    for (int restart = 1; restart <= 2; ++restart) {
        game::GameManager::GetInstance()->RestartLevel();
        frames(3);
        const Links now = LinksOf(app.world(), names, stale);
        EXPECT_EQ(stale, "") << "after restart " << restart;
        EXPECT_EQ(LinkDifference(now, fresh), "") << "after restart " << restart;
    }
}

TEST(Restart, FiveRestartsLeaveTheFirstStartsObjectsAndTheSurvivorsOnce) {
    testing_support::TempDir data;
    stackstead::GameApp app;
    eng::ScopedLogCapture log;
    stackstead::GameOptions options;
    options.assets = std::string(STACKSTEAD_SOURCE_DIR) + "/assets";
    options.dataDir = data.path();
    std::string error;
    ASSERT_TRUE(app.Start(options, error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            app.Frame(1.0f / 60);
    };
    frames(3);
    const Tree first = TreeOf(app.world());
    ASSERT_EQ(first.count("Defence/Wave Camera: Camera"), 1u);
    ASSERT_EQ(first.count("Intro Camera Start:"), 1u);

    // The singletons' objects stay the first ones, and their fresh copies go; so do
    // the copies of the follow camera's tour markers and wave post, whose first
    // ones the camera keeps (the post at the top, where the load rescued it).
    Tree expected = first;
    expected.erase("Defence/Wave Camera: Camera");
    ++expected["Wave Camera: Camera"];

    auto* manager = game::GameManager::GetInstance();
    for (int restart = 1; restart <= 5; ++restart) {
        manager->RestartLevel();
        frames(3);
        EXPECT_EQ(Difference(TreeOf(app.world()), expected), "") << "after restart " << restart;
    }
    EXPECT_EQ(game::GameManager::GetInstance(), manager);
    EXPECT_EQ(log.sink.Count("Restarting"), 5);
}
