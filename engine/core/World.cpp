#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

namespace eng {

namespace {
// Counts a stretch in which component code runs, for AtSafePoint.
struct DepthGuard {
    int& depth;
    bool counts;
    explicit DepthGuard(int& d, bool count = true) : depth(d), counts(count) { depth += counts; }
    ~DepthGuard() { depth -= counts; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

World::World(uint64_t seed) : random(seed) {}

World::~World() {
    // Tear down without running steps: the world is going away, not the scene.
    scheduler.StopAll();
    subsystems_.clear();
    subsystemByClass_.clear();
    roots_.clear();
    for (auto& l : lists_)
        l.clear();
    objects_.clear();
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = go.get();
    raw->worldIndex_ = objects_.size();
    raw->scene_ = activeScene_;
    objects_.push_back(std::move(go));
    roots_.push_back(&raw->transform);
    ++hierarchyVersion_;
    if (batchDepth_ > 0) {
        raw->awakePending_ = true;
        batchObjects_.push_back(raw);
    }
    if (parent) raw->transform.SetParent(parent, false);
    return raw;
}

void World::OnParentChanged(GameObject& go) {
    MovedAt(go);
    Transform* p = go.transform.parent();
    SetHierarchyActive(go, p ? p->gameObject().activeInHierarchy() : true);
}

void World::OnActiveChanged(GameObject& go) {
    Transform* p = go.transform.parent();
    SetHierarchyActive(go, p ? p->gameObject().activeInHierarchy() : true);
}

void World::SetHierarchyActive(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_;
    if (now == go.activeInHierarchy_) {
        return;  // nothing changes below either: children follow this object
    }
    go.activeInHierarchy_ = now;
    ChangedAt(go);
    DepthGuard waking(wakingDepth_, now);
    if (now) {
        // Parents before children, components in order.
        if (!go.awakePending_) {
            auto n = go.components_.size();
            for (size_t i = 0; i < n && i < go.components_.size(); ++i) {
                if (!go.activeInHierarchy_) break;  // a step deactivated it again
                Activate(*go.components_[i]);
            }
        }
    } else {
        for (size_t i = 0; i < go.components_.size(); ++i)
            Disable(*go.components_[i]);
        // Routines belong to active objects only; repeating calls go on.
        for (size_t i = 0; i < go.components_.size(); ++i)
            scheduler.StopAllOf(go.components_[i].get(), Scheduler::StopWhich::Routines);
    }
    auto children = go.transform.children();  // a step may reparent
    for (Transform* c : children)
        if (c->parent() == &go.transform) SetHierarchyActive(c->gameObject(), go.activeInHierarchy_);
}

void World::Activate(Component& c) {
    GameObject& go = c.gameObject();
    if (c.destroyRequested_ || go.destroyRequested_ || !go.activeInHierarchy_ || go.awakePending_) return;
    if (!c.awake_) {
        c.awake_ = true;
        c.Awake();
        if (c.destroyRequested_ || go.destroyRequested_ || !go.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        ChangedAt(go);
        Register(c);
        c.OnEnable();
    }
}

void World::Disable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    ChangedAt(c.gameObject());
    Unregister(c);
    c.OnDisable();
}

// Nothing may point at the component once it is deleted: no routine, no queued
// Start, no subsystem record.
void World::Forget(Component& c) {
    scheduler.StopAllOf(&c, Scheduler::StopWhich::Both);  // including any started by OnDestroy
    for (auto& s : subsystems_)
        s->OnComponentDestroyed(c);
    for (auto& q : startQueue_)
        if (q == &c) q = nullptr;
}

void World::Detach(GameObject& root) {
    MovedAt(root);  // while it still hangs where it was
    auto& list = root.transform.parent_ ? root.transform.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &root.transform), list.end());
    root.transform.parent_ = nullptr;
}

void World::WatchSubtree(GameObject& top) {
    ++top.watches_;
    watched_.push_back(&top);
    ++watchedVersion_;
}

void World::UnwatchSubtree(GameObject& top) {
    auto it = std::find(watched_.begin(), watched_.end(), &top);
    if (it == watched_.end()) return;
    watched_.erase(it);
    --top.watches_;
    ++watchedVersion_;
}

bool World::InWatched(const GameObject& go) const {
    for (const Transform* t = &go.transform; t; t = t->parent_)
        if (t->owner_->watches_ > 0) return true;
    return false;
}

bool World::AboveWatched(const GameObject& go) const {
    for (const GameObject* w : watched_)
        if (w->transform.IsChildOf(go.transform)) return true;
    return false;
}

void World::ChangedAt(const GameObject& go) {
    ++hierarchyVersion_;
    if (!watched_.empty() && InWatched(go)) ++watchedVersion_;
}

void World::MovedAt(const GameObject& go) {
    ++hierarchyVersion_;
    if (!watched_.empty() && (InWatched(go) || AboveWatched(go))) ++watchedVersion_;
}

void World::OnComponentAdded(Component& c) {
    MovedAt(c.gameObject());  // a canvas added above a watched one takes it in
    if (batchDepth_ > 0) {
        // Its steps wait for the end of the batch, like those of new objects.
        if (!c.gameObject().awakePending_) batchComponents_.emplace_back(&c);
        return;
    }
    Activate(c);
}

void World::OnEnabledChanged(Component& c) {
    MovedAt(c.gameObject());  // the flag counts even where no step follows (an inactive object)
    if (c.enabled_)
        Activate(c);
    else
        Disable(c);
}

void World::Register(Component& c) {
    // A component joins the per-frame lists only once its Start has run, so no
    // per-frame step can come before it.
    if (!c.started_) {
        if (!c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        return;
    }
    for (int l = 0; l < 3; ++l) {
        uint8_t bit = l == kUpdateList ? kHookUpdate : (l == kLateList ? kHookLateUpdate : kHookFixedUpdate);
        if ((c.hooks_ & bit) && c.listIndex_[l] < 0) {
            c.listIndex_[l] = static_cast<int>(lists_[l].size());
            lists_[l].push_back(&c);
        }
    }
}

void World::Unregister(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.listIndex_[l] >= 0) {
            // Leave a hole: a loop may be running over this list right now.
            lists_[l][static_cast<size_t>(c.listIndex_[l])] = nullptr;
            c.listIndex_[l] = -1;
            listsDirty_ = true;
        }
    }
}

void World::CompactLists() {
    if (!listsDirty_) return;
    for (int l = 0; l < 3; ++l) {
        auto& list = lists_[l];
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
            if (Component* c = list[r]) {
                c->listIndex_[l] = static_cast<int>(w);
                list[w++] = c;
            }
        list.resize(w);
    }
    listsDirty_ = false;
}

void World::FlushStarts() {
    // Components enabled by a Start wait for the next flush (their Start then runs
    // before their first per-frame step all the same).
    size_t n = startQueue_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = startQueue_[i];
        if (!c) continue;
        startQueue_[i] = nullptr;
        c->startQueued_ = false;
        if (c->started_ || !c->enableCalled_ || c->destroyRequested_) continue;
        c->started_ = true;
        c->Start();
        if (c->enableCalled_ && !c->destroyRequested_) Register(*c);
    }
    startQueue_.erase(startQueue_.begin(), startQueue_.begin() + static_cast<std::ptrdiff_t>(n));
}

