#include "engine/render/RenderRoster.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"

namespace eng {

namespace {

const std::string kMainCameraTag = "MainCamera";

// What the old search of the scene asked of the main camera.
bool CouldBeMain(const Camera& c) {
    const GameObject& go = c.gameObject();
    return c.enabled() && !c.isDestroyed() && !go.isDestroyed() && go.activeInHierarchy() && go.tag == kMainCameraTag;
}

// Sibling indices from the top level down, then the component's place on its
// object: cameras compare in the order a search of the scene meets them.
std::vector<size_t> SearchKey(const Camera& c) {
    std::vector<size_t> key;
    for (const Transform* t = &c.transform(); t; t = t->parent())
        key.push_back(static_cast<size_t>(t->GetSiblingIndex()));
    std::reverse(key.begin(), key.end());
    const auto& components = c.gameObject().components();
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].get() == &c) key.push_back(i);
    return key;
}

}  // namespace

RenderRoster& RenderRoster::Of(World& world) { return world.EnsureSubsystem<RenderRoster>(world); }

template <class T>
void RenderRoster::Join(List<T>& list, T& item) {
    if (!places_.try_emplace(&item, list.items.size()).second) return;
    list.items.push_back(&item);
}

template <class T>
void RenderRoster::Leave(List<T>& list, T& item) {
    auto it = places_.find(&item);
    if (it == places_.end()) return;
    size_t place = it->second;
    places_.erase(it);
    T* last = list.items.back();
    list.items[place] = last;
    list.items.pop_back();
    if (last != &item) places_[last] = place;
}

void RenderRoster::Add(Component& c) {
    if (auto* m = c.As<MeshRenderer>())
        Join(meshes_, *m);
    else if (auto* r = c.As<ModelRenderer>())
        Join(models_, *r);
    else if (auto* t = c.As<TrailRenderer>())
        Join(trails_, *t);
    else if (auto* p = c.As<ParticleSystem>())
        Join(particles_, *p);
    else if (auto* l = c.As<Light>())
        Join(lights_, *l);
    else if (auto* s = c.As<RenderSettings>())
        Join(settings_, *s);
    else if (auto* cam = c.As<Camera>()) {
        Join(cameras_, *cam);
        mainKnown_ = false;
    }
}

void RenderRoster::Remove(Component& c) {
    if (auto* m = c.As<MeshRenderer>())
        Leave(meshes_, *m);
    else if (auto* r = c.As<ModelRenderer>())
        Leave(models_, *r);
    else if (auto* t = c.As<TrailRenderer>())
        Leave(trails_, *t);
    else if (auto* p = c.As<ParticleSystem>())
        Leave(particles_, *p);
    else if (auto* l = c.As<Light>())
        Leave(lights_, *l);
    else if (auto* s = c.As<RenderSettings>())
        Leave(settings_, *s);
    else if (auto* cam = c.As<Camera>()) {
        Leave(cameras_, *cam);
        mainKnown_ = false;
    }
}

Camera* RenderRoster::mainCamera() {
    // While the world wakes objects, a camera it has not reached yet has had no
    // enable step, yet the search counted it (its object is already active): the
    // search answers then, as before.
    if (world_->waking()) return FindMainCamera();
    bool same = mainKnown_ && tagged_.size() == cameras_.items.size() &&
                (taggedCount_ < 2 || mainHierarchy_ == world_->hierarchyVersion());
    for (size_t i = 0; same && i < cameras_.items.size(); ++i)
        same = (tagged_[i] != 0) == CouldBeMain(*cameras_.items[i]);
    if (same) return main_;
    mainKnown_ = true;
    mainHierarchy_ = world_->hierarchyVersion();
    tagged_.assign(cameras_.items.size(), 0);
    taggedCount_ = 0;
    main_ = nullptr;
    std::vector<size_t> mainKey;
    for (size_t i = 0; i < cameras_.items.size(); ++i) {
        Camera* c = cameras_.items[i];
        if (!CouldBeMain(*c)) continue;
        tagged_[i] = 1;
        if (++taggedCount_ == 1) {
            main_ = c;
            continue;
        }
        // More than one: the first in hierarchy order, as a search of the scene finds.
        if (mainKey.empty()) mainKey = SearchKey(*main_);
        if (std::vector<size_t> key = SearchKey(*c); key < mainKey) {
            main_ = c;
            mainKey = std::move(key);
        }
    }
    return main_;
}

Camera* RenderRoster::FindMainCamera() {
    for (GameObject* go : world_->FindGameObjectsWithTag(kMainCameraTag))
        if (go->activeInHierarchy())
            for (Camera* c : go->GetComponents<Camera>())
                if (c->enabled()) return c;
    return nullptr;
}

}  // namespace eng
