/*
 * Checks that bindings written in scene JSON become calls on the bindable methods of components,
 * and that bad ones end in a message and no call. Receiver notes each call as text in its calls
 * list, so the tests compare what arrived and in what order. Link carries the onClick event that
 * the loader fills and Invoke fires. Calls through the registry return an error string, while a
 * fired event or InvokeBinding has no caller to tell, so its failures are looked for in the log.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"

using namespace eng;
using namespace scenetest;

TEST(Binding, EventsCallRegisteredMethodsWithEachArgumentKind) {
    // The method's parameter decides the kind, not the spelling in the file: 2 is an Int for Add
    // but a Float for Scale. An enum is written by name and arrives as its number, so Stone,
    // second after Wood, is 1.
    struct Case {
        const char* method;
        const char* argument;  // nullptr: none
        BindingArgument::Kind kind;
        const char* call;
    };
    const Case cases[] = {
        {"Ping", nullptr, BindingArgument::Kind::None, "Ping"},
        {"SetOpen", "true", BindingArgument::Kind::Bool, "SetOpen true"},
        {"Add", "2", BindingArgument::Kind::Int, "Add 2"},
        {"Scale", "1.5", BindingArgument::Kind::Float, "Scale 1.500000"},
        {"Scale", "2", BindingArgument::Kind::Float, "Scale 2.000000"},
        {"Say", "\"hello\"", BindingArgument::Kind::String, "Say hello"},
        {"Pick", "\"Stone\"", BindingArgument::Kind::Enum, "Pick 1"},
    };
    Json bindings = Json::array();
    for (const Case& c : cases) {
        Json b = {{"target", "Button/Label"}, {"component", "Receiver"}, {"method", c.method}};
        // Ping gets no argument key at all, rather than a null one.
        if (c.argument) b["argument"] = Json::parse(c.argument);
        bindings.push_back(b);
    }
    Json scene = {{"objects",
                   {{{"name", "Button"},
                     {"components", {{{"class", "Link"}, {"onClick", bindings}}}},
                     {"children", {{{"name", "Label"}, {"components", {{{"class", "Receiver"}}}}}}}}}}};
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(scene.dump(), error)) << error;
    const Event& click = f.At("Button")->GetComponent<Link>()->onClick;
    // Stops before the loop below could index past the end of the bindings.
    ASSERT_EQ(click.bindings.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(click.bindings[i].argument.kind, cases[i].kind) << cases[i].method;
    click.Invoke();
    std::vector<std::string> expected;
    for (const Case& c : cases)
        expected.push_back(c.call);
    EXPECT_EQ(f.At("Button/Label")->GetComponent<Receiver>()->calls, expected);
}

TEST(Binding, FailuresAreReportedNotCrashes) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "T", "components": [{"class": "Receiver"}, {"class": "Link",
        "onClick": [{"target": "T", "component": "Receiver", "method": "Add", "argument": 1}]}]}]})",
                           error))
        << error;
    GameObject* t = f.At("T");
    auto* receiver = t->GetComponent<Receiver>();

    // A binding whose argument no longer fits the method (set from code).
    Binding wrong = t->GetComponent<Link>()->onClick.bindings[0];
    // The loader has already checked the argument against the method, so only code can bring about
    // this mismatch, and Invoke has to check again. The change is made to a copy; the event's own
    // binding is fired further down.
    wrong.argument.kind = BindingArgument::Kind::String;
    EXPECT_FALSE(f.registry.Invoke(wrong, error));
    EXPECT_EQ(error, "the argument does not fit the method");

    struct Case {
        const char* method;
        Json argument;
        const char* message;
    };
    const Case cases[] = {
        {"Ping", 3, "Ping takes no argument"},
        {"Add", "x", "Add: expected a whole number, got a string"},
        {"SetOpen", 1, "SetOpen: expected true or false, got an integer"},
        {"Pick", "Iron", "Pick: unknown Resource value \"Iron\" (expected one of: Wood, Stone, Gold)"},
        {"Explode", nullptr, "Receiver has no bindable method \"Explode\""},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(f.registry.CallMethod(*receiver, c.method, c.argument, error)) << c.method;
        EXPECT_EQ(error, c.message);
    }
    // No refused call may have reached its method.
    EXPECT_TRUE(receiver->calls.empty());

    ScopedLogCapture log;
    f.world.Destroy(receiver);
    // Gives the destroyed component a step to go away before the event fires at it.
    f.world.Step(0.02f);
    t->GetComponent<Link>()->onClick.Invoke();
    EXPECT_TRUE(log.sink.Contains("Binding T Receiver.Add: \"T\" has no Receiver"));
}

namespace {
// Like an animation clip's events: a method name and an argument, no class.
struct Cue {
    std::string function;
    BindingArgument argument;
};
// Holds cues and nothing that fires them; the test plays that role by turning each cue into a
// Binding.
class Timeline : public Component {
public:
    std::vector<Cue> cues;
};
}  // namespace

TEST(Binding, BindingsWithoutAClassFindTheMethodOnTheTarget) {
    SceneFixture f;
    f.registry.Record<Cue>("Cue").Field("function", &Cue::function).Field("argument", &Cue::argument);
    f.registry.Class<Timeline>("Timeline").Field("cues", &Timeline::cues);
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Hero", "components": [{"class": "Timeline", "cues": [
        {"function": "Ping"}, {"function": "Pick", "argument": "Gold"}, {"function": "Scale", "argument": 0.5},
        {"function": "Scale", "argument": 2}, {"function": "Say", "argument": "hi"}, {"function": "Jump"}]},
        {"class": "Receiver"}]}]})",
                           error))
        << error;
    GameObject* hero = f.At("Hero");
    ScopedLogCapture log;
    for (const Cue& cue : hero->GetComponent<Timeline>()->cues) {
        // The component name stays empty, so the method is searched for among the target's
        // components. While loading, a cue has no method to be checked against, so its argument is
        // fitted only at the call: 2 becomes the float 2.000000 and "Gold" the enum value 2.
        Binding b;
        b.target = Ref<GameObject>(hero);
        b.method = cue.function;
        b.argument = cue.argument;
        InvokeBinding(b);
    }
    EXPECT_EQ(hero->GetComponent<Receiver>()->calls,
              (std::vector<std::string>{"Ping", "Pick 2", "Scale 0.500000", "Scale 2.000000", "Say hi"}));
    EXPECT_TRUE(log.sink.Contains("no component of \"Hero\" has a bindable method \"Jump\""));
    // Reading the field back gives the name "Gold" as written; the call did not turn the stored
    // argument into a number.
    EXPECT_EQ(f.registry.ReadField(*hero->GetComponent<Timeline>(), "cues")[1],
              Json::parse(R"({"function": "Pick", "argument": "Gold"})"));
}
