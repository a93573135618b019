// Every name a scene gives and the code looks up by string is checked when the
// file loads: a wrong one fails the load naming the file, the object, the
// component and the field, rather than making its step do nothing at run time.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/core/Transform.h"
#include "engine/scene/Template.h"
#include "game/core/SceneNames.h"

namespace {

// An animator on `object` with the given parameters ("Name:Type") and states.
std::string AnimatorJson(const std::string& params, const std::string& states, const std::string& extra = "") {
    // The three arguments are pasted in as raw JSON. Several parameters are joined by the caller
    // with ", ", and an empty string leaves an empty array. `extra` lands after the closing
    // bracket of the states but still inside the layer object, so it has to bring its own leading
    // comma, as the transitions case does.
    return R"({"class": "Animator", "controller": {"name": "C", "parameters": [)" + params +
           R"(], "layers": [{"name": "Base", "states": [)" + states + "]" + extra + "}]}}";
}

// Param("Run", "Bool") gives {"name": "Run", "type": "Bool"}.
std::string Param(const std::string& name, const std::string& type) {
    // The name is not escaped: a quote in it would break the scene's JSON, and the case would then
    // fail for another reason than the one it names.
    return R"({"name": ")" + name + R"(", "type": ")" + type + R"("})";
}

// A state without a clip, enough for the checks on states and transitions; the animation event
// case needs a clip and writes its state out by hand.
std::string State(const std::string& name) { return R"({"name": ")" + name + R"("})"; }

}  // namespace