template <class Call>
void World::RunList(List which, Call call) {
    auto& list = lists_[which];
    // The size at the start is the snapshot: components enabled during the loop
    // are appended past it and join next frame; disabled ones leave a hole.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = list[i]) call(c);
}

// ---------------------------------------------------------------- the frame

void World::Step(float realSeconds) {
    DepthGuard stepping(stepDepth_);
    float real = std::clamp(realSeconds, 0.0f, time.maximumDeltaTime);
    float scale = std::max(0.0f, time.timeScale);
    float game = real * scale;
    ++time.frameCount;
    time.unscaledDeltaTime = real;
    time.deltaTime = game;
    time.unscaledTimeExact += real;
    time.timeExact += game;
    time.unscaledTime = static_cast<float>(time.unscaledTimeExact);
    time.time = static_cast<float>(time.timeExact);

    FlushStarts();

    // Physics steps of a fixed length of game time.
    time.accumulator += game;
    const double fixed = time.fixedDeltaTime;
    int steps = 0;
    while (game > 0 && time.accumulator + 1e-9 >= fixed) {
        if (steps == time.maxPhysicsStepsPerFrame) {
            time.accumulator = 0;  // too far behind: drop the rest rather than spiral
            break;
        }
        time.accumulator -= fixed;
        ++steps;
        PhysicsStep();
    }
    time.deltaTime = game;

    FlushStarts();
    RunList(kUpdateList, [](Component* c) { c->Update(); });
    scheduler.RunFramePhase();
    for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->AfterRoutines(*this);
    RunList(kLateList, [](Component* c) { c->LateUpdate(); });
    EndOfFrame();
}

