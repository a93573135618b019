// Restarts of the village scene as the programs start it: every restart leaves the
// world holding what the first start held, plus the objects kept through loads,
// once each.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>

#include "app/common/GameApp.h"
#include "engine/core/Log.h"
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

}  // namespace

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

    // The follow camera keeps its tour markers and the wave camera's post; the
    // reloaded scene brings its own copies of them besides. The singletons' objects
    // stay the first ones, and their fresh copies go.
    Tree expected = first;
    ++expected["Intro Camera Start:"];
    ++expected["Intro Camera Middle:"];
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