// Loads one faulty scene text per case through LoadText and looks for the expected words in the
// error it leaves. The beginning of the message is the same for all cases, so it is checked once
// in the loop instead of being repeated in the table.
TEST(SceneNames, AFileNamingWhatDoesNotExistFailsToLoadAndSaysWhere) {
    const std::string chopper = Param("Chopping", "Bool");
    // Neighbouring cases differ by little, so that each reaches its own check. The first tower
    // lacks the Int parameter "Status"; the second has it and so gets as far as the missing range.
    // The chest has a parameter of the right name but the wrong type, and the message must say
    // what it is. For the pool listed twice, the error points at the second entry, [1], not the
    // first.
    const struct Case {
        const char* what;
        std::string text;
        // May occur anywhere in the error: some cases begin at the object, others at the
        // component. The tag case stops in the middle of the list of known tags, so a tag added
        // after Player does not break it.
        std::string message;
    } cases[] = {
        {"a misspelt tag", R"({"objects": [{"name": "Hero", "tag": "Playr"}]})",
         "test.json: line 1: object \"Hero\": field \"tag\": unknown tag \"Playr\" (known: Untagged, Player,"},
        {"an animation event no component of the object has",
         R"({"objects": [{"name": "Mesh", "components": [)" +
             AnimatorJson(chopper, R"({"name": "Chop", "clip": {"name": "Swing", "events": [
                 {"normalizedTime": 0.5, "functionName": "EnableAtack"}]}})") +
             R"(, {"class": "Checker"}]}]})",
         "object \"Mesh\": component Animator, field \"controller\": state \"Chop\", clip \"Swing\", event "
         "\"EnableAtack\": no component of \"Mesh\" has a bindable method \"EnableAtack\""},
        {"a transition to a state the controller lacks",
         R"({"objects": [{"name": "Mesh", "components": [)" +
             AnimatorJson("", State("Idle"), R"(, "transitions": [{"from": "Idle", "to": "Runing"}])") + "]}]}",
         "component Animator, field \"controller\": controller \"C\" layer 'Base' transition 'Idle' -> 'Runing': no "
         "state 'Runing'"},
        {"a player whose mesh's animator has no run speed",
         R"({"objects": [{"name": "Player", "tag": "Player", "components": [{"class": "PlayerMovement"}],
              "children": [{"name": "Mesh", "components": [)" +
             AnimatorJson(Param("Run", "Bool"), State("Idle")) + "]}]}]}",
         "object \"Player\": component PlayerMovement, field \"animator\": no float parameter \"RunSpeed\" in "
         "controller \"C\""},
        {"a chest trigger authored as a bool",
         R"({"objects": [{"name": "Chest", "components": [)" + AnimatorJson(Param("OpenChest", "Bool"), State("Shut")) +
             R"(, {"class": "Chest"}]}]})",
         "object \"Chest\": component Chest, field \"animator\": no trigger parameter \"OpenChest\" in controller "
         "\"C\" (it is a bool)"},
        {"a tower animator without its status",
         R"({"objects": [{"name": "T", "components": [)" + AnimatorJson("", State("Idle")) +
             R"(, {"class": "Tower", "animator": {"path": "T", "component": "Animator"}}]}]})",
         "object \"T\": component Tower, field \"animator\": no int parameter \"Status\" in controller \"C\""},
        {"a tower without a range",
         R"({"objects": [{"name": "T", "components": [)" + AnimatorJson(Param("Status", "Int"), State("Idle")) +
             R"(, {"class": "Tower", "animator": {"path": "T", "component": "Animator"}}]}]})",
         "object \"T\": component Tower, field \"range\": a tower needs a range above 0"},
        {"an enemy whose model cannot start its run",
         R"({"objects": [{"name": "Model", "components": [)" +
             AnimatorJson(Param("Cudgel Attack", "Bool") + ", " + Param("Sword Attack", "Bool"), State("Walk")) +
             R"(], "children": [{"name": "Hit", "components": [{"class": "Sword"}]}]}]})",
         "object \"Model/Hit\": component Sword, field \"runTrigger\": no trigger parameter \"Sword Run\" in "
         "controller \"C\""},
        {"a kind of enemy naming an attack its model lacks",
         R"({"objects": [{"name": "Model", "components": [)" +
             AnimatorJson(Param("Cudgel Attack", "Bool") + ", " + Param("Spear Run", "Trigger"), State("Walk")) +
             R"(], "children": [{"name": "Hit", "components": [{"class": "PathFollow", "runTrigger": "Spear Run",
              "attackFlag": "Spear Attack"}]}]}]})",
         "object \"Model/Hit\": component PathFollow, field \"attackFlag\": no bool parameter \"Spear Attack\" in "
         "controller \"C\""},
        {"a builder whose scaffold has no building state",
         R"({"objects": [{"name": "Scaffold", "components": [)" + AnimatorJson("", State("Idle")) +
             R"(]}, {"name": "Zone", "components": [{"class": "Builder",
              "animator": {"path": "Scaffold", "component": "Animator"}}]}]})",
         "object \"Zone\": component Builder, field \"animator\": no state \"Tower Building\" in layer 0 of "
         "controller \"C\""},
        {"a pose driver following a state of no layer",
         R"({"objects": [{"name": "Rig", "components": [)" + AnimatorJson("", State("Idle")) +
             R"(], "children": [{"name": "Arm", "components": [{"class": "PoseDriver", "state": "Wave"}]}]}]})",
         "object \"Rig/Arm\": component PoseDriver, field \"state\": no state \"Wave\" in layer 0 of controller "
         "\"C\""},
        {"a dissolve with no height to start from",
         R"({"objects": [{"name": "Body", "components": [{"class": "CutoffEffect",
              "killMaterial": {"name": "Kill", "floats": {"_Cutoff": 3}}}]}]})",
         "object \"Body\": component CutoffEffect, field \"killMaterial\": no float \"_Cutoff_Height\" to dissolve "
         "from"},
        {"a pool number nobody asks for",
         R"({"objects": [{"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [
              {"index": 4, "objectTemplate": "CoinIcon", "size": 2}]}]}]})",
         "component ObjectPooler, field \"pools\": [0].index: 4 is no pool the game asks for"},
        {"a pool listed twice",
         R"({"objects": [{"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [
              {"index": 2, "objectTemplate": "CoinIcon", "size": 2},
              {"index": 2, "objectTemplate": "GemIcon", "size": 2}]}]}]})",
         "component ObjectPooler, field \"pools\": [1].index: pool 2 is listed twice"},
        {"coin icons in the arrows' pool",
         R"({"objects": [{"name": "Pool", "components": [{"class": "ObjectPooler", "pools": [
              {"index": 0, "objectTemplate": "CoinIcon", "size": 2}]}]}]})",
         "component ObjectPooler, field \"pools\": [0].objectTemplate: the arrow pool's template \"CoinIcon\" has no "
         "Ammo on its root"},
        {"a joystick whose handle is neither set nor named",
         R"({"objects": [{"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
              {"name": "Floating Joystick", "components": [{"class": "RectTransform"}, {"class": "Joystick"}],
               "children": [{"name": "Joystick Background", "components": [{"class": "RectTransform"}]},
                            {"name": "Handle", "components": [{"class": "RectTransform"}]}]}]}]})",
         "object \"Canvas/Floating Joystick\": component Joystick, field \"handle\": unset, and no object is named "
         "\"Joystick Handle\" to take it from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world, data folder and error string per case, so that nothing left by one case can
        // satisfy the checks of the next.
        testing_support::SceneFixture f;
        EXPECT_FALSE(f.LoadText(c.text));
        EXPECT_NE(f.error.find(c.message), std::string::npos) << f.error;
        // rfind from position 0 can match only at the very start, which makes this a starts-with
        // test; "test.json" is the default file name of LoadText.
        EXPECT_EQ(f.error.rfind("test.json: ", 0), 0u) << f.error;
        // The faulty object may follow a good one, as Zone follows Scaffold in the builder case,
        // and the good one must not stay in the world either.
        EXPECT_TRUE(f.world.roots().empty()) << "nothing of a failed load is left";
    }
}

