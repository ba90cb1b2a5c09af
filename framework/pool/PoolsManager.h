#pragma once
// The pool registry: one pool per exact PoolableElement type found on the root of a
// template in the resource store. Elements are created on demand, switched on when
// retrieved and off when returned, and live (owned by their pool, under a holder object
// named "pool." + type name that survives scene loads) for the whole run.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/Ref.h"
#include "framework/core/IAutoLoadable.h"
#include "framework/pool/PoolableElement.h"

namespace Engine {
class Prefab;
class GameObject;
}  // namespace Engine

namespace Korvask::Pool {

class PoolsManager : public Core::IAutoLoadable {
public:
    /// Start-up: one pool per poolable type, from every poolable template in the store.
    static void CreatePools();
    /// Adds one template to the pool of its root element's exact type (start-up, tests).
    static void AddElementPrefab(const Engine::Prefab& prefab);

    // Retrieval and return
    static PoolableElement& RetrieveElement(std::type_index type,
                                            const std::function<void(PoolableElement&)>& preCreate = nullptr);
    template <class T>
    static T& RetrieveElement(const std::function<void(T&)>& preCreate = nullptr) {
        PoolableElement& e = RetrieveElement(std::type_index(typeid(T)), [&](PoolableElement& el) {
            if (preCreate) preCreate(static_cast<T&>(el));
        });
        return static_cast<T&>(e);
    }
    /// The pool of the element's exact type takes it back.
    static void ReturnElement(PoolableElement& element);
    /// Every pool whose templates allow it takes back all its active elements.
    static void ReturnAllElements();
    template <class T>
    static void ReturnElements() {
        ReturnElements(std::type_index(typeid(T)));
    }
    static void ReturnElements(std::type_index type);
    /// A new list of the pool's active elements, in retrieval order.
    template <class T>
    static std::vector<T*> GetActiveElements() {
        std::vector<T*> out;
        for (PoolableElement* e : ActiveElements(std::type_index(typeid(T)))) out.push_back(static_cast<T*>(e));
        return out;
    }
    static std::vector<PoolableElement*> ActiveElements(std::type_index type);
    static std::vector<PoolableElement*> InactiveElements(std::type_index type);
    /// Destroys every element, active or inactive, of the pool of T; templates and holder stay.
    template <class T>
    static void DestroyElements() {
        DestroyElements(std::type_index(typeid(T)));
    }
    static void DestroyElements(std::type_index type);
    static bool HasPool(std::type_index type);
    /// The holder object of the pool of `type` (MissingKeyError when no pool).
    static Engine::GameObject& Holder(std::type_index type);
};

/// The pools themselves; kept in the framework context so tests start fresh.
class PoolRegistry {
public:
    struct Pool {
        std::string typeName;
        std::vector<const Engine::Prefab*> elementPrefabs;
        std::vector<Engine::Ref<PoolableElement>> activeElements;
        std::vector<Engine::Ref<PoolableElement>> inactiveElements;
        bool isReturnToPoolWithAllElements = true;
        Engine::Ref<Engine::GameObject> holder;
    };
    std::unordered_map<std::type_index, Pool> pools;
};

}  // namespace Korvask::Pool