void World::PhysicsStep() {
    time.inPhysicsStep = true;
    time.deltaTime = time.fixedDeltaTime;
    time.fixedTimeExact += time.fixedDeltaTime;
    time.fixedTime = static_cast<float>(time.fixedTimeExact);
    FlushStarts();
    RunList(kFixedList, [](Component* c) { c->FixedUpdate(); });
    for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->PhysicsStep(*this, time.fixedDeltaTime);
    scheduler.RunPhysicsPhase();
    time.inPhysicsStep = false;
}

void World::EndOfFrame() {
    // Delayed destruction whose time has come.
    if (!delayed_.empty()) {
        auto due = std::partition(delayed_.begin(), delayed_.end(),
                                  [&](const Delayed& d) { return d.when > time.timeExact + 1e-6; });
        std::vector<Delayed> now(std::make_move_iterator(due), std::make_move_iterator(delayed_.end()));
        delayed_.erase(due, delayed_.end());
        for (auto& d : now)
            if (Object* o = d.target.get()) {
                if (d.isObject)
                    Destroy(static_cast<GameObject*>(o));
                else
                    Destroy(static_cast<Component*>(o));
            }
    }
    FlushDestroyed();

    // Background loads due this frame.
    if (!loads_.empty()) {
        auto pending = loads_;
        loads_.clear();
        for (auto& op : pending) {
            if (--op->framesLeft > 0) {
                op->progress = 0.5f;
                loads_.push_back(op);
                continue;
            }
            std::string error;
            if (!PerformLoad(op->sceneName, false, error)) {
                op->failed = true;
                op->error = error;
            }
            op->isDone = true;
            op->progress = 1;
        }
        // What the new scenes' creation steps destroyed, loads they made included.
        FlushDestroyed();
    }
    CompactLists();
}

// ---------------------------------------------------------------- destruction

void World::Destroy(GameObject* go, float delay) {
    if (!go || go->destroyRequested_) return;
    if (delay > 0) {
        delayed_.push_back({Ref<Object>(go), true, time.timeExact + delay});
        return;
    }
    MarkDestroyed(*go);
    pendingObjects_.push_back(go);
}

void World::Destroy(Component* c, float delay) {
    if (!c || c->destroyRequested_) return;
    if (delay > 0) {
        delayed_.push_back({Ref<Object>(c), false, time.timeExact + delay});
        return;
    }
    c->destroyRequested_ = true;
    MovedAt(c->gameObject());
    Unregister(*c);
    for (auto& s : subsystems_)
        s->OnDestroyRequested(*c);
    pendingComponents_.push_back(c);
}

