#pragma once
// Small helpers shared by the animation tests: a stepping runtime with the animation
// subsystem, a controller parser, a bone hierarchy builder and a log recorder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerAsset.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "support/LogCapture.h"

namespace AnimTest {

inline std::shared_ptr<const Engine::AnimatorControllerAsset> Controller(const std::string& json) {
    return Engine::AnimatorControllerAsset::Parse(json, "animators/Test.controller.json");
}

/// A fresh assets folder for one test, made the resource store's root; removed (and the
/// store and the loaded controllers forgotten) with it.
class AssetsFolder {
public:
    AssetsFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("plunger-anim-") + std::to_string(::getpid()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        root_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        Engine::Resources::SetRoot(root_);
    }
    ~AssetsFolder() {
        Engine::Resources::Clear();
        Engine::AnimatorControllerAsset::ClearLoaded();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    AssetsFolder(const AssetsFolder&) = delete;
    AssetsFolder& operator=(const AssetsFolder&) = delete;
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path root_;
};

using Testing::LogCapture;

/// Fresh runtime with the animation subsystem; frames of 0.1 s keep the arithmetic exact enough.
struct AnimFixture : ::testing::Test {
    Engine::Runtime runtime;
    AnimFixture() { runtime.AddSubsystem<Engine::AnimationSystem>(); }
    void Step(int frames = 1, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) runtime.Frame(dt);
    }
    /// "Enemy" with a child "Body" holding "Leg" (so the bone is a grandchild).
    Engine::Animator& MakeRig(const std::string& json) { return MakeRig(Controller(json)); }
    Engine::Animator& MakeRig(std::shared_ptr<const Engine::AnimatorControllerAsset> controller) {
        auto& root = Engine::GameObject::Create("Enemy");
        auto& body = Engine::GameObject::Create("Body", &root.transform());
        leg = &Engine::GameObject::Create("Leg", &body.transform()).transform();
        auto& animator = root.AddComponent<Engine::Animator>();
        animator.SetRuntimeAnimatorController(std::move(controller));
        return animator;
    }
    Engine::Transform* leg = nullptr;
};

/// The clip names the base layer reports, in order.
inline std::vector<std::string> ClipNames(const Engine::Animator& animator) {
    std::vector<std::string> names;
    for (const auto& info : animator.GetCurrentAnimatorClipInfo(0)) names.push_back(info.clip->name);
    return names;
}

}  // namespace AnimTest
