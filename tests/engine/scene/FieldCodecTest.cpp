// Numbers that do not fit their field, asset fields, and classes that describe themselves.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "SceneTestSupport.h"
#include "engine/scene/Instantiate.h"

namespace scenetest {

// An asset kind of the test's own, found by name in a small library.
struct Sound {
    // The same as the asset's key in the table below, so a name written to a file finds the same
    // asset when it is read back.
    std::string name;
};

// The table is built on first use and then kept, so every lookup hands out the same shared
// pointers and the tests can compare assets by identity. Indexing it with an unknown name would
// add an empty entry, so tests use only the two names it holds.
std::map<std::string, std::shared_ptr<Sound>>& Sounds() {
    static std::map<std::string, std::shared_ptr<Sound>> sounds = {{"Beep", std::make_shared<Sound>(Sound{"Beep"})},
                                                                   {"Boom", std::make_shared<Sound>(Sound{"Boom"})}};
    return sounds;
}

}  // namespace scenetest

// Tells the field codec how a name becomes an asset and an asset a name. A specialization must be
// declared before anything uses it, hence its place ahead of the classes with such fields.
template <>
struct eng::AssetLookup<scenetest::Sound> {
    // The word that error messages use for this kind, as in "no sound named" and "expected a sound
    // name".
    static constexpr const char* kWhat = "sound";
    // Returns null for an unknown name and leaves the error text untouched; the field's own
    // message is then given, as the "Hiss" case below shows. It searches with find because
    // operator[] would add an entry for each wrong name.
    static std::shared_ptr<scenetest::Sound> Find(const std::string& name, std::string&) {
        auto it = scenetest::Sounds().find(name);
        return it == scenetest::Sounds().end() ? nullptr : it->second;
    }
    // The way back from Find, needed when a field is read or a scene is written.
    static std::string NameOf(const scenetest::Sound& sound) { return sound.name; }
};

