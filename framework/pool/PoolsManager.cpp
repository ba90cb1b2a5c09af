/*
 * Keeps reusable elements in pools keyed by their exact runtime type, with all state in the
 * registry held by the current framework context. CreatePools must run first, or AddElementPrefab
 * for each template, because a lookup of an unknown type throws. An element then moves between two
 * lists: retrieval takes it from the inactive list or instantiates a template, and a return
 * switches it off and puts it back under the pool's holder. The lists hold Refs that can go dead
 * when an object is destroyed elsewhere, so they are purged before use.
 */
#include "framework/pool/PoolsManager.h"

#include <spdlog/spdlog.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "framework/core/FrameworkContext.h"

namespace Korvask::Pool {

namespace {

// Made on first use, so a fresh context starts with no pools and nothing carries over from an
// earlier one.
PoolRegistry& Registry() {
    auto& context = Core::FrameworkContext::Current();
    if (!context.pools) context.pools = std::make_shared<PoolRegistry>();
    return *context.pools;
}

// The lookup never falls back to a base type: asking for a base class throws even when a pool of
// its subclass exists.
PoolRegistry::Pool& PoolOf(std::type_index type) {
    auto& pools = Registry().pools;
    auto it = pools.find(type);
    if (it == pools.end()) {
        throw Engine::MissingKeyError("No pool for type " + Engine::ComponentRegistry::NameOf(type) +
                                      " (no template with exactly this root component type)");
    }
    return it->second;
}

// A Ref tests false once its object is gone. Callers run this before they index or dereference a
// list, since Get on such an entry would yield no element.
void DropDead(std::vector<Engine::Ref<PoolableElement>>& list) {
    std::erase_if(list, [](const Engine::Ref<PoolableElement>& r) { return !r; });
}

// Also replaces a holder that has been destroyed, which is why callers ask for it each time
// instead of keeping the reference.
Engine::GameObject& EnsureHolder(PoolRegistry::Pool& pool) {
    if (!pool.holder) {
        Engine::GameObject& holder = Engine::GameObject::Create("pool." + pool.typeName);
        holder.SetDontDestroyOnLoad(true);
        pool.holder.Reset(&holder);
    }
    return *pool.holder;
}

// Builds one element from a randomly picked template of the pool and leaves it switched off and in
// neither list; RetrieveElement does the rest. The index relies on Range leaving out its upper
// bound: with three templates it must give 0, 1 or 2.
PoolableElement& CreateElement(PoolRegistry::Pool& pool, std::type_index type) {
    const Engine::Prefab* prefab =
        pool.elementPrefabs[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(pool.elementPrefabs.size())))];
    Engine::GameObject& holder = EnsureHolder(pool);
    Engine::GameObject& copy = prefab->Instantiate();
    copy.SetDontDestroyOnLoad(true);
    copy.SetName(prefab->name());
    copy.transform().SetParent(&holder.transform(), true);
    copy.SetActive(false);
    for (PoolableElement* e : copy.GetComponents<PoolableElement>()) {
        // The root may carry several poolable components, so only the one whose runtime type
        // equals the pool's key is accepted.
        if (std::type_index(typeid(*e)) == type) return *e;
    }
    throw Engine::MissingKeyError("Template '" + prefab->path() + "' lost its " + pool.typeName + " component");
}

// Runs the hooks while the object is still switched on, then hides and reparents it. The lists are
// left alone, so the caller has to update them.
void TakeBack(PoolRegistry::Pool& pool, PoolableElement& element) {
    element.Unsubscribe();
    element.OnReturned();
    element.gameObject().SetActive(false);
    element.transform().SetParent(&EnsureHolder(pool).transform(), true);
}

}  // namespace

void PoolsManager::AddElementPrefab(const Engine::Prefab& prefab) {
    const Engine::Component* proto = prefab.RootComponentPrototype(
        [](const Engine::Component& c) { return dynamic_cast<const PoolableElement*>(&c) != nullptr; });
    if (!proto) throw Engine::InvalidArgumentError("Template '" + prefab.path() + "' has no poolable root component");
    const auto& element = dynamic_cast<const PoolableElement&>(*proto);
    // typeid on a reference to a polymorphic object gives its runtime type, so a template with a
    // subclass at its root gets a separate pool.
    const std::type_index type(typeid(element));
    auto& pools = Registry().pools;
    auto it = pools.find(type);
    if (it == pools.end()) {
        PoolRegistry::Pool pool;
        pool.typeName = element.TypeName();
        it = pools.emplace(type, std::move(pool)).first;
        EnsureHolder(it->second);
    }
    // The flag belongs to the pool, not the template: when several templates share a type, the
    // last one added decides.
    it->second.isReturnToPoolWithAllElements = element.IsReturnToPoolWithAllElements();
    // Only the address is kept, so the template must outlive the pool.
    it->second.elementPrefabs.push_back(&prefab);
}

void PoolsManager::CreatePools() {
    auto& context = Core::FrameworkContext::Current();
    if (context.poolsCreated) return;
    // The flag lives in the context, so a repeated call adds no template twice, while a new
    // context builds its pools again.
    context.poolsCreated = true;
    for (const Engine::Prefab* prefab : Engine::Resources::AllPrefabs()) {
        // Ask the parsed tree first, so only poolable templates ever get a prototype built.
        bool poolable = false;
        for (const Engine::ComponentType* type : prefab->RootComponentTypes()) {
            const std::unique_ptr<Engine::Component> probe = type->create();
            poolable = poolable || dynamic_cast<const PoolableElement*>(probe.get()) != nullptr;
        }
        if (poolable) AddElementPrefab(*prefab);
    }
    spdlog::debug("Created {} pool(s)", Registry().pools.size());
}