namespace {
// Adds the tags of this object and of all objects below it, parent before children. The set drops
// repeats and is not cleared here, so several calls with the same `out` gather the tags of many
// trees.
void CollectTags(const eng::GameObject& go, std::set<std::string>& out) {
    out.insert(go.tag);
    for (const eng::Transform* child : go.transform.children())
        CollectTags(child->gameObject(), out);
}
}  // namespace

// The shipped scene and every template pass the checks above, and between them
// they carry every tag the code looks for.
TEST(SceneNames, TheShippedSceneAndEveryTemplateResolveEveryName) {
    testing_support::SceneFixture f;
    // Shared by the calls below; the fixture's own `error` is filled by LoadText, which this test
    // does not use.
    std::string error;
    // The path is relative to the assets folder the fixture gave its loader. These are assertions
    // because the walk below needs a world that was built.
    ASSERT_TRUE(f.loader.RegisterScene(f.world, "scenes/Main.json", error)) << error;
    ASSERT_TRUE(f.world.LoadScene("Main", &error)) << error;
    std::set<std::string> tags;
    for (const eng::Transform* root : f.world.roots())
        CollectTags(root->gameObject(), tags);

    // Reads the folder instead of a list of names, so a template added later is tested without a
    // change here.
    const std::filesystem::path folder = STACKSTEAD_SOURCE_DIR "/assets/templates";
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        // Templates are asked for by file name without the extension: Name.json becomes "Name".
        const std::string name = entry.path().stem().string();
        eng::TemplateRef t = f.loader.GetTemplate(name, error);
        // Stops at the first template that does not resolve, as the next line needs its root.
        ASSERT_TRUE(t) << name << ": " << error;
        // Adds to the set already filled from the scene, so a tag carried by a template alone
        // counts as well.
        CollectTags(*t->root(), tags);
        ++templates;
    }
    // Keeps the loop from passing because it found next to nothing. The bound is strict: 20
    // templates fail, 21 pass.
    EXPECT_GT(templates, 20);
    // Goes through the code's own list, so a tag added there but carried by no object fails here.
    // The opposite mistake, an object with a tag the code does not know, already fails the load.
    for (const std::string& tag : game::tags::All())
        EXPECT_TRUE(tags.count(tag)) << "no object carries the tag \"" << tag << "\"";
}