void World::MarkDestroyed(GameObject& go) {
    // From now on the object takes no more steps but its OnDisable and OnDestroy.
    go.destroyRequested_ = true;
    ChangedAt(go);
    for (auto& c : go.components_) {
        c->destroyRequested_ = true;
        Unregister(*c);
        for (auto& s : subsystems_)
            s->OnDestroyRequested(*c);
    }
    for (Transform* t : go.transform.children())
        MarkDestroyed(t->gameObject());
}

void World::FlushDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left (bounded by the
    // number of objects, since each can be destroyed only once).
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (Component* c : comps)
            if (!c->gameObject().destroyRequested_) DestroyComponentNow(*c);
        auto objs = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (GameObject* go : objs) {
            // A child whose parent is also in the list goes with the parent.
            Transform* p = go->transform.parent();
            bool parentPending = false;
            for (; p; p = p->parent())
                if (p->gameObject().destroyRequested_) {
                    parentPending = true;
                    break;
                }
            if (!parentPending) DestroyNow(*go);
        }
    }
}

namespace {
void ForTree(GameObject& go, const std::function<void(GameObject&)>& f) {
    f(go);
    auto children = go.transform.children();
    for (Transform* c : children)
        ForTree(c->gameObject(), f);
}
}  // namespace

void World::DestroyNow(GameObject& root) {
    // Disable steps, then destroy steps, each over the tree in hierarchy order.
    ForTree(root, [&](GameObject& go) {
        for (auto& c : go.components_)
            Disable(*c);
    });
    ForTree(root, [&](GameObject& go) {
        for (auto& c : go.components_) {
            scheduler.StopAllOf(c.get(), Scheduler::StopWhich::Both);
            if (c->awake_) c->OnDestroy();
        }
    });
    ForTree(root, [&](GameObject& go) {
        for (auto& c : go.components_)
            Forget(*c);
        for (auto& s : subsystems_)
            s->OnObjectDestroyed(go);
    });
    Detach(root);
    DeleteTree(root);
}

void World::DestroyComponentNow(Component& c) {
    Disable(c);
    scheduler.StopAllOf(&c, Scheduler::StopWhich::Both);
    if (c.awake_) c.OnDestroy();
    Forget(c);
    auto& comps = c.gameObject().components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != comps.end()) comps.erase(it);
}

void World::DeleteTree(GameObject& go) {
    auto children = go.transform.children_;
    for (Transform* c : children)
        DeleteTree(c->gameObject());
    go.transform.children_.clear();
    for (auto& c : go.components_)
        Unregister(*c);
    // A watch its owner did not undo (no OnDestroy ran) must not outlive the object.
    if (go.watches_ > 0) std::erase(watched_, &go);
    size_t i = go.worldIndex_;
    std::swap(objects_[i], objects_.back());
    objects_[i]->worldIndex_ = i;
    objects_.pop_back();  // deletes `go`
}

void World::MarkSurvivor(GameObject& go) { go.survives_ = true; }

// ---------------------------------------------------------------- batches

void World::BeginBatch() { ++batchDepth_; }