PoolableElement& PoolsManager::RetrieveElement(std::type_index type,
                                               const std::function<void(PoolableElement&)>& preCreate) {
    PoolRegistry::Pool& pool = PoolOf(type);
    DropDead(pool.inactiveElements);
    PoolableElement* element = nullptr;
    if (!pool.inactiveElements.empty()) {
        // A random pick among the waiting elements keeps the mix of templates varied on reuse too,
        // not just on creation.
        const int index = Engine::Random::Range(0, static_cast<int>(pool.inactiveElements.size()));
        element = pool.inactiveElements[static_cast<size_t>(index)].Get();
        pool.inactiveElements.erase(pool.inactiveElements.begin() + index);
    } else {
        element = &CreateElement(pool, type);
    }
    // Runs while the element is still switched off, so values set here are already in place when
    // activation, Subscribe and OnRetrieved run.
    if (preCreate) preCreate(*element);
    // Listed before activation and the hooks, so a hook that returns the element at once finds it
    // in the active list. Appending is what keeps that list in retrieval order.
    pool.activeElements.emplace_back(element);
    element->gameObject().SetActive(true);
    element->Subscribe();
    element->OnRetrieved();
    return *element;
}

void PoolsManager::ReturnElement(PoolableElement& element) {
    // The pool is found from the runtime type, so passing a base reference still reaches the right
    // one; an unknown type throws before any hook runs.
    PoolRegistry::Pool& pool = PoolOf(std::type_index(typeid(element)));
    TakeBack(pool, element);
    auto it = std::find_if(pool.activeElements.begin(), pool.activeElements.end(),
                           [&](const Engine::Ref<PoolableElement>& r) { return r.Get() == &element; });
    if (it != pool.activeElements.end()) pool.activeElements.erase(it);
    // Returning twice must not hand the same element out twice later.
    const bool alreadyInactive =
        std::any_of(pool.inactiveElements.begin(), pool.inactiveElements.end(),
                    [&](const Engine::Ref<PoolableElement>& r) { return r.Get() == &element; });
    if (!alreadyInactive) pool.inactiveElements.emplace_back(&element);
}

void PoolsManager::ReturnElements(std::type_index type) {
    PoolRegistry::Pool& pool = PoolOf(type);
    if (!pool.isReturnToPoolWithAllElements) return;
    DropDead(pool.activeElements);
    std::vector<Engine::Ref<PoolableElement>> active;
    // The hooks called below may retrieve from or return to this pool. Emptying the member list
    // first means such a change cannot disturb the loop, and an element retrieved by a hook stays
    // active.
    active.swap(pool.activeElements);
    for (auto& ref : active) {
        if (ref) TakeBack(pool, *ref);
    }
    // A separate pass, so that a hook retrieving from this pool is not handed an element this
    // batch has just taken back. The Ref is tested again because a hook may have destroyed its
    // element.
    for (auto& ref : active) {
        if (ref) pool.inactiveElements.push_back(ref);
    }
}

void PoolsManager::ReturnAllElements() {
    std::vector<std::type_index> types;
    // Copies the keys first, so the hooks run by the returns below do not execute inside an
    // iteration over the map.
    for (auto& [type, pool] : Registry().pools) types.push_back(type);
    // A stable order keeps runs repeatable whatever the hash map does.
    std::sort(types.begin(), types.end(), [](const std::type_index& a, const std::type_index& b) {
        return Registry().pools.at(a).typeName < Registry().pools.at(b).typeName;
    });
    for (const auto& type : types) ReturnElements(type);
}

// The result is a separate vector, so a caller may return elements while looping over it. Its raw
// pointers are valid only as long as the elements exist.
std::vector<PoolableElement*> PoolsManager::ActiveElements(std::type_index type) {
    PoolRegistry::Pool& pool = PoolOf(type);
    DropDead(pool.activeElements);
    std::vector<PoolableElement*> out;
    for (auto& r : pool.activeElements) out.push_back(r.Get());
    return out;
}

std::vector<PoolableElement*> PoolsManager::InactiveElements(std::type_index type) {
    PoolRegistry::Pool& pool = PoolOf(type);
    DropDead(pool.inactiveElements);
    std::vector<PoolableElement*> out;
    for (auto& r : pool.inactiveElements) out.push_back(r.Get());
    return out;
}

// Unlike a return, this runs neither Unsubscribe nor OnReturned. The templates stay, so the next
// retrieval simply creates a new element.
void PoolsManager::DestroyElements(std::type_index type) {
    PoolRegistry::Pool& pool = PoolOf(type);
    for (auto* list : {&pool.activeElements, &pool.inactiveElements}) {
        for (auto& r : *list) {
            if (r) Engine::GameObject::Destroy(&r->gameObject());
        }
        list->clear();
    }
}

bool PoolsManager::HasPool(std::type_index type) { return Registry().pools.count(type) != 0; }

Engine::GameObject& PoolsManager::Holder(std::type_index type) { return EnsureHolder(PoolOf(type)); }

}  // namespace Korvask::Pool
