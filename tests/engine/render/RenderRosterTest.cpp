// The world's lists of what is drawn and its main camera, checked against what a
// search of the scene finds (the rule they stand in for) after each change, made
// between frames or from inside a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderRoster.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

using namespace eng;

namespace {

// Runs its action once, from its Update: a change made in the middle of a frame.
class Once : public Component {
public:
    std::function<void()> action;
    void Update() override {
        if (action) std::exchange(action, nullptr)();
    }
};

// What a search of the scene counts as drawn: enabled components on active objects.
template <class T>
std::vector<T*> Searched(World& world) {
    std::vector<T*> out;
    for (T* c : world.FindObjectsOfType<T>(true))
        if (c->isActiveAndEnabled()) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

template <class T>
std::vector<T*> Sorted(const std::vector<T*>& list) {
    std::vector<T*> out = list;
    std::sort(out.begin(), out.end());
    return out;
}

void ExpectListsAsSearched(World& world) {
    RenderRoster& roster = RenderRoster::Of(world);
    EXPECT_EQ(Sorted(roster.meshRenderers()), Searched<MeshRenderer>(world));
    EXPECT_EQ(Sorted(roster.modelRenderers()), Searched<ModelRenderer>(world));
    EXPECT_EQ(Sorted(roster.trailRenderers()), Searched<TrailRenderer>(world));
    EXPECT_EQ(Sorted(roster.particleSystems()), Searched<ParticleSystem>(world));
    EXPECT_EQ(Sorted(roster.lights()), Searched<Light>(world));
    EXPECT_EQ(Sorted(roster.renderSettings()), Searched<RenderSettings>(world));
}

// The main camera as the scene search found it before the roster kept it.
Camera* SearchedMainCamera(World& world) {
    for (GameObject* go : world.FindGameObjectsWithTag("MainCamera"))
        if (go->activeInHierarchy())
            for (Camera* c : go->GetComponents<Camera>())
                if (c->enabled()) return c;
    return nullptr;
}

}  // namespace

TEST(RenderRoster, ListsFollowWhatIsCreatedDestroyedActivatedAndDeactivated) {
    World world;
    Once* stage = world.CreateObject("Stage")->AddComponent<Once>();
    // A scene as a load builds it: in a batch, woken at its end.
    world.BeginBatch();
    GameObject* tree = world.CreateObject("Tree");
    tree->AddComponent<MeshRenderer>();
    GameObject* crown = world.CreateObject("Crown", &tree->transform);
    crown->AddComponent<ModelRenderer>();
    GameObject* fx = world.CreateObject("Fx");
    fx->AddComponent<ParticleSystem>();
    fx->AddComponent<TrailRenderer>();
    world.CreateObject("Sun")->AddComponent<Light>();
    world.CreateObject("Look")->AddComponent<RenderSettings>();
    GameObject* pooled = world.CreateObject("Pooled");
    pooled->AddComponent<MeshRenderer>();
    pooled->SetActive(false);
    GameObject* shelf = world.CreateObject("Shelf");
    shelf->SetActive(false);
    world.EndBatch();
    world.Step(1.0f / 60);
    {
        SCOPED_TRACE("the scene built");
        ExpectListsAsSearched(world);
        EXPECT_EQ(RenderRoster::Of(world).meshRenderers().size(), 1u);
    }

    GameObject* made = nullptr;
    struct Step {
        const char* what;
        bool inFrame;  // from a component's Update, else between frames
        std::function<void()> change;
    } steps[] = {
        {"an object made", true,
         [&] {
             made = world.CreateObject("Made");
             made->AddComponent<MeshRenderer>();
         }},
        {"a parent deactivated takes its child along", true, [&] { tree->SetActive(false); }},
        {"a pooled object woken the first time", false, [&] { pooled->SetActive(true); }},
        {"the parent active again", true, [&] { tree->SetActive(true); }},
        {"a renderer disabled", true, [&] { tree->GetComponent<MeshRenderer>()->SetEnabled(false); }},
        {"a renderer enabled again", false, [&] { tree->GetComponent<MeshRenderer>()->SetEnabled(true); }},
        {"an object destroyed", true, [&] { world.Destroy(fx); }},
        {"a component destroyed", true, [&] { world.Destroy(crown->GetComponent<ModelRenderer>()); }},
        {"moved under an inactive parent", true, [&] { pooled->transform.SetParent(&shelf->transform); }},
        {"made and destroyed in one frame", true,
         [&] {
             GameObject* brief = world.CreateObject("Brief");
             brief->AddComponent<TrailRenderer>();
             world.Destroy(brief);
         }},
        {"a tree destroyed later, not yet", true, [&] { world.Destroy(tree, 0.5f); }},
        {"a batch thrown away", false,
         [&] {
             world.BeginBatch();
             world.CreateObject("Discarded")->AddComponent<MeshRenderer>();
             world.DiscardBatch();
         }},
    };
    for (Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.inFrame)
            stage->action = s.change;
        else
            s.change();
        world.Step(1.0f / 60);
        ExpectListsAsSearched(world);
    }
    for (int i = 0; i < 40; ++i)
        world.Step(1.0f / 60);
    SCOPED_TRACE("the tree's time came");
    ExpectListsAsSearched(world);
    EXPECT_EQ(RenderRoster::Of(world).meshRenderers(), std::vector<MeshRenderer*>{made->GetComponent<MeshRenderer>()});
}

