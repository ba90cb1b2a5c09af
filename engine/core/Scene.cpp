/*
 * Owns the game objects through a map, keeps the parentless ones in an ordered root list, and
 * calls components from one list per callback kind. Objects made inside a batch are collected and
 * woken when the outermost batch closes. Register files a component under the callbacks it
 * declares, RunList walks those lists, and Guard catches what a callback throws. Unregister blanks
 * entries to null instead of erasing them, so a walk in progress keeps its indices. Deferred and
 * immediate destruction both end in DestroyNow.
 */
#include "engine/core/Scene.h"

#include <spdlog/spdlog.h>

#include "engine/core/Component.h"
#include "engine/core/ContentLoad.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Transform.h"

namespace Engine {

Scene::Scene() = default;

Scene::~Scene() { DestroyAll(); }

// Builds two texts: a short one with the component and object names, and a located one that starts
// with the content file when SourceOf knows it.
void Scene::LogCallbackError(const char* what, const Component* component, const std::exception& error) {
    const char* message = error.what();
    if (!component) {
        LogCallbackException(fmt::format("Exception in {}: {}", what, message));
        return;
    }
    // A load error names its file and field already; anything else thrown while content
    // wakes is told by the component's entry in its template.
    std::string located = message;
    if (!dynamic_cast<const ContentError*>(&error)) {
        const Scene* scene = component->gameObject().scene();
        const std::string source = scene ? scene->SourceOf(component) : std::string();
        located = source.empty() ? fmt::format("{}.{}: {}", component->TypeName(), what, message)
                                 : fmt::format("{}: {}.{}: {}", source, component->TypeName(), what, message);
    }
    LogCallbackException(fmt::format("Exception in {}.{} on '{}': {}", component->TypeName(), what, component->name(), message),
                         located);
}

// Outside a batch the note is dropped. Just the two pointers are stored, not copies of the
// strings.
void Scene::NoteSource(const Component* component, const std::string* file, const std::string* pointer) {
    if (inBatch()) batchSources_.push_back({component, file, pointer});
}

std::string Scene::SourceOf(const Component* component) const {
    for (const Source& s : batchSources_) {
        // An empty pointer means the document root and is shown as "/", so file "a.json" with an
        // empty pointer reads "a.json: /".
        if (s.component == component) return *s.file + ": " + (s.pointer->empty() ? "/" : *s.pointer);
    }
    return {};
}

// The scene owns the object from the moment it enters objects_; the returned reference is valid
// until the object is destroyed.
GameObject& Scene::CreateObject(const std::string& name, Transform* parent, bool rect) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, name, rect));
    GameObject& go = *owned;
    objects_.emplace(&go, std::move(owned));
    if (parent) {
        go.transform().SetParent(parent, false);
    } else {
        roots_.push_back(&go);
        go.RefreshActivity();
    }
    // Inside a batch the object is also remembered through a Ref, so EndBatch can tell if it was
    // destroyed before waking.
    if (inBatch()) batchObjects_.emplace_back(&go);
    return go;
}

GameObject* Scene::Find(const std::string& name) const {
    GameObject* found = nullptr;
    for (GameObject* root : roots_) {
        // Passing false leaves inactive objects out of the walk. Returning false from the visitor
        // stops this tree, and the check after it stops the remaining roots.
        root->VisitTree(false, [&](const GameObject& go) {
            if (go.name() == name && !go.IsDestroyPending()) {
                found = const_cast<GameObject*>(&go);
                return false;
            }
            return true;
        });
        if (found) break;
    }
    return found;
}

std::vector<GameObject*> Scene::FindAll(const std::string& name, bool includeInactive) const {
    std::vector<GameObject*> out;
    for (GameObject* root : roots_) {
        root->VisitTree(includeInactive, [&](const GameObject& go) {
            if (go.name() == name && !go.IsDestroyPending()) out.push_back(const_cast<GameObject*>(&go));
            return true;
        });
    }
    return out;
}

// Destruction