namespace scenetest {

// A plain record, not a component: it exists only inside another class's field. A member that a
// file leaves out keeps the default given here.
struct Note {
    int pitch = 60;
    float length = 0.5f;
    static void Describe(eng::ClassBuilder<Note>& c) { ENG_FIELDS(c, pitch, length); }
};

// Has one field for each case under test: a single asset, a list of assets, a plain number and a
// list of records.
class Speaker : public eng::Component {
public:
    std::shared_ptr<Sound> sound;
    std::vector<std::shared_ptr<Sound>> playlist;
    float volume = 1;
    std::vector<Note> notes;
    // Left out of Describe, so files and the registry do not know it. The tests read it directly
    // to see that Play ran.
    int played = 0;
    void Play() { ++played; }
    // The member names given here become the keys used in files, and the registry lists them in
    // this order.
    static void Describe(eng::ClassBuilder<Speaker>& c) {
        ENG_FIELDS(c, sound, playlist, volume, notes);
        ENG_METHODS(c, Play);
    }
};

// Describes itself by inheriting, then adds its own.
class LoudSpeaker : public Speaker {
public:
    float boost = 2;
    static void Describe(eng::ClassBuilder<LoudSpeaker>& c) {
        // Called before the class's own fields, so the inherited ones come first in the list. The
        // base's methods come along too, which is why Play can be called on this class by name.
        c.Inherits<Speaker>();
        ENG_FIELDS(c, boost);
    }
};

// Has no Describe of its own: the base's, which takes another builder, must not be called for it.
class QuietSpeaker : public Speaker {};

// Keeps a table of two entries that files name one by one.
class Mixer : public eng::Component {
public:
    // Not registered as a record: its members are reached only through the names Mixer gives them.
    struct Channel {
        float gain = 1;
        eng::Ref<eng::GameObject> meter;
    };
    std::array<Channel, 2> channels;
    static void Describe(eng::ClassBuilder<Mixer>& c) {
        // Each field is a name and a function that finds its place in the object. Returning auto&
        // matters: a plain auto would return a copy, and a write would never reach the array. The
        // generic parameter lets one function accept both a const and a non-const Mixer.
        c.FieldAt(
             "leftGain", [](auto& m) -> auto& { return m.channels[0].gain; })
            .FieldAt(
                "rightGain", [](auto& m) -> auto& { return m.channels[1].gain; })
            .FieldAt(
                "leftMeter", [](auto& m) -> auto& { return m.channels[0].meter; })
            .FieldAt(
                "rightMeter", [](auto& m) -> auto& { return m.channels[1].meter; });
    }
};

struct CodecFixture : SceneFixture {
    // One call per class is enough, as each Describe supplies the fields and methods that would
    // otherwise be listed here.
    CodecFixture() {
        registry.Class<Mixer>("Mixer");
        registry.Record<Note>("Note");
        registry.Class<Speaker>("Speaker");
        registry.Class<LoudSpeaker>("LoudSpeaker");
        registry.Class<QuietSpeaker>("QuietSpeaker");
    }
};

// Keeps the order of the class's field list, so a comparison checks the order as well as the set.
std::vector<std::string> FieldNames(const eng::ClassInfo& info) {
    std::vector<std::string> names;
    for (const auto& f : info.fields)
        names.push_back(f.name);
    return names;
}

// Takes each value along three routes, a live write, a scene file and a template, which must all
// agree on whether it fits.
TEST(FieldCodec, NumbersThatDoNotFitTheirFieldAreRefusedEverywhere) {
    struct Case {
        const char* field;               // of Shop, or a record field inside it
        const char* value;               // JSON
        const char* error;               // empty: accepted
        const char* readBack = nullptr;  // when accepted and not read back as written
    };
    // The rows sit on both sides of each limit: 2147483647 is the largest 32-bit integer and
    // passes, 2147483648 is refused. A fraction such as 2.5 gets a message of its own. The number
    // in a message is printed from the parsed value, so 1e10 appears as 10000000000.0.
    const Case cases[] = {
        {"price", "1e39", "expected a number that fits a float, got 1e39"},
        {"price", "-1e39", "expected a number that fits a float, got -1e39"},
        {"price", "3.5e38", "expected a number that fits a float, got 3.5e38"},
        {"price", "3e38", ""},  // below FLT_MAX (3.4e38)
        {"price", "-3e38", ""},
        {"price", "1e-50", "", "0.0"},  // underflows to zero, which fits
        {"offset", "[0, 1e39, 0]", "[1]: expected a number that fits a float, got 1e39"},
        {"size", "{\"x\": 1, \"y\": -1e39}", ".y: expected a number that fits a float, got -1e39"},
        {"waves", "[{\"delay\": 1e39}]", "[0].delay: expected a number that fits a float, got 1e39"},
        {"level", "2147483648", "expected a whole number that fits a 32-bit integer, got 2147483648"},
        {"level", "-2147483649", "expected a whole number that fits a 32-bit integer, got -2147483649"},
        {"level", "2147483647", ""},
        {"level", "-2147483648", ""},
        {"level", "1e10", "expected a whole number that fits a 32-bit integer, got 10000000000.0"},
        {"level", "1e300", "expected a whole number that fits a 32-bit integer, got 1e300"},
        {"level", "18446744073709551615",
         "expected a whole number that fits a 32-bit integer, got 18446744073709551615"},
        {"level", "2.5", "expected a whole number, got 2.5"},
        {"counts", "[1, 4294967296]", "[1]: expected a whole number that fits a 32-bit integer, got 4294967296"},
        {"prices", "{\"Wood\": 1e12}",
         "[\"Wood\"]: expected a whole number that fits a 32-bit integer, got 1000000000000.0"},
    };
    for (const Case& c : cases) {
        const eng::Json value = eng::Json::parse(c.value);
        const std::string where = std::string(c.field) + " = " + c.value;
        const bool accepted = std::string(c.error).empty();

        // The console's `set`: the field stays as it was when refused.
        SceneFixture f;
        Shop* shop = f.world.CreateObject("S")->AddComponent<Shop>();
        // Taken before the write, so that a refused value can be shown to have changed nothing.
        const eng::Json before = f.registry.ReadField(*shop, c.field);
        std::string error;
        EXPECT_EQ(f.registry.WriteField(*shop, c.field, value, error), accepted) << where;
        if (accepted) {
            // 3e38 has no exact float. The comparison holds only if reading gives back the short
            // decimal number, not the float's exact value widened to a double.
            EXPECT_EQ(f.registry.ReadField(*shop, c.field), eng::Json::parse(c.readBack ? c.readBack : c.value))
                << where;
        } else {
            // A message about a place inside the field joins the name directly, as in "offset[1]:
            // expected" or "size.y: expected". One about the whole field gets a colon first, as in
            // "price: expected".
            EXPECT_EQ(error, std::string(c.field) + (c.error[0] == '[' || c.error[0] == '.' ? "" : ": ") + c.error)
                << where;
            EXPECT_EQ(f.registry.ReadField(*shop, c.field), before) << where;
        }

        // A scene file and a template, with the file, the object and the field named.
        for (bool viaTemplate : {false, true}) {
            // A fresh world and loader for each route, so nothing from the live write or the other
            // route can influence the result.
            SceneFixture g;
            // Put together as text, so the number reaches the loader as it would stand in a file,
            // for example {"class": "Shop", "price": 1e39}.
            const std::string component = R"({"class": "Shop", ")" + std::string(c.field) + "\": " + c.value + "}";
            const std::string text = viaTemplate ? R"({"templates": {"T": {"components": [)" + component +
                                                       R"(]}}, "objects": [{"template": "T", "name": "S"}]})"
                                                 : R"({"objects": [{"name": "S", "components": [)" + component + "]}]}";
            std::string loadError;
            EXPECT_EQ(g.LoadText(text, loadError, "bad.json"), accepted) << where << ": " << loadError;
            if (!accepted) {
                // Looks for the file, the component with its field, and the reason separately,
                // which leaves the wording between them free.
                EXPECT_NE(loadError.find("bad.json"), std::string::npos) << loadError;
                EXPECT_NE(loadError.find("component Shop, field \"" + std::string(c.field) + "\""), std::string::npos)
                    << loadError;
                EXPECT_NE(loadError.find(c.error), std::string::npos)
                    << "got: " << loadError << "\nwanted: " << c.error;
            }
        }
    }
}

