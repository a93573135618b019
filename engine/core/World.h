#pragma once
// The world: every scene object, the frame, the scenes, the subsystems. The
// lifecycle and the order of one frame are described in engine/README.md; this
// class is where they are carried out.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace eng {

constexpr int kSurvivorScene = -1;

// A background scene load, polled by whoever started it.
struct SceneLoad {
    std::string sceneName;
    bool isDone = false;
    bool failed = false;
    std::string error;
    float progress = 0;
    int framesLeft = 0;
};

// Builds a scene's objects into the world. It runs inside a batch, so no component
// step runs before it returns; returning false (with `error` set) discards
// everything it made.
using SceneBuilder = std::function<bool(World& world, std::string& error)>;

class World {
public:
    explicit World(uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Random random;
    LayerTable layers;
    Scheduler scheduler{time};

    // One frame of `realSeconds` of real time.
    void Step(float realSeconds);

    // Objects.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destruction happens at the end of the frame (or `delay` game seconds later).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Keeps the object and its children through scene loads. A survivor below an
    // object that does not survive is moved to the top level (keeping its world
    // pose) when a load replaces its parents, so that only its own tree is kept.
    void MarkSurvivor(GameObject& object);
    const std::vector<Transform*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }

    // Objects created between BeginBatch and the matching EndBatch get their
    // creation and enable steps at EndBatch, in hierarchy order (parents first,
    // siblings in order), so that references among them can be wired first;
    // components added to older objects during the batch follow them.
    void BeginBatch();
    void EndBatch();
    // Deletes the objects of the open batch without any step (a failed build).
    void DiscardBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    // Objects are being woken (a batch's end, or an object and its children
    // becoming active): until it ends, some of them are active without their
    // components' enable steps having run yet.
    bool waking() const { return batchEndDepth_ > 0 || wakingDepth_ > 0; }