void Scene::Destroy(Object* target) {
    // An already pending target is ignored, so repeated calls queue it once.
    if (!target || target->IsDestroyPending()) return;
    if (dynamic_cast<Transform*>(target)) {
        throw InvalidArgumentError("A Transform cannot be destroyed on its own; destroy its GameObject");
    }
    // The mark takes effect at once: Find and FindAll skip the object although it lives until the
    // flush.
    target->destroyPending_ = true;
    destroyQueue_.emplace_back(target, target->GetLifeAnchor());
}

// A pending mark does not stop this path, so a queued target can be freed early; its queue entry
// is then recognised by its dead anchor.
void Scene::DestroyImmediate(Object* target) {
    if (!target) return;
    if (dynamic_cast<Transform*>(target)) {
        throw InvalidArgumentError("A Transform cannot be destroyed on its own; destroy its GameObject");
    }
    DestroyNow(target);
}

void Scene::FlushDestroyQueue() {
    // Callbacks may call Destroy while the batch runs. Those targets land in the emptied queue and
    // are handled by another pass of this same flush.
    while (!destroyQueue_.empty()) {
        std::vector<std::pair<Object*, std::shared_ptr<LifeAnchor>>> batch;
        batch.swap(destroyQueue_);
        // Objects queued earlier in the batch may own later ones: only live anchors count.
        for (auto& [o, anchor] : batch) {
            if (anchor->alive) DestroyNow(o);
        }
    }
}

void Scene::DestroyNow(Object* target) {
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        DestroyObjectTree(go);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        DestroyComponent(c);
    }
}

// Runs OnDisable, stops the routines, runs OnDestroy and then frees the component, in that order.
// OnDisable runs only if OnEnable was called, and OnDestroy only if the component awoke.
void Scene::DestroyComponent(Component* c) {
    GameObject& go = c->gameObject();
    c->destroyPending_ = true;
    if (c->onEnableCalled_) {
        // Cleared before the callback, so a nested destroy from OnDisable does not run OnDisable
        // again.
        c->onEnableCalled_ = false;
        Unregister(c);
        Guard("OnDisable", c, [&] { c->OnDisable(); });
    }
    c->StopAllRoutines();
    if (c->awoken_) Guard("OnDestroy", c, [&] { c->OnDestroy(); });
    // Repeated because the component may have been registered again by its callbacks, and no list
    // may keep a pointer to it once it is freed.
    Unregister(c);
    auto& list = go.components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Moved out first so the destructor runs after the erase, when the owner's list is
        // consistent again.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
    }
}

void Scene::DestroyObjectTree(GameObject* go) {
    // The anchor outlives the object, so it can still be asked whether go exists after callbacks
    // have run.
    auto anchor = go->GetLifeAnchor();
    go->destroyPending_ = true;
    // Deactivate first so every OnDisable runs while the hierarchy is intact.
    go->destroying_ = true;
    go->RefreshActivity();
    // An OnDisable may have destroyed this object already, in which case nothing is left to do.
    if (!anchor->alive) return;

    std::vector<GameObject*> tree;
    go->VisitTree(true, [&](const GameObject& o) {
        tree.push_back(const_cast<GameObject*>(&o));
        return true;
    });
    // The whole subtree is marked before the first OnDestroy, so those callbacks cannot find its
    // objects by name or queue them again.
    for (GameObject* o : tree) {
        o->destroyPending_ = true;
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            c->StopAllRoutines();
        }
    }
    for (GameObject* o : tree) {
        // Walks by index and rereads the size, because an OnDestroy that adds a component could
        // reallocate the vector.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) Guard("OnDestroy", c, [&] { c->OnDestroy(); });
        }
    }
    if (!anchor->alive) return;
    // Detach the subtree root, then free children before parents.
    Transform& t = go->transform();
    if (t.parent()) {
        auto& siblings = t.parent()->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
        t.parent_ = nullptr;
    } else {
        RemoveRoot(go);
    }
    // Links are cleared on each object before it is freed, so its destructor sees neither parent
    // nor children.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) Unregister(c.get());
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
        auto found = objects_.find(o);
        if (found != objects_.end()) {
            // Taken out of the map before it dies, so the destructor runs with the map entry
            // already gone.
            std::unique_ptr<GameObject> doomed = std::move(found->second);
            objects_.erase(found);
        }
    }
}