// Arguments pass the same range checks as fields, with the method's name in front of the message.
// 3000000000.0 is a whole number but lies above 2147483647, so it is refused for its size.
TEST(FieldCodec, MethodArgumentsThatDoNotFitAreRefused) {
    SceneFixture f;
    Receiver* r = f.world.CreateObject("R")->AddComponent<Receiver>();
    struct Case {
        const char* method;
        const char* argument;
        const char* error;
    };
    const Case cases[] = {
        {"Scale", "1e39", "Scale: expected a number that fits a float, got 1e39"},
        {"Add", "2147483648", "Add: expected a whole number that fits a 32-bit integer, got 2147483648"},
        {"Add", "3000000000.0", "Add: expected a whole number that fits a 32-bit integer, got 3000000000.0"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(f.registry.CallMethod(*r, c.method, eng::Json::parse(c.argument), error)) << c.method;
        EXPECT_EQ(error, c.error);
    }
    // The refusal comes before the call: no method ran, not even with a clipped value.
    EXPECT_TRUE(r->calls.empty());

    // A binding's argument in a file.
    std::string error;
    // A bad argument is found when the scene loads, not when the click happens, and the message
    // gives the binding's place in the list.
    EXPECT_FALSE(f.LoadText(R"({"objects": [{"name": "L", "components": [{"class": "Receiver"}, {"class": "Link",
        "onClick": [{"target": "L", "component": "Receiver", "method": "Scale", "argument": 1e39}]}]}]})",
                            error, "bad.json"));
    EXPECT_NE(error.find("field \"onClick\"[0].argument: Scale: expected a number that fits a float, got 1e39"),
              std::string::npos)
        << error;
}

