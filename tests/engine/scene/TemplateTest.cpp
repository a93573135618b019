/*
 * Copies made from templates and from live objects are checked for their place, their fields and
 * above all what their references point at. Scenes are built from text by the fixture, and
 * templates come from the loader by name or from the scene text itself. A reference that stays
 * inside the copied tree must lead to the copy's own part, while one that leads out must go on
 * naming the same object. Templates are read through handles that do not keep them alive, so the
 * loader has to last as long as copies are made from them.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"

using namespace eng;
using namespace scenetest;

// Two copies of one template are made, so a reference left pointing at the prototype or at the
// other copy would show.
TEST(Template, CopiesPointInsideTheCopyAndWakeOnceWired) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({"objects": [{"name": "Holder", "position": [10, 0, 0]}]})", error)) << error;
    TemplateRef arrow = f.loader.GetTemplate("Arrow", error);
    ASSERT_TRUE(arrow) << error;

    GameObject* a = Instantiate(f.world, arrow, Vec3(3, 0, 0), Quat::Euler(0, 90, 0));
    // The position is a world position even under a parent: Holder stands at x = 10, so the copy
    // must end at (1, 2, 3), which is local x = -9. Taken as local, it would land at x = 11.
    GameObject* b = Instantiate(f.world, arrow, Vec3(1, 2, 3), Quat(), &f.At("Holder")->transform);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag, "Projectile");
    EXPECT_EQ(a->transform.position(), Vec3(3, 0, 0));
    EXPECT_NEAR(a->transform.eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(b->transform.parent(), &f.At("Holder")->transform);
    EXPECT_EQ(b->transform.position(), Vec3(1, 2, 3));

    for (GameObject* copy : {a, b}) {
        auto* link = copy->GetComponent<Link>();
        // The expected targets are taken from the copy being checked, so the same lines prove for
        // both that nothing is shared between them.
        GameObject* tip = &copy->transform.GetChild(0)->gameObject();
        EXPECT_EQ(link->target.get(), tip);
        EXPECT_EQ(link->shop.get(), copy->GetComponent<Shop>());
        EXPECT_EQ(copy->GetComponent<Shop>()->level, 2);
        ASSERT_EQ(link->onClick.bindings.size(), 1u);
        EXPECT_EQ(link->onClick.bindings[0].target.get(), tip);
        EXPECT_TRUE(link->wiredAtAwake);
        EXPECT_EQ(tip->transform.localPosition(), Vec3(0, 0, 0.5f));
    }
    // Only the first copy's event is invoked. A count of 1 on its tip and 0 on the other shows
    // that each event's binding was moved to its own copy.
    a->GetComponent<Link>()->onClick.Invoke();
    EXPECT_EQ(a->transform.GetChild(0)->gameObject().GetComponent<Receiver>()->count, 1);
    EXPECT_EQ(b->transform.GetChild(0)->gameObject().GetComponent<Receiver>()->count, 0);

    // The prototype never wakes and never shows up in the world's searches.
    EXPECT_FALSE(arrow->root()->GetComponent<Link>()->isAwake());
    // The two are the copies made above; the prototype's own Link would make a third.
    EXPECT_EQ(f.world.FindObjectsOfType<Link>(true).size(), 2u);

    // Templates outlive scene loads.
    ASSERT_TRUE(f.LoadText(R"({"objects": []})", error)) << error;
    // The handle fetched before the load is used as it is, without asking the loader again.
    EXPECT_NE(Instantiate(f.world, arrow), nullptr);
}

// Tower's Link mixes references to its child, to itself and to Gate beside it, so one copy shows
// both rules: the first two move to the copy, the last stays.
TEST(Template, CopyingALiveObjectKeepsOutsideReferences) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({"objects": [
        {"name": "Gate", "components": [{"class": "Receiver"}]},
        {"name": "Tower", "components": [
            {"class": "Link", "target": "Gate", "stops": ["Tower/Flag", "Gate", "Tower"], "hittable": "Tower",
             "onClick": [{"target": "Gate", "component": "Receiver", "method": "Add", "argument": 5}]},
            {"class": "Wall", "enabled": false, "health": 9}],
         "children": [{"name": "Flag", "active": false, "components": [{"class": "Shop", "title": "Flag shop"}]}]}
    ]})",
                           error))
        << error;
    GameObject* tower = f.At("Tower");
    GameObject* gate = f.At("Gate");
    // Gives the original a listener added from code, so that the count of 0 on the copy means it
    // was dropped and not that there was none.
    tower->GetComponent<Link>()->onClick.AddListener([] {});
    GameObject* copy = Instantiate(*tower, Vec3(5, 0, 0), Quat());
    ASSERT_NE(copy, nullptr);
    auto* link = copy->GetComponent<Link>();
    GameObject* flag = &copy->transform.GetChild(0)->gameObject();
    EXPECT_EQ(link->target.get(), gate);
    ASSERT_EQ(link->stops.size(), 3u);
    EXPECT_EQ(link->stops[0].get(), flag);
    EXPECT_EQ(link->stops[1].get(), gate);
    EXPECT_EQ(link->stops[2].get(), copy);
    EXPECT_EQ(link->onClick.bindings[0].target.get(), gate);
    EXPECT_EQ(link->onClick.listenerCount(), 0u);  // code listeners belong to the original
    EXPECT_FALSE(copy->GetComponent<Wall>()->enabled());
    EXPECT_EQ(copy->GetComponent<Wall>()->health, 9);
    // The file names only the object Tower for this field, and the component that is a Hittable,
    // its Wall, is what gets referenced. The copy's field must hold the copy's Wall, although that
    // Wall is disabled.
    EXPECT_EQ(link->hittable.get(), static_cast<Hittable*>(copy->GetComponent<Wall>()));
    // Read back from the original, the reference is written with its component named, not in the
    // short form the file used.
    EXPECT_EQ(f.registry.ReadField(*tower->GetComponent<Link>(), "hittable"),
              Json::parse(R"({"path": "Tower", "component": "Wall"})"));
    EXPECT_FALSE(flag->activeSelf());
    EXPECT_EQ(flag->GetComponent<Shop>()->title, "Flag shop");

    // A child copied to the top stays where the original is seen.
    tower->transform.SetPosition(Vec3(0, 0, 8));
    // Flag has no position of its own, so it is seen at Tower's (0, 0, 8). A copy that kept the
    // local position would land at (0, 0, 0) once it has no parent.
    GameObject* flagCopy = Instantiate(*f.At("Tower/Flag"));
    ASSERT_NE(flagCopy, nullptr);
    EXPECT_EQ(flagCopy->transform.parent(), nullptr);
    EXPECT_EQ(flagCopy->transform.position(), Vec3(0, 0, 8));
}

TEST(Template, InstancesInAFileChangeTheTemplatesComponents) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({
        "layers": {"Walls": 12},
        "templates": {"Spawner": {"name": "Spawner", "active": false, "components": [{"class": "Link", "spawn": "Spawner"}]},
                      "SpawnerVariant": {"template": "Spawner", "layer": "Walls", "components": [{"class": "Shop"}]}},
        "objects": [
            {"template": "Arrow", "name": "A1", "position": [1, 2, 3],
             "components": [{"class": "Shop", "level": 7}, {"class": "Receiver", "count": 4}]},
            {"name": "Aim", "components": [{"class": "Link", "target": "A1/Tip"}]},
            {"template": "Spawner"}
        ]})",
                           error))
        << error;
    GameObject* a1 = f.At("A1");
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->transform.position(), Vec3(1, 2, 3));
    // Arrow already has a Shop, at level 2. Listing Shop again in the file must change that one to
    // level 7, not add a second.
    EXPECT_EQ(a1->GetComponents<Shop>().size(), 1u);
    EXPECT_EQ(a1->GetComponent<Shop>()->level, 7);
    EXPECT_EQ(a1->GetComponent<Receiver>()->count, 4);
    // Tip is named nowhere in the scene text and comes from the template, so the path can only be
    // resolved once the template's children have been made.
    EXPECT_EQ(f.At("Aim")->GetComponent<Link>()->target.get(), f.At("A1/Tip"));
    EXPECT_TRUE(f.At("Aim")->GetComponent<Link>()->wiredAtAwake);  // woken only once the file is wired
    // A template may name itself in a field (it is not contained in itself).
    GameObject* spawner = f.At("Spawner");
    ASSERT_NE(spawner, nullptr);
    // The object in the file says nothing of being active, so it takes the flag from its template.
    EXPECT_FALSE(spawner->activeSelf());
    EXPECT_EQ(spawner->GetComponent<Link>()->spawn.name(), "Spawner");
    // A template made of another keeps its root's flag unless it says otherwise.
    TemplateRef variant = f.loader.GetTemplate("SpawnerVariant", error);
    ASSERT_TRUE(variant) << error;
    EXPECT_FALSE(variant->rootActive());
    // The flag must pass through two steps, from Spawner to the variant and from the variant to
    // this copy.
    GameObject* v = Instantiate(f.world, variant);
    EXPECT_FALSE(v->activeSelf());
    EXPECT_EQ(v->layer, 12);  // layers the scene names hold in its templates too
}

// A copy in a file lists the template's children it changes by name, at any
// depth; the template and its other copies keep theirs.
TEST(Template, ACopyChangesTheChildrenItNamesAndAddsTheOthers) {
    SceneFixture f;
    std::string error;
    ASSERT_TRUE(f.LoadText(R"({
        "templates": {"Row": {"name": "Row", "children": [
            {"name": "Tip", "position": [0, 0, 0.5], "components": [{"class": "Receiver"}],
             "children": [{"name": "Deep", "components": [{"class": "Shop", "title": "deep"}]}]},
            {"name": "Other", "position": [1, 1, 1]}]}},
        "objects": [
            {"template": "Row", "name": "R1", "children": [
                {"name": "Tip", "position": [0, 0, 2], "components": [{"class": "Receiver", "count": 4}],
                 "children": [{"name": "Deep", "components": [{"class": "Shop", "title": "changed"}]}]},
                {"name": "Tip", "components": [{"class": "Shop"}]}]},
            {"template": "Row", "name": "R2"},
            {"name": "Aim", "components": [{"class": "Link", "shop": {"path": "R1/Tip/Deep", "component": "Shop"}}]}
        ]})",
                           error))
        << error;
    GameObject* r1 = f.At("R1");
    ASSERT_NE(r1, nullptr);
    ASSERT_EQ(r1->transform.childCount(), 3);  // Tip, Other, and the second Tip added
    // The first Tip listed changes the template's Tip where it stands, so it keeps index 0, and
    // its z goes from 0.5 to 2. A single Receiver shows that the component was changed and not
    // doubled.
    GameObject& tip = r1->transform.GetChild(0)->gameObject();
    EXPECT_EQ(tip.transform.localPosition(), Vec3(0, 0, 2));
    ASSERT_EQ(tip.GetComponents<Receiver>().size(), 1u);
    EXPECT_EQ(tip.GetComponent<Receiver>()->count, 4);
    GameObject& deep = tip.transform.GetChild(0)->gameObject();
    ASSERT_EQ(deep.GetComponents<Shop>().size(), 1u);
    EXPECT_EQ(deep.GetComponent<Shop>()->title, "changed");
    EXPECT_EQ(r1->transform.GetChild(1)->localPosition(), Vec3(1, 1, 1));
    // The template has one Tip and the first entry has taken it, so the second entry starts from
    // nothing: it has the Shop it lists and no Receiver.
    GameObject& added = r1->transform.GetChild(2)->gameObject();
    EXPECT_EQ(added.name, "Tip");
    EXPECT_NE(added.GetComponent<Shop>(), nullptr);
    EXPECT_EQ(added.GetComponent<Receiver>(), nullptr);
    // Two children of R1 are named Tip; the path must lead through the changed one, which holds
    // Deep.
    EXPECT_EQ(f.At("Aim")->GetComponent<Link>()->shop.get(), deep.GetComponent<Shop>());

    // R2 is listed after R1, and the prototype is checked as well: changes written into the
    // template instead of the copy would show here as a count of 4 and the title "changed".
    for (GameObject* untouched : {f.At("R2"), f.loader.GetTemplate("Row", error)->root()}) {
        ASSERT_NE(untouched, nullptr);
        ASSERT_EQ(untouched->transform.childCount(), 2);
        GameObject& t = untouched->transform.GetChild(0)->gameObject();
        EXPECT_EQ(t.transform.localPosition(), Vec3(0, 0, 0.5f));
        EXPECT_EQ(t.GetComponent<Receiver>()->count, 0);
        EXPECT_EQ(t.transform.GetChild(0)->gameObject().GetComponent<Shop>()->title, "deep");
    }
}

namespace {
// Never given to the registry, so a copy has no registered class to make it from.
class Unregistered : public Component {};
}  // namespace

TEST(Template, ACopyThatCannotBeMadeLeavesNothing) {
    SceneFixture f;
    GameObject* root = f.world.CreateObject("Root");
    // The component sits on the child and not on the root, so the failure has to undo the whole
    // tree and the message has to give the full path.
    f.world.CreateObject("Child", &root->transform)->AddComponent<Unregistered>();
    size_t before = f.world.objectCount();
    ScopedLogCapture log;
    EXPECT_EQ(Instantiate(*root), nullptr);
    EXPECT_EQ(f.world.objectCount(), before);
    EXPECT_TRUE(log.sink.Contains(
        "\"Root/Child\" has a component of the unregistered class (anonymous namespace)::Unregistered"));
    // An empty handle gives null and a message, as a failed copy does.
    EXPECT_EQ(Instantiate(f.world, TemplateRef()), nullptr);
    EXPECT_TRUE(log.sink.Contains("Instantiate: no template is set"));

    // A template whose loader is gone is reported, not copied from freed memory.
    TemplateRef orphan;
    {
        // A second loader over the same registry owns this template. It goes at the end of the
        // block, while the handle declared outside stays.
        SceneLoader other(STACKSTEAD_SOURCE_DIR "/assets/test", f.registry);
        std::string error;
        orphan = other.GetTemplate("Arrow", error);
        ASSERT_TRUE(orphan) << error;
    }
    f.registry.InstallBindingInvoker();
    EXPECT_EQ(Instantiate(f.world, orphan), nullptr);
    // The message can still name the template, so the name has to be readable from the handle
    // after the loader is gone.
    EXPECT_TRUE(log.sink.Contains("Instantiate: template \"Arrow\" is no longer loaded"));
}