void World::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    DepthGuard activating(batchEndDepth_);
    auto made = std::move(batchObjects_);
    batchObjects_.clear();
    // Roots of the batch: objects whose parent was not made in it. Their trees are
    // visited in hierarchy order.
    std::vector<GameObject*> batchRoots;
    for (GameObject* go : made) {
        Transform* p = go->transform.parent();
        if (!p || !p->gameObject().awakePending_) batchRoots.push_back(go);
    }
    // Only roots that share a parent need their sibling order, and it is read from
    // the back of the parent's list, where new objects are: filling a pool of n
    // under one parent costs each copy its own place, not the n copies before it
    // (reading the whole list made that n²; looking each index up in the
    // comparator made a batch of n roots n² log n).
    std::unordered_map<const Transform*, size_t> sharing;
    std::unordered_set<const Transform*> rootSet;
    for (GameObject* go : batchRoots) {
        ++sharing[go->transform.parent()];
        rootSet.insert(&go->transform);
    }
    std::unordered_map<const Transform*, size_t> siblingIndex;
    for (const auto& [p, count] : sharing) {
        if (count < 2) continue;
        const auto& list = p ? p->children() : roots_;
        size_t found = 0;
        for (size_t i = list.size(); i-- > 0 && found < count;)
            if (rootSet.contains(list[i])) {
                siblingIndex[list[i]] = i;
                ++found;
            }
    }
    std::sort(batchRoots.begin(), batchRoots.end(), [&](GameObject* a, GameObject* b) {
        // Keep roots in sibling order where they share a parent; else creation order.
        if (a->transform.parent() == b->transform.parent())
            return siblingIndex[&a->transform] < siblingIndex[&b->transform];
        return a->InstanceId() < b->InstanceId();
    });
    std::vector<Ref<GameObject>> order;
    std::function<void(GameObject&)> collect = [&](GameObject& go) {
        if (!go.awakePending_) return;
        order.emplace_back(&go);
        for (Transform* c : go.transform.children())
            collect(c->gameObject());
    };
    for (GameObject* r : batchRoots)
        collect(*r);
    for (auto& ref : order)
        if (GameObject* go = ref.get()) go->awakePending_ = false;
    auto added = std::move(batchComponents_);
    batchComponents_.clear();
    for (auto& ref : order) {
        GameObject* go = ref.get();
        if (!go || !go->activeInHierarchy_) continue;
        auto n = go->components_.size();
        for (size_t i = 0; i < n && i < go->components_.size(); ++i)
            Activate(*go->components_[i]);
    }
    for (auto& ref : added)
        if (Component* c = ref.get()) Activate(*c);
}

void World::DiscardBatch() {
    auto made = std::move(batchObjects_);
    batchObjects_.clear();
    for (auto& ref : batchComponents_)
        if (Component* c = ref.get()) DestroyComponentNow(*c);
    batchComponents_.clear();
    batchDepth_ = 0;
    std::vector<Ref<GameObject>> refs(made.begin(), made.end());
    for (auto& r : refs) {
        GameObject* go = r.get();
        if (!go) continue;
        Transform* p = go->transform.parent();
        if (p && p->gameObject().awakePending_) continue;  // goes with its parent
        Detach(*go);
        DeleteTree(*go);
    }
}

// ---------------------------------------------------------------- search

void World::VisitObjects(const std::function<bool(GameObject&)>& visit) const {
    // Depth first with a stack of its own (children pushed last to first): searches
    // run over the whole scene, and a call per object through a std::function
    // doubled their cost. Skipped objects keep their children from the walk.
    std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& go = t->gameObject();
        if (go.destroyRequested_ || go.awakePending_) continue;
        if (!visit(go)) return;
        const std::vector<Transform*>& kids = t->children();
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
}

GameObject* World::FindWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    VisitObjects([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag == tag) found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    VisitObjects([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag == tag) out.push_back(&go);
        return true;
    });
    return out;
}