TEST(RenderRoster, MainCameraFollowsEveryChangeItDependsOn) {
    World world;
    auto tagged = [&](const char* name) {
        GameObject* go = world.CreateObject(name);
        go->tag = "MainCamera";
        return go->AddComponent<Camera>();
    };
    Camera* first = tagged("First");
    Camera* second = tagged("Second");
    Camera* untagged = world.CreateObject("Untagged")->AddComponent<Camera>();
    Camera* none = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        Camera* const* want;  // read after the change: a step may make the camera it wants
    } steps[] = {
        {"two tagged: the first in hierarchy order", [] {}, &first},
        {"the first retagged", [&] { first->gameObject().tag = "Untagged"; }, &second},
        {"tagged again", [&] { first->gameObject().tag = "MainCamera"; }, &first},
        {"its camera disabled", [&] { first->SetEnabled(false); }, &second},
        {"enabled again", [&] { first->SetEnabled(true); }, &first},
        {"its object deactivated", [&] { first->gameObject().SetActive(false); }, &second},
        {"active again", [&] { first->gameObject().SetActive(true); }, &first},
        {"the second moved to the front", [&] { second->transform().SetSiblingIndex(0); }, &second},
        {"a camera at the very front tagged",
         [&] {
             untagged->transform().SetSiblingIndex(0);
             untagged->gameObject().tag = "MainCamera";
         },
         &untagged},
        {"its object asked to go (gone when the frame ends)", [&] { world.Destroy(&untagged->gameObject()); }, &second},
        {"the second's camera asked to go", [&] { world.Destroy(second); }, &first},
        {"the first disabled, a second camera added on its object",
         [&] {
             first->SetEnabled(false);
             second = first->gameObject().AddComponent<Camera>();
         },
         &second},
        {"that object asked to go", [&] { world.Destroy(&first->gameObject()); }, &none},
    };
    for (Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(Camera::main(world), *s.want);
        EXPECT_EQ(Camera::main(world), SearchedMainCamera(world));
    }
    world.Step(1.0f / 60);
    EXPECT_EQ(Camera::main(world), nullptr);
}

// A component that asks for the main camera while its scene wakes.
class AsksOnAwake : public Component {
public:
    Camera* seen = nullptr;
    void Awake() override { seen = Camera::main(world()); }
};

TEST(RenderRoster, MainCameraIsFoundWhileItsSceneWakes) {
    // Objects before the camera in hierarchy order wake first: the camera's own
    // enable step has not run when they ask, yet the search found it, and still does.
    World world;
    world.BeginBatch();
    auto* grid = world.CreateObject("Grid")->AddComponent<AsksOnAwake>();
    GameObject* camera = world.CreateObject("Camera");
    camera->tag = "MainCamera";
    Camera* main = camera->AddComponent<Camera>();
    world.EndBatch();
    EXPECT_EQ(grid->seen, main);
    EXPECT_EQ(Camera::main(world), main);
}