TEST(FieldCodec, AssetFieldsAreNamesThatReadWriteAndCopy) {
    CodecFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "S", "components": [
        {"class": "Speaker", "sound": "Beep", "playlist": ["Boom", "", "Beep"]}]}]})",
                           error))
        << error;
    auto* speaker = f.At("S")->GetComponent<Speaker>();
    ASSERT_NE(speaker, nullptr);
    // The library's own asset, not a copy; "" is no asset.
    EXPECT_EQ(speaker->sound, Sounds()["Beep"]);
    // The empty name in the middle keeps its slot as a null entry, so the positions match those in
    // the file.
    ASSERT_EQ(speaker->playlist.size(), 3u);
    EXPECT_EQ(speaker->playlist[0], Sounds()["Boom"]);
    EXPECT_EQ(speaker->playlist[1], nullptr);
    // A field is read as the asset's name, and an empty slot as "", so what is read can be written
    // back unchanged.
    EXPECT_EQ(f.registry.ReadField(*speaker, "sound"), "Beep");
    EXPECT_EQ(f.registry.ReadField(*speaker, "playlist"), eng::Json::parse(R"(["Boom", "", "Beep"])"));

    // Written back as the scene had it.
    eng::Json written = f.loader.WriteScene(f.world);
    EXPECT_EQ(written["objects"][0]["components"][0]["sound"], "Beep") << written.dump();

    // A copy shares the asset.
    eng::GameObject* copy = eng::Instantiate(*f.At("S"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<Speaker>()->sound, Sounds()["Beep"]);
    // Shared pointers compare by address, so equal lists mean the same assets in the same order.
    EXPECT_EQ(copy->GetComponent<Speaker>()->playlist, speaker->playlist);

    // Live writes: a name, none, and names that are not assets.
    EXPECT_TRUE(f.registry.WriteField(*speaker, "sound", "Boom", error)) << error;
    EXPECT_EQ(speaker->sound, Sounds()["Boom"]);
    // A JSON null clears the field just as "" does, and it reads back as "".
    EXPECT_TRUE(f.registry.WriteField(*speaker, "sound", nullptr, error)) << error;
    EXPECT_EQ(speaker->sound, nullptr);
    EXPECT_EQ(f.registry.ReadField(*speaker, "sound"), "");
    // Puts an asset back first, so that the last check can tell a refused write from one that
    // cleared the field.
    speaker->sound = Sounds()["Beep"];
    EXPECT_FALSE(f.registry.WriteField(*speaker, "sound", "Hiss", error));
    EXPECT_EQ(error, "sound: no sound named \"Hiss\"");
    // A value of the wrong type gets another message than a name that is not found.
    EXPECT_FALSE(f.registry.WriteField(*speaker, "sound", 3, error));
    EXPECT_EQ(error, "sound: expected a sound name, got an integer");
    EXPECT_EQ(speaker->sound, Sounds()["Beep"]);
}