GameObject* World::Find(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        std::string first = nameOrPath.substr(0, nameOrPath.find('/'));
        std::string rest = nameOrPath.substr(nameOrPath.find('/') + 1);
        for (Transform* r : roots_) {
            GameObject& go = r->gameObject();
            if (go.name != first || go.destroyRequested_) continue;
            if (Transform* t = r->Find(rest.c_str()))
                if (t->gameObject().activeInHierarchy() && !t->gameObject().destroyRequested_) return &t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitObjects([&](GameObject& go) {
        if (go.activeInHierarchy() && go.name == nameOrPath) found = &go;
        return found == nullptr;
    });
    return found;
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    for (auto& e : sceneRegistry_)
        if (e.name == name) {
            e.builder = std::move(builder);
            return;
        }
    sceneRegistry_.push_back({name, std::move(builder)});
}

bool World::HasScene(const std::string& name) const {
    return std::any_of(sceneRegistry_.begin(), sceneRegistry_.end(), [&](const auto& e) { return e.name == name; });
}

bool World::LoadScene(const std::string& name, std::string* error) {
    std::string err;
    bool ok = PerformLoad(name, !AtSafePoint(), err);
    if (!ok && error) *error = err;
    return ok;
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>();
    op->sceneName = name;
    op->framesLeft = sceneLoadFrames;
    if (sceneLoadFrames <= 0) {
        std::string error;
        if (!PerformLoad(name, true, error)) {
            op->failed = true;
            op->error = error;
        }
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    loads_.push_back(op);
    return op;
}

bool World::PerformLoad(const std::string& name, bool deferReplacedObjects, std::string& error) {
    auto it = std::find_if(sceneRegistry_.begin(), sceneRegistry_.end(), [&](const auto& e) { return e.name == name; });
    if (it == sceneRegistry_.end()) {
        error = "Scene '" + name + "' is not registered";
        Log::Error(error);
        return false;
    }
    // Build first, so that a scene that fails leaves the current one as it was.
    int previousScene = activeScene_;
    int sceneId = nextSceneId_++;
    std::vector<Transform*> oldRoots = roots_;
    activeScene_ = sceneId;
    BeginBatch();
    bool ok = false;
    try {
        ok = it->builder(*this, error);
    } catch (const std::exception& ex) {
        error = ex.what();
        ok = false;
    }
    if (!ok) {
        DiscardBatch();
        activeScene_ = previousScene;
        if (error.empty()) error = "Scene '" + name + "' failed to build";
        Log::Error("Scene '" + name + "' did not load: " + error);
        return false;
    }
    for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->SceneBuilt(*this, sceneId);
    // Replace everything that came before and is not marked to survive.
    for (Transform* r : oldRoots) {
        GameObject& go = r->gameObject();
        if (go.survives_ || go.destroyRequested_) continue;
        RescueSurvivors(go);
        Destroy(&go);
    }
    if (!deferReplacedObjects) FlushDestroyed();
    activeSceneName_ = name;
    EndBatch();
    for (size_t i = 0; i < subsystems_.size(); ++i)
        subsystems_[i]->SceneWoken(*this, sceneId);
    return true;
}

void World::RescueSurvivors(GameObject& root) {
    // The topmost survivors below the root; their own children go with them.
    std::vector<Transform*> found;
    std::function<void(Transform&)> walk = [&](Transform& t) {
        for (Transform* c : t.children()) {
            GameObject& go = c->gameObject();
            if (go.destroyRequested_) continue;
            if (go.survives_)
                found.push_back(c);
            else
                walk(*c);
        }
    };
    walk(root.transform);
    // In the root's place, so that hierarchy order keeps the old scene first.
    int index = root.transform.GetSiblingIndex();
    for (Transform* t : found) {
        t->SetParent(nullptr, true);
        t->SetSiblingIndex(index++);
    }
}

// ---------------------------------------------------------------- application events

namespace {
template <class F>
void ForEachEnabled(const World& world, F&& f) {
    std::vector<Ref<Component>> targets;
    world.VisitObjects([&](GameObject& go) {
        if (go.activeInHierarchy())
            for (auto& c : go.components())
                if (c->isActiveAndEnabled()) targets.emplace_back(c.get());
        return true;
    });
    for (auto& r : targets)
        if (Component* c = r.get()) f(*c);
}
}  // namespace

void World::SendApplicationFocus(bool hasFocus) {
    ForEachEnabled(*this, [&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void World::SendApplicationPause(bool paused) {
    ForEachEnabled(*this, [&](Component& c) { c.OnApplicationPause(paused); });
}

void World::SendApplicationQuit() {
    quitting_ = true;
    ForEachEnabled(*this, [&](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace eng
