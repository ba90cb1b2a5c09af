#pragma once
// What the game cannot run without, checked once content has loaded: the pools it takes
// elements from (a template whose root carries exactly that component type) and the
// settings assets it reads. Each need is declared with the components that have it, and
// applies when content uses one of them (a test scene without spawners needs no coins).
// Check() then fails at start-up, in the words of a content author, instead of the game
// failing at every use later. Process-wide, like the component registry.
#include <string>
#include <typeindex>
#include <vector>

namespace Korvask::Core {

class RequiredContent {
public:
    /// A template whose root object carries a component of exactly type T is needed
    /// wherever content uses one of `Users`; `neededFor` says what for ("the coins
    /// along the track").
    template <class T, class... Users>
    static void Pool(const std::string& neededFor) {
        Pool(std::type_index(typeid(T)), {std::type_index(typeid(Users))...}, neededFor);
    }
    static void Pool(std::type_index type, std::vector<std::type_index> users, const std::string& neededFor);
    /// One settings asset of exactly type T is needed wherever content uses one of `Users`.
    template <class T, class... Users>
    static void Settings(const std::string& neededFor) {
        Settings(std::type_index(typeid(T)), {std::type_index(typeid(Users))...}, neededFor);
    }
    static void Settings(std::type_index type, std::vector<std::type_index> users, const std::string& neededFor);

    /// After start-up (pools created), before `sceneFile` is built: ContentError naming
    /// the first missing piece that the store's templates or the scene need.
    static void Check(const std::string& sceneFile);
    /// Forgets every declared need (tests).
    static void Clear();
};

}  // namespace Korvask::Core