void Scene::UnloadNonPersistent() {
    // Collected first because DestroyImmediate removes entries from roots_, which would break the
    // loop above.
    std::vector<GameObject*> doomed;
    for (GameObject* root : roots_) {
        if (!root->dontDestroyOnLoad()) doomed.push_back(root);
    }
    for (GameObject* go : doomed) DestroyImmediate(go);
}

void Scene::DestroyAll() {
    while (!roots_.empty()) DestroyImmediate(roots_.back());
    // Entries still queued refer to objects that are gone by now, so they are dropped without
    // being run.
    destroyQueue_.clear();
    objects_.clear();
}

// Batches

void Scene::BeginBatch() { ++batchDepth_; }

// Nested batches only lower the depth: with two open, the first call goes from 2 to 1 and returns,
// the second reaches 0 and wakes the objects. A call with no open batch does nothing.
void Scene::EndBatch() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    std::vector<Ref<GameObject>> woken;
    // Swapped out so that a batch opened by a waking object fills a fresh list instead of the one
    // being walked.
    woken.swap(batchObjects_);
    // Kept while they wake (and whatever their waking builds wakes), so an error there can
    // name its source; the capacity stays.
    struct ClearSources {
        Scene& scene;
        ~ClearSources() {
            // Waking can open and close batches of its own. Then waking_ goes 1, 2, 1, and the
            // notes stay until the outer call brings it to 0.
            if (--scene.waking_ == 0 && scene.batchDepth_ == 0) scene.batchSources_.clear();
        }
    } clearSources{*this};
    ++waking_;
    // The flags are cleared in a separate pass, so an object that wakes early finds no other
    // object of the batch still marked as pending.
    for (auto& ref : woken) {
        GameObject* go = ref.Get();
        if (!go) continue;
        go->pendingWake_ = false;
    }
    for (auto& ref : woken) {
        // Looked up again because an object woken earlier in this loop may have destroyed this
        // one.
        GameObject* go = ref.Get();
        if (go && go->activeInHierarchy_) go->Activate();
    }
}

// Registration

std::vector<Component*>& Scene::ListFor(unsigned flag) {
    switch (flag) {
        case kCallUpdate: return update_;
        case kCallLateUpdate: return lateUpdate_;
        case kCallFixedUpdate: return fixedUpdate_;
        case kCallOnGUI: return onGUI_;
        case kCallApplication: return application_;
        // Any flag not listed above gets this list, so a new callback kind needs its own case.
        default: return animatorIK_;
    }
}

// callbacks_ is a bit set, so one component may enter several lists. It joins the start queue too
// until its Start has run.
void Scene::Register(Component* c) {
    for (unsigned flag : {kCallUpdate, kCallLateUpdate, kCallFixedUpdate, kCallOnGUI, kCallApplication,
                          kCallAnimatorIK}) {
        if (c->callbacks_ & flag) ListFor(flag).push_back(c);
    }
    if (!c->started_) pendingStart_.push_back(c);
}

void Scene::Unregister(Component* c) {
    // Replacing with null keeps the list's size and positions, which RunList relies on when a
    // callback unregisters components mid-walk.
    auto drop = [c](std::vector<Component*>& list) { std::replace(list.begin(), list.end(), c, static_cast<Component*>(nullptr)); };
    for (unsigned flag : {kCallUpdate, kCallLateUpdate, kCallFixedUpdate, kCallOnGUI, kCallApplication,
                          kCallAnimatorIK}) {
        if (c->callbacks_ & flag) drop(ListFor(flag));
    }
    drop(pendingStart_);
}

