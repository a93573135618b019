/*
 * Drives scene loading end to end: JSON goes through the loader into a world of objects and
 * components, and the tests then inspect the live objects, write them back to JSON, or check the
 * error text of a refused load. The tests use a SceneFixture, which brings together the loader,
 * the world and the registry that reads and writes component fields by name. A scene file is
 * registered first and then loaded by name, while inline text goes through LoadText in one call.
 * Refused scenes are listed in tables of input and expected message, so a change of wording in the
 * loader has to be made here too.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"

using namespace eng;
using namespace scenetest;

// Checks the same scene three ways: as live objects, as JSON written from the world, and as a
// second world loaded from that JSON. A value that loads correctly but is written wrongly passes
// the first part and fails in the later ones.
TEST(SceneFile, LoadsEveryKindOfValueAndWritesItBack) {
    SceneFixture f;
    std::string error, name;
    // Registering comes before loading because LoadScene takes the scene's name, not its path; the
    // name comes back through the last argument.
    ASSERT_TRUE(f.loader.RegisterScene(f.world, "scenes/RoundTrip.json", error, &name)) << error;
    EXPECT_EQ(name, "RoundTrip");
    ASSERT_TRUE(f.world.LoadScene("RoundTrip", &error)) << error;

    GameObject* village = f.At("Village");
    // Lookups that are dereferenced further down are asserted, so a missing object ends the test
    // with a message and not with a null access.
    ASSERT_NE(village, nullptr);
    auto* shop = village->GetComponent<Shop>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->currency, Resource::Stone);
    ASSERT_EQ(shop->prices.size(), 3u);
    // Prices are a list of pairs checked by position, so the order of the entries counts as well
    // as their amounts.
    EXPECT_EQ(shop->prices[0], std::make_pair(Resource::Stone, 5));
    EXPECT_EQ(shop->prices[2], std::make_pair(Resource::Gold, 9));
    ASSERT_EQ(shop->waves.size(), 2u);
    EXPECT_EQ(shop->waves[0].drop, Resource::Gold);
    EXPECT_EQ(shop->waves[1].enemy, "Troll");
    GameObject* gate = f.At("Village/Gate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->layer, 9);
    EXPECT_TRUE(gate->isStatic);
    // The component is found although it is disabled; being disabled does not hide it from
    // GetComponent.
    EXPECT_FALSE(gate->GetComponent<Wall>()->enabled());
    GameObject* sign = f.At("Village/Sign");
    auto* link = sign->GetComponent<Link>();
    EXPECT_FALSE(sign->activeSelf());
    // References are compared by pointer: the path in the file must have become a link to the very
    // object in this world, not to one that merely looks the same.
    EXPECT_EQ(link->target.get(), gate);
    EXPECT_EQ(link->shop.get(), shop);
    ASSERT_EQ(link->stops.size(), 3u);
    // An empty entry in a list of references keeps its slot. The list still has three stops, with
    // the middle one pointing at nothing.
    EXPECT_FALSE(link->stops[1]);
    ASSERT_TRUE(link->spawn);
    EXPECT_EQ(link->spawn.name(), "Arrow");
    ASSERT_EQ(link->onClick.bindings.size(), 3u);
    EXPECT_EQ(link->onClick.bindings[1].argument.kind, BindingArgument::Kind::Enum);
    EXPECT_EQ(link->onClick.bindings[1].argument.i, 2);

    // The file is read again as plain JSON to serve as the expected side. The comparison is for a
    // subset, not for equality, so the writer may also put out fields that the file leaves to
    // their defaults.
    Json file;
    ASSERT_TRUE(f.loader.ReadJson("scenes/RoundTrip.json", file, error)) << error;
    Json written = f.loader.WriteScene(f.world);
    ExpectSubset(file["objects"], written["objects"], "objects");

    // The written form loads back to the same values.
    SceneFixture again;
    // Going through dump() sends the written scene back through the text parser, and a new fixture
    // keeps objects of the first world from standing in for ones that failed to load.
    ASSERT_TRUE(again.LoadText(written.dump(), error)) << error;
    ExpectSubset(written, again.loader.WriteScene(again.world), "reloaded");
}

TEST(SceneFile, LeftOutFieldsKeepTheirDefaults) {
    SceneFixture f;
    std::string error;
    // One field, `level`, is given, so the load has to touch the component without resetting or
    // requiring the others. The scale at the end makes the same point for the object's transform.
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "S", "components": [{"class": "Shop", "level": 9}]}]})", error))
        << error;
    auto* shop = f.At("S")->GetComponent<Shop>();
    EXPECT_EQ(shop->level, 9);
    EXPECT_EQ(shop->title, "Shop");
    EXPECT_FLOAT_EQ(shop->price, 2.5f);
    EXPECT_EQ(shop->size, Vec2(1, 1));
    EXPECT_EQ(f.At("S")->transform.localScale(), Vec3(1, 1, 1));
}

// Other ways to write a value, and what reading it back gives.
TEST(SceneFile, AcceptsTheOtherValueForms) {
    // `value` is the JSON given to the field and `readBack` what the registry should return for it
    // afterwards; both are parsed before use.
    struct Case {
        const char* field;
        const char* value;
        const char* readBack;
    };
    // Three numbers for `facing` are Euler angles in degrees and four are a quaternion in x, y, z,
    // w order. A turn of 90 about y gives sin 45° = cos 45° = 0.7071068, and [0, 0, 0, 2] has
    // length 2, so it is scaled to [0, 0, 0, 1]. In the hex colour the alpha 80 is 128 / 255 =
    // 0.5019608, and a colour of three numbers gets alpha 1. A whole number may be written as 3.0,
    // and a wave takes defaults for the members it leaves out.
    const Case cases[] = {
        {"facing", R"({"euler": [0, 90, 0]})", "[0, 0.7071068, 0, 0.7071068]"},
        {"facing", "[0, 90, 0]", "[0, 0.7071068, 0, 0.7071068]"},
        {"facing", "[0, 0, 0, 2]", "[0, 0, 0, 1]"},
        {"tint", R"("#FF000080")", "[1, 0, 0, 0.5019608]"},
        {"tint", "[0, 1, 0]", "[0, 1, 0, 1]"},
        {"offset", R"({"y": 2})", "[0, 2, 0]"},
        {"level", "3.0", "3"},
        {"price", "4", "4"},
        {"price", "0.1", "0.1"},
        {"prices", R"([["Gold", 1], ["Wood", 2]])", R"({"Gold": 1, "Wood": 2})"},
        {"prices", "{}", "{}"},
        {"waves", R"([{"enemy": "Imp"}])", R"([{"enemy": "Imp", "count": 1, "delay": 0, "drop": "Wood"}])"},
    };
    // No scene is loaded here: the component is made in code and its fields are set through the
    // registry, which shows the value forms apart from the rest of the file format.
    SceneFixture f;
    GameObject* go = f.world.CreateObject("S");
    auto* shop = go->AddComponent<Shop>();
    // All cases write to the same component, so the order of the table matters: the check after
    // the loop needs 0.1 to be the last price written. Widened to double, a float 0.1 would
    // otherwise print as 0.10000000149011612.
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(f.registry.WriteField(*shop, c.field, Json::parse(c.value), error)) << c.value << ": " << error;
        ExpectSubset(Json::parse(c.readBack), f.registry.ReadField(*shop, c.field),
                     std::string(c.field) + " " + c.value);
    }
    // Floats are written in their shortest form.
    EXPECT_EQ(f.registry.ReadField(*shop, "price").dump(), "0.1");
}

// Works on a scene that is already loaded, where paths are looked up in the live world. The steps
// build on each other: `target` is moved and `onClick` emptied early on, and later checks see the
// component in that state.
TEST(SceneFile, LiveFieldsReadAndWriteByName) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.loader.RegisterScene(f.world, "scenes/RoundTrip.json", error)) << error;
    ASSERT_TRUE(f.world.LoadScene("RoundTrip", &error)) << error;
    GameObject* sign = f.At("Village/Sign");
    Component* link = f.registry.GetComponent(*sign, "Link");
    ASSERT_NE(link, nullptr);
    // A reference to an object reads as its bare path. One to a component, such as `shop` below,
    // reads as an object with path and component class.
    EXPECT_EQ(f.registry.ReadField(*link, "target"), Json("Village/Gate"));
    ASSERT_TRUE(f.registry.WriteField(*link, "target", "Village", error)) << error;
    EXPECT_EQ(static_cast<Link*>(link)->target.get(), f.At("Village"));
    // What a read gives, a write takes.
    Json shopRef = f.registry.ReadField(*link, "shop");
    EXPECT_EQ(shopRef, Json::parse(R"({"path": "Village", "component": "Shop"})"));
    ASSERT_TRUE(f.registry.WriteField(*link, "shop", shopRef, error)) << error;
    // Null is a valid value for a list of bindings and leaves it empty.
    ASSERT_TRUE(f.registry.WriteField(*link, "onClick", nullptr, error)) << error;
    EXPECT_TRUE(static_cast<Link*>(link)->onClick.bindings.empty());

    // A failed write names the field and changes nothing.
    Component* shop = f.registry.GetComponent(*f.At("Village"), "Shop");
    Json before = f.registry.ReadField(*shop, "waves");
    // The first wave is valid and the second is not. A write that stored entries as it went would
    // leave a changed list behind, so the comparison with `before` shows that the value is stored
    // only once all of it has been read.
    EXPECT_FALSE(f.registry.WriteField(*shop, "waves", Json::parse(R"([{"count": 2}, {"count": "x"}])"), error));
    // The registry's message starts at the field, with the index and member inside it. File,
    // object and component are absent, unlike in the messages for scene files.
    EXPECT_EQ(error, "waves[1].count: expected a whole number, got a string");
    EXPECT_EQ(f.registry.ReadField(*shop, "waves"), before);
    EXPECT_FALSE(f.registry.WriteField(*link, "target", "Nowhere", error));
    EXPECT_EQ(error, "target: no object at \"Nowhere\"");
    // An unknown field is reported with the class name, since there is no such field for the
    // message to start with.
    EXPECT_FALSE(f.registry.WriteField(*link, "speed", 1, error));
    EXPECT_EQ(error, "Link has no field \"speed\"");

    // Searches by class name, a registered base finding its subclasses, inactive ones on request.
    EXPECT_EQ(f.registry.FindComponents(f.world, "Damageable", true).size(), 1u);
    // The scene's one Link sits on the inactive Sign, so the plain search finds none and the
    // search with `true` finds it.
    EXPECT_EQ(f.registry.FindComponents(f.world, "Link").size(), 0u);
    EXPECT_EQ(f.registry.FindComponents(f.world, "Link", true).size(), 1u);
    // Asking for the base class returns the Wall itself. The field and method calls that follow go
    // by the object's real class, which is why `height` can be read through it.
    Component* wall = f.registry.GetComponent(*f.At("Village/Gate"), "Damageable");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(f.registry.ReadField(*wall, "height"), Json(3.5));
    // Null stands for no argument in a call by name. The effect is checked on the C++ object, not
    // through the registry.
    ASSERT_TRUE(f.registry.CallMethod(*wall, "Hit", nullptr, error)) << error;
    EXPECT_EQ(static_cast<Wall*>(wall)->health, 6);
    // A property goes through its setter.
    ASSERT_TRUE(f.registry.WriteField(*wall, "thickness", -2, error)) << error;
    // The setter turns -2 into 0, so reading back 0 shows that the write did not go straight to
    // the stored value.
    EXPECT_EQ(f.registry.ReadField(*wall, "thickness"), Json(0.0));
}

// Covers one fault per case, from syntax to references and templates, and checks after each that
// the scene loaded before is untouched.
TEST(SceneFile, BadFilesNameTheFileObjectAndField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Objects are named by their path of names, as in "V/S". A nameless template root appears as
    // GameObject and a nameless child by its index, as in "GameObject/children[0]". Loop1 and
    // Loop2 are not defined in the text, so that case follows a cycle through template files,
    // while the ones before it stay inside the scene. Of the three Add bindings, [2] is refused
    // because it repeats [0] down to the argument 1; [1] passes because its argument is 2.
    const Case cases[] = {
        {"{\n \"objects\": [\n  {\"name\": \"A\",}\n ]\n}", "bad.json: line 3: invalid JSON"},
        {R"({"objects": [], "extra": 1})", "bad.json: unknown field \"extra\""},
        {R"({"objects": [{"name": "S", "name": "T"}]})",
         "bad.json: line 1: the key \"name\" appears twice in one object"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "prices": [["Wood", 1], ["Wood", 2]]}]}]})",
         "bad.json: object \"S\": component Shop, field \"prices\"[1]: the key \"Wood\" appears twice"},
        {R"({"objects": [{"name": "V", "children": [{"name": "S", "components": [{"class": "Shopp"}]}]}]})",
         "bad.json: object \"V/S\": components[0]: unknown component class \"Shopp\""},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "prise": 1}]}]})",
         "bad.json: object \"S\": component Shop: unknown field \"prise\""},
        {R"({"objects": [{"name": "S", "colour": 1}]})", "bad.json: object \"S\": unknown field \"colour\""},
        {R"({"objects": [{"name": "V", "children": [{"name": "A/B"}]}]})",
         "bad.json: object \"V/A/B\": field \"name\": a name cannot contain '/'"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "currency": "Silver"}]}]})",
         "bad.json: object \"S\": component Shop, field \"currency\": unknown Resource value \"Silver\" (expected one "
         "of: Wood, Stone, Gold)"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "level": "high"}]}]})",
         "bad.json: object \"S\": component Shop, field \"level\": expected a whole number, got a string"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "waves": [{}, {"count": true}]}]}]})",
         "bad.json: object \"S\": component Shop, field \"waves\"[1].count: expected a whole number, got a boolean"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "prices": {"Wood": 1, "Gold": "x"}}]}]})",
         "bad.json: object \"S\": component Shop, field \"prices\"[\"Gold\"]: expected a whole number, got a string"},
        {R"({"objects": [{"name": "S", "components": [{"class": "Shop", "offset": [1, 2]}]}]})",
         "bad.json: object \"S\": component Shop, field \"offset\": expected a 3-vector [x, y, z], got a list of 2"},
        {R"({"objects": [{"name": "S", "position": "here"}]})",
         "bad.json: object \"S\": field \"position\": expected a 3-vector [x, y, z], got a string"},
        {R"({"layers": {"Walls": 8}, "objects": []})",
         "bad.json: field \"layers\": layer \"Walls\" cannot be 8 (that is \"ArrowPhysics\")"},
        {R"({"objects": [{"name": "S", "layer": "Sky"}]})",
         "bad.json: object \"S\": field \"layer\": unknown layer \"Sky\""},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "target": "V/Nowhere"}]}]})",
         "bad.json: object \"L\": component Link, field \"target\": no object at \"V/Nowhere\" in this file"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "target": {"id": "ghost"}}]}]})",
         "bad.json: object \"L\": component Link, field \"target\": no object with id \"ghost\" in this file"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "shop": "L"}]}]})",
         "bad.json: object \"L\": component Link, field \"shop\": \"L\" has no component of the field's type"},
        {R"({"objects": [{"name": "A", "id": "x"}, {"name": "B", "id": "x"}]})",
         "bad.json: object \"B\": field \"id\": the id \"x\" is used twice"},
        {R"({"objects": [{"name": "A"}, {"name": "A"}, {"name": "L", "components": [{"class": "Link", "target": "A"}]}]})",
         "bad.json: object \"L\": component Link, field \"target\": the path \"A\" names more than one object"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Receiver"}, {"class": "Link", "onClick":
            [{"target": "L", "component": "Receiver", "method": "Explode"}]}]}]})",
         "bad.json: object \"L\": component Link, field \"onClick\"[0].method: Receiver has no bindable method "
         "\"Explode\""},
        {R"({"objects": [{"name": "L", "components": [{"class": "Receiver"}, {"class": "Link", "onClick":
            [{"target": "L", "component": "Receiver", "method": "Add", "argument": "two"}]}]}]})",
         "bad.json: object \"L\": component Link, field \"onClick\"[0].argument: Add: expected a whole number, got a "
         "string"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Receiver"}, {"class": "Link", "onClick":
            [{"target": "L", "component": "Receiver", "method": "Pick", "argument": "Iron"}]}]}]})",
         "bad.json: object \"L\": component Link, field \"onClick\"[0].argument: Pick: unknown Resource value "
         "\"Iron\""},
        {R"({"objects": [{"name": "L", "components": [{"class": "Receiver"}, {"class": "Link", "onClick":
            [{"target": "L", "component": "Receiver", "method": "Add", "argument": 1},
             {"target": "L", "component": "Receiver", "method": "Add", "argument": 2},
             {"target": "L", "component": "Receiver", "method": "Add", "argument": 1}]}]}]})",
         "bad.json: object \"L\": component Link, field \"onClick\"[2]: the same binding as [0]: one event would "
         "call Receiver.Add twice"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "onClick":
            [{"target": "L", "component": "Receiver", "method": "Ping"}]}]}]})",
         "bad.json: object \"L\": component Link, field \"onClick\"[0].target: \"L\" has no Receiver"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "spawn": "Nothing"}]}]})",
         "bad.json: object \"L\": component Link, field \"spawn\": unknown template \"Nothing\" (no "
         "templates/Nothing.json)"},
        {R"({"objects": [{"name": "L", "components": [{"class": "Link", "spawn": "../scenes/RoundTrip"}]}]})",
         "bad.json: object \"L\": component Link, field \"spawn\": \"../scenes/RoundTrip\" is not a valid template "
         "name"},
        {R"({"templates": {"A": {"children": [{"template": "A"}]}}, "objects": [{"template": "A"}]})",
         "bad.json: template \"A\", object \"GameObject/children[0]\": field \"template\": the template contains "
         "itself (A -> A)"},
        {R"({"templates": {"A": {"children": [{"template": "B"}]}, "B": {"name": "B", "children": [{"template": "A"}]}},
            "objects": [{"template": "A"}]})",
         "the template contains itself (A -> B -> A)"},
        {R"({"objects": [{"template": "Loop1"}]})", "the template contains itself (Loop1 -> Loop2 -> Loop1)"},
        {R"({"templates": {"T": {"components": [{"class": "Shop", "level": []}]}}, "objects": [{"template": "T"}]})",
         "bad.json: template \"T\", object \"GameObject\": component Shop, field \"level\": expected a whole number, "
         "got a list"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        SceneFixture f;
        std::string error;
        ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Old"}]})", error)) << error;
        // One step lets the old scene run before the bad one arrives, so the failure is tested
        // against a world in use.
        f.world.Step(0.02f);
        // Without the `true` that later tests pass as fourth argument, field errors carry no line
        // number. Syntax errors and repeated keys give their line even so.
        EXPECT_FALSE(f.LoadText(c.text, error, "bad.json")) << c.text;
        // The message may stand anywhere in the error, which is why some cases list just its end.
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        // Nothing of the failed scene stays; the old one does.
        EXPECT_EQ(f.world.objectCount(), 1u) << c.text;
        // The count alone could be met by an object of the failed scene, so the old one is also
        // looked up by name.
        EXPECT_NE(f.At("Old"), nullptr);
    }
}

TEST(SceneFile, ErrorsGiveTheLineOfTheValueAtFault) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"objects": [
              {"name": "V", "children": [
                {"name": "S",
                 "components": [{"class": "Receiver"},
                   {"class": "Shop",
                    "title": "ok", "level": "high"}]}]}]})",
         "bad.json: line 6: object \"V/S\": component Shop, field \"level\""},
        {R"({"objects": [{"name": "A"},
              {"name": "B",
               "scale": [1, 2]}]})",
         "bad.json: line 3: object \"B\": field \"scale\""},
        {R"({"objects": [{"name": "A"},
              {"name": "B", "components": [
                 {"class": "Nope"}]}]})",
         "bad.json: line 3: object \"B\": components[0]: unknown component class"},
        {R"({"templates": {
              "T": {"children": [
                     {"name": "C", "components": [{"class": "Shop",
                                                   "level": []}]}]}},
            "objects": [{"template": "T"}]})",
         "bad.json: line 5: object \"objects[0]\": field \"template\": bad.json: line 4: template \"T\", object "
         "\"GameObject/C\": component Shop, field \"level\""},
        {R"({"objects": [{"template": "BadField"}]})",
         "templates/BadField.json: line 5: template \"BadField\", object \"BadField/Part\": component Shop, field "
         "\"currency\""},
        {R"({"objects": [{"template": "Arrow", "name": "A",
              "children": [{"name": "Tip", "components": [
                 {"class": "Receiver", "count": "many"}]}]}]})",
         "bad.json: line 3: object \"A/Tip\": component Receiver, field \"count\""},
        {R"({"objects": [{"template": "Arrow", "name": "A",
              "children": [{"name": "Tip",
                            "template": "Arrow"}]}]})",
         "bad.json: line 3: object \"A/Tip\": field \"template\": a child of a copy is changed in place"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture log;
        SceneFixture f;
        std::string error;
        // The fourth argument turns on line numbers for errors in objects and fields.
        EXPECT_FALSE(f.LoadText(c.text, error, "bad.json", true));
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    }
}

// A scene's objects may come from other files, in place: paths still start at the
// scene's roots, either way across the files.
TEST(SceneFile, IncludedFilesStandInPlaceOfTheirEntries) {
    SceneFixture f;
    std::string error;
    // The Gate comes first yet refers to a stall from the file included after it, so references
    // can be resolved only when the objects of all files exist.
    ASSERT_TRUE(f.LoadText(R"({"objects": [
        {"name": "Gate", "components": [{"class": "Link", "shop": {"path": "Yard/Stall", "component": "Shop"}}]},
        {"include": "scenes/parts/Yard.json"},
        {"name": "Last"}]})",
                           error, "test.json", true))
        << error;
    std::vector<std::string> roots;
    for (const Transform* root : f.world.roots())
        roots.push_back(root->gameObject().name);
    // Yard and Sign come from the one include entry and take its place between Gate and Last.
    // Their order among the roots is that of the included file.
    EXPECT_EQ(roots, (std::vector<std::string>{"Gate", "Yard", "Sign", "Last"}));
    Shop* stall = f.At("Yard/Stall")->GetComponent<Shop>();
    EXPECT_EQ(stall->level, 3);
    EXPECT_EQ(f.At("Gate")->GetComponent<Link>()->shop.get(), stall);
    // This link runs the other way, from the included file to an object of the scene that includes
    // it.
    EXPECT_EQ(f.At("Sign")->GetComponent<Link>()->target.get(), f.At("Gate"));
}

TEST(SceneFile, IncludeErrorsNameTheFileAndLineAtFault) {
    struct Case {
        const char* name;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a bad value in the included file",
         R"({"objects": [{"name": "A"}, {"include": "scenes/parts/BadYard.json"}]})",
         "scenes/parts/BadYard.json: line 7: object \"Stall\": component Shop, field \"level\""},
        {"a bad value in the scene after an include",
         "{\"objects\": [{\"include\": \"scenes/parts/Yard.json\"},\n {\"name\": \"B\",\n  \"scale\": [1]}]}",
         "bad.json: line 3: object \"B\": field \"scale\""},
        {"a missing file", "{\"objects\": [\n {\"include\": \"scenes/parts/None.json\"}]}",
         "bad.json: line 2: objects[0]: field \"include\": \"scenes/parts/None.json\" cannot be read"},
        {"a path out of the asset folder", R"({"objects": [{"include": "scenes/../../secret.json"}]})",
         "bad.json: line 1: objects[0]: field \"include\": \"scenes/../../secret.json\" is not a .json file under "
         "the asset folder"},
        {"an entry with more than the include", R"({"objects": [{"include": "scenes/parts/Yard.json", "name": "Y"}]})",
         "bad.json: line 1: objects[0]: field \"include\": an include entry holds only \"include\""},
        {"an include in an included file", R"({"objects": [{"include": "scenes/parts/Nested.json"}]})",
         "scenes/parts/Nested.json: line 4: objects[1]: field \"include\": includes do not nest"},
        {"an included file with more than objects", R"({"objects": [{"include": "scenes/parts/Extra.json"}]})",
         "scenes/parts/Extra.json: an included file is {\"objects\": [...]} and nothing else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedLogCapture log;
        SceneFixture f;
        std::string error;
        EXPECT_FALSE(f.LoadText(c.text, error, "bad.json", true));
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
    }
}

TEST(SceneFile, SyntaxErrorsInFilesGiveTheLine) {
    SceneFixture f;
    std::string error;
    // The file is parsed when it is registered, so a syntax error shows up here and not at the
    // first LoadScene.
    EXPECT_FALSE(f.loader.RegisterScene(f.world, "scenes/BrokenSyntax.json", error));
    // rfind with position 0 tests whether the error starts with this text; the parser's own detail
    // after it is left open.
    EXPECT_EQ(error.rfind("scenes/BrokenSyntax.json: line 3: invalid JSON", 0), 0u) << error;
    EXPECT_FALSE(f.loader.RegisterScene(f.world, "scenes/Missing.json", error));
    // Compared in full, which also shows that nothing of the previous call's error is left in the
    // string.
    EXPECT_EQ(error, "scenes/Missing.json: cannot be read");
}
