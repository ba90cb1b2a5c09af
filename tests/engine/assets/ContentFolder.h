#pragma once
// A fresh assets folder for one test under the system temp dir, made the resource
// store's root; removed (and the store cleared) with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"

namespace AssetsTesting {

class ContentFolder {
public:
    ContentFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("plunger-assets-") + std::to_string(::getpid()) + "-" + info->test_suite_name() +
                           "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        base_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(base_);
        root_ = base_ / "assets";
        std::filesystem::create_directories(root_);
        Engine::Resources::SetRoot(root_);
    }
    ~ContentFolder() {
        Engine::Resources::Clear();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    ContentFolder(const ContentFolder&) = delete;
    ContentFolder& operator=(const ContentFolder&) = delete;

    /// Writes `text` to `rel` inside the assets folder, creating folders as needed.
    void Write(const std::string& rel, const std::string& text) const { WriteFile(root_ / rel, text); }
    /// Writes a file beside (outside) the assets folder.
    void WriteOutside(const std::string& rel, const std::string& text) const { WriteFile(base_ / rel, text); }

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& outside() const { return base_; }

private:
    static void WriteFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

    std::filesystem::path base_;
    std::filesystem::path root_;
};

}  // namespace AssetsTesting