void Scene::AddRoutine(const std::shared_ptr<RoutineState>& routine) { routines_.push_back(routine); }

// Frame moments

template <class F>
void Scene::RunList(std::vector<Component*>& list, unsigned /*mask*/, F&& call) {
    // The count is fixed up front: components registered by a callback are appended past n and
    // wait for the next run.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Checked right before each call, so a component disabled by an earlier one in the same
        // run is skipped.
        if (!c || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
        call(c);
    }
    // Blanked entries are removed here, once the walk is over.
    std::erase(list, nullptr);
}

void Scene::RunStarts() {
    // Components registered by a Start are picked up by another pass, so they start within the
    // same call.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            // A skipped component leaves the queue; Register queues it again as long as started_
            // is false.
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            // Set before the call, so a Start that throws is not tried again.
            c->started_ = true;
            Guard("Start", c, [&] { c->Start(); });
        }
    }
}

void Scene::RunFixedUpdate() {
    RunList(fixedUpdate_, kCallFixedUpdate, [](Component* c) { Guard("FixedUpdate", c, [&] { c->FixedUpdate(); }); });
}
void Scene::RunUpdate() {
    RunList(update_, kCallUpdate, [](Component* c) { Guard("Update", c, [&] { c->Update(); }); });
}
void Scene::RunPausedUpdate() {
    RunList(update_, kCallUpdate, [](Component* c) {
        if (c->RunsWhilePaused()) Guard("Update", c, [&] { c->Update(); });
    });
    RunList(lateUpdate_, kCallLateUpdate, [](Component* c) {
        if (c->RunsWhilePaused()) Guard("LateUpdate", c, [&] { c->LateUpdate(); });
    });
}
void Scene::RunLateUpdate() {
    RunList(lateUpdate_, kCallLateUpdate, [](Component* c) { Guard("LateUpdate", c, [&] { c->LateUpdate(); }); });
}
void Scene::RunOnGUI() {
    RunList(onGUI_, kCallOnGUI, [](Component* c) { Guard("OnGUI", c, [&] { c->OnGUI(); }); });
}
void Scene::RunAnimatorIK() {
    RunList(animatorIK_, kCallAnimatorIK, [](Component* c) { Guard("OnAnimatorIK", c, [&] { c->OnAnimatorIK(0); }); });
}
void Scene::NotifyApplicationFocus(bool hasFocus) {
    RunList(application_, kCallApplication,
            [&](Component* c) { Guard("OnApplicationFocus", c, [&] { c->OnApplicationFocus(hasFocus); }); });
}
void Scene::NotifyApplicationPause(bool paused) {
    RunList(application_, kCallApplication,
            [&](Component* c) { Guard("OnApplicationPause", c, [&] { c->OnApplicationPause(paused); }); });
}

void Scene::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        // The shared pointer is copied because a step may add routines and reallocate the vector.
        auto routine = routines_[i];
        if (!routine->running) continue;
        Component* owner = routine->owner;
        // Stays false if the step throws, so a failing routine ends instead of running again next
        // time.
        bool more = false;
        Guard("routine", owner, [&] { more = routine->step(); });
        if (!more) routine->running = false;
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& r) { return !r->running; });
}

// Roots

void Scene::AddRoot(GameObject* go) {
    if (std::find(roots_.begin(), roots_.end(), go) == roots_.end()) roots_.push_back(go);
}
void Scene::RemoveRoot(GameObject* go) { roots_.erase(std::remove(roots_.begin(), roots_.end(), go), roots_.end()); }
// Returns the number of roots when go is not among them.
int Scene::RootIndexOf(const GameObject* go) const {
    return static_cast<int>(std::find(roots_.begin(), roots_.end(), go) - roots_.begin());
}
void Scene::SetRootIndex(GameObject* go, int index) {
    RemoveRoot(go);
    // Clamped after the removal, against the shorter list: with three roots, index 5 becomes 2,
    // which is the last place.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, go);
}

}  // namespace Engine
