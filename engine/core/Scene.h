#pragma once
// Owns every GameObject of the run and calls their components at the moments of the
// frame. Objects marked to survive scene loads stay when a new scene is loaded.
// Lists of per-frame callbacks hold only components that override them.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

class Component;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Objects
    GameObject& CreateObject(const std::string& name, Transform* parent = nullptr, bool rect = false);
    const std::vector<GameObject*>& roots() const { return roots_; }
    /// First active object with this name (roots, then their children depth-first).
    GameObject* Find(const std::string& name) const;
    /// Every object with this name, active or not.
    std::vector<GameObject*> FindAll(const std::string& name, bool includeInactive = true) const;
    size_t objectCount() const { return objects_.size(); }

    /// Deferred destruction at the end of the frame.
    void Destroy(Object* target);
    void DestroyImmediate(Object* target);
    /// Destroys everything queued by Destroy (end of frame).
    void FlushDestroyQueue();
    /// Destroys every root not marked to survive scene loads (immediately).
    void UnloadNonPersistent();

    // Instantiation batches: objects created inside a batch wake (Awake, OnEnable) only
    // when the outermost batch ends, so references between them can be wired first.
    void BeginBatch();
    void EndBatch();
    bool inBatch() const { return batchDepth_ > 0; }
    /// Notes where a component of the open batch was written ("file" and the JSON pointer
    /// of its entry; both must outlive the batch), so an error its waking throws can say
    /// so. Forgotten when the outermost batch ends.
    void NoteSource(const Component* component, const std::string* file, const std::string* pointer);
    /// "file: /pointer" of a component of the open batch, empty when not noted.
    std::string SourceOf(const Component* component) const;

    // Frame moments, driven by Runtime
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    /// Update and LateUpdate of the components that run while the application is paused.
    void RunPausedUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunOnGUI();
    void RunAnimatorIK();
    void NotifyApplicationFocus(bool hasFocus);
    void NotifyApplicationPause(bool paused);

    /// Calls fn, logging (not propagating) anything it throws; an exception ends only
    /// the callback it was thrown in. `what` names the callback for the log.
    /// Inside a content load (ContentLoad) the exception is the run's content fault.
    template <class F>
    static void Guard(const char* what, const Component* component, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogCallbackError(what, component, e);
        } catch (...) {
            LogCallbackError(what, component, std::runtime_error("unknown exception"));
        }
    }
    static void LogCallbackError(const char* what, const Component* component, const std::exception& error);

    // Internals used by GameObject, Component, Transform
    void AddRoot(GameObject* go);
    void RemoveRoot(GameObject* go);
    int RootIndexOf(const GameObject* go) const;
    void SetRootIndex(GameObject* go, int index);
    void Register(Component* c);
    void Unregister(Component* c);
    void AddRoutine(const std::shared_ptr<RoutineState>& routine);
    void DestroyAll();

private:
    void DestroyNow(Object* target);
    void DestroyObjectTree(GameObject* go);
    void DestroyComponent(Component* c);
    template <class F>
    void RunList(std::vector<Component*>& list, unsigned mask, F&& call);
    std::vector<Component*>& ListFor(unsigned flag);

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    /// Each queued target with its anchor, so a target freed in the meantime (by
    /// DestroyImmediate of an ancestor) is recognised without touching it.
    std::vector<std::pair<Object*, std::shared_ptr<LifeAnchor>>> destroyQueue_;

    std::vector<Component*> pendingStart_;
    std::vector<Component*> update_, lateUpdate_, fixedUpdate_, onGUI_, application_, animatorIK_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<Ref<GameObject>> batchObjects_;
    int batchDepth_ = 0;
    struct Source {
        const Component* component;
        const std::string* file;
        const std::string* pointer;
    };
    std::vector<Source> batchSources_;
    int waking_ = 0;
};

}  // namespace Engine