TEST(FieldCodec, AClassWithDescribeRegistersInOneLine) {
    CodecFixture f;
    const eng::ClassInfo* speaker = f.registry.FindClass("Speaker");
    ASSERT_NE(speaker, nullptr);
    EXPECT_EQ(FieldNames(*speaker), (std::vector<std::string>{"sound", "playlist", "volume", "notes"}));
    EXPECT_NE(speaker->FindMethod("Play"), nullptr);
    EXPECT_EQ(FieldNames(*f.registry.FindClass("LoudSpeaker")),
              (std::vector<std::string>{"sound", "playlist", "volume", "notes", "boost"}));
    EXPECT_NE(f.registry.FindClass("LoudSpeaker")->FindMethod("Play"), nullptr);
    // The class has the C++ members of Speaker, yet none of them are fields that a file could
    // name.
    EXPECT_TRUE(f.registry.FindClass("QuietSpeaker")->fields.empty());

    // The record described itself too, so a file can fill it in.
    std::string error;
    // Each note gives a single field and leaves the other to the record's default, so the second
    // note's pitch may be missing.
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "S", "components": [
        {"class": "LoudSpeaker", "notes": [{"pitch": 64}, {"length": 2}], "boost": 3}]}]})",
                           error))
        << error;
    auto* loud = f.At("S")->GetComponent<LoudSpeaker>();
    ASSERT_EQ(loud->notes.size(), 2u);
    EXPECT_EQ(loud->notes[0].pitch, 64);
    EXPECT_EQ(loud->notes[1].length, 2.0f);
    EXPECT_EQ(loud->boost, 3.0f);
    // Called through the registry with null, as Play takes no argument. The counter it raises is
    // the base's.
    EXPECT_TRUE(f.registry.CallMethod(*loud, "Play", nullptr, error)) << error;
    EXPECT_EQ(loud->played, 1);
}

// Fields kept in a table read, write, save and copy as members do, references
// inside the copied object included.
TEST(FieldCodec, FieldsInsideATableWorkAsMembers) {
    CodecFixture f;
    std::string error;
    // The component refers to M/Meter before that child appears in the text, so the reference can
    // only be settled once the objects exist. leftGain and leftMeter are left out on purpose and
    // keep their defaults.
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "M", "components": [
        {"class": "Mixer", "rightGain": 0.5, "rightMeter": "M/Meter"}],
        "children": [{"name": "Meter"}]}]})",
                           error))
        << error;
    auto* mixer = f.At("M")->GetComponent<Mixer>();
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(mixer->channels[0].gain, 1.0f);
    EXPECT_EQ(mixer->channels[1].gain, 0.5f);
    EXPECT_EQ(mixer->channels[1].meter.get(), f.At("M/Meter"));
    EXPECT_EQ(f.registry.ReadField(*mixer, "rightGain"), 0.5);
    EXPECT_TRUE(f.registry.WriteField(*mixer, "leftGain", 2, error)) << error;
    EXPECT_EQ(mixer->channels[0].gain, 2.0f);
    // A refused write must leave the array entry alone too, so the 2 written just before is still
    // there.
    EXPECT_FALSE(f.registry.WriteField(*mixer, "leftGain", "loud", error));
    EXPECT_EQ(mixer->channels[0].gain, 2.0f);

    // Copied out by value: the scene's JSON is a temporary that is gone after this statement, so a
    // reference into it would dangle.
    const eng::Json written = f.loader.WriteScene(f.world)["objects"][0]["components"][0];
    EXPECT_EQ(written["leftGain"], 2.0) << written.dump();
    // The reference is saved as a path from the root object, the form in which the file gave it.
    EXPECT_EQ(written["rightMeter"], "M/Meter") << written.dump();

    eng::GameObject* copy = eng::Instantiate(*f.At("M"));
    ASSERT_NE(copy, nullptr);
    const Mixer* copied = copy->GetComponent<Mixer>();
    // The copy takes the live value 2, not the default of 1 that the mixer was loaded with.
    EXPECT_EQ(copied->channels[0].gain, 2.0f);
    ASSERT_EQ(copy->transform.childCount(), 1u);
    // A reference to something inside the copied object must move to its counterpart in the copy;
    // copying the reference as it stands would leave the new mixer tied to the old child.
    EXPECT_EQ(copied->channels[1].meter.get(), &copy->transform.GetChild(0)->gameObject())
        << "the copy's meter, not the source's";
}

}  // namespace scenetest