    // Searches skip objects that are marked for destruction.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitObjects([&](GameObject& go) {
            if (!includeInactive && !go.activeInHierarchy()) return true;
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitObjects([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy())
                for (T* c : go.GetComponents<T>())
                    out.push_back(c);
            return true;
        });
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;
    // An active object by name, or by a path of names from a root ("Canvas/GameUI").
    GameObject* Find(const std::string& nameOrPath) const;
    // Calls `visit` for every live object in hierarchy order until it returns false.
    void VisitObjects(const std::function<bool(GameObject&)>& visit) const;

    // Scenes.
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    std::vector<std::string> buildScenes;  // the build-index list
    // Builds the scene now; every object that is not marked to survive is destroyed
    // as by Destroy, at the end of the frame, so that the caller may be one of
    // them. Between frames, with no step or routine running, they go at once.
    bool LoadScene(const std::string& name, std::string* error = nullptr);
    // Finishes at the end of the `sceneLoadFrames`-th frame from now; 0 finishes
    // inside this call (the replaced objects still go at the end of the frame).
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    int sceneLoadFrames = 1;
    const std::string& activeSceneName() const { return activeSceneName_; }
    int activeScene() const { return activeScene_; }

    // Application events from the front end.
    void SendApplicationFocus(bool hasFocus);
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    bool isQuitting() const { return quitting_; }

    // Subsystems (physics, tweens, ...), one per class.
    // By class number first (what EnsureSubsystem made: one load, as the interface
    // asks for its roster dozens of times a frame); a subsystem of a class derived
    // from T is found by a cast, off the per-frame paths.
    template <class T>
    T* GetSubsystem() const {
        const uint32_t id = Component::ClassId<T>();
        if (id < subsystemByClass_.size())
            if (Subsystem* s = subsystemByClass_[id]) return static_cast<T*>(s);
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T, class... Args>
    T& EnsureSubsystem(Args&&... args) {
        if (T* t = GetSubsystem<T>()) return *t;
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        subsystems_.push_back(std::move(s));
        const uint32_t id = Component::ClassId<T>();
        if (id >= subsystemByClass_.size()) subsystemByClass_.resize(id + 1, nullptr);
        subsystemByClass_[id] = &ref;
        return ref;
    }

    // Rises whenever an object joins, leaves or moves in the hierarchy, becomes
    // active or inactive, or gains, loses, enables or disables a component, so that
    // what is derived from the hierarchy (the interface's hit-test order) can be
    // kept until it changes.
    uint64_t hierarchyVersion() const { return hierarchyVersion_; }
    // Rises as hierarchyVersion does, but only for changes within a watched subtree
    // or to an object above one (which can move the subtree among the rest or take it
    // under another): what is derived from a few subtrees (the interface's roster) is
    // then not made again each time pooled objects elsewhere come and go. A subtree
    // is watched once per WatchSubtree until as many UnwatchSubtree calls.
    uint64_t watchedVersion() const { return watchedVersion_; }
    void WatchSubtree(GameObject& top);
    void UnwatchSubtree(GameObject& top);

    // Called by GameObject and Component.
    void OnComponentAdded(Component& c);
    void OnParentChanged(GameObject& go);
    void OnActiveChanged(GameObject& go);
    void OnEnabledChanged(Component& c);

private:
    friend class Transform;
    friend class GameObject;

    enum List { kUpdateList = 0, kLateList = 1, kFixedList = 2 };
    void Register(Component& c);
    void Unregister(Component& c);
    template <class Call>
    void RunList(List which, Call call);
    void CompactLists();
    void FlushStarts();
    void PhysicsStep();
    void EndOfFrame();
    void Activate(Component& c);  // creation step if due, then enable step if due
    void Disable(Component& c);   // the disable step if the enable step ran
    void Forget(Component& c);
    void Detach(GameObject& root);
    void SetHierarchyActive(GameObject& go, bool parentActive);
    void MarkDestroyed(GameObject& go);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void DeleteTree(GameObject& go);
    void FlushDestroyed();
    bool PerformLoad(const std::string& name, bool deferReplacedObjects, std::string& error);
    void RescueSurvivors(GameObject& root);
    // No component code is on the call stack: objects may be deleted here.
    bool AtSafePoint() const { return stepDepth_ == 0 && batchEndDepth_ == 0 && !scheduler.resuming(); }

    std::vector<std::unique_ptr<GameObject>> objects_;  // unordered; GameObject::worldIndex_
    std::vector<Transform*> roots_;                     // hierarchy order
    std::vector<Component*> lists_[3];
    std::vector<Component*> startQueue_;
    std::vector<GameObject*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    struct Delayed {
        Ref<Object> target;
        bool isObject;
        double when;
    };
    std::vector<Delayed> delayed_;
    int batchDepth_ = 0;
    int stepDepth_ = 0;
    int batchEndDepth_ = 0;
    int wakingDepth_ = 0;
    std::vector<GameObject*> batchObjects_;
    std::vector<Ref<Component>> batchComponents_;  // added to older objects during a batch
    bool listsDirty_ = false;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::vector<SceneEntry> sceneRegistry_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;
    std::string activeSceneName_;
    int activeScene_ = 0;
    int nextSceneId_ = 1;
    bool quitting_ = false;

    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::vector<Subsystem*> subsystemByClass_;  // by class number: what EnsureSubsystem made
    // A change to the object itself (active, components): it matters to a watched
    // subtree that holds it; a change above a watched subtree reaches that subtree's
    // own objects, which count it.
    void ChangedAt(const GameObject& go);
    // A change that can move, or change what holds, the object's subtree.
    void MovedAt(const GameObject& go);
    bool InWatched(const GameObject& go) const;
    bool AboveWatched(const GameObject& go) const;

    uint64_t hierarchyVersion_ = 0;
    uint64_t watchedVersion_ = 0;
    std::vector<GameObject*> watched_;  // once per watch
};

}  // namespace eng
