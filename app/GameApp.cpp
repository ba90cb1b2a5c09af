#include "app/GameApp.h"

#include <iostream>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/script/ScriptRunner.h"

namespace App {

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::filesystem::path FindAssets(const std::filesystem::path& requested) {
    if (!requested.empty()) return requested;
#ifdef PLUNGER_SOURCE_ASSETS
    if (std::filesystem::is_directory(PLUNGER_SOURCE_ASSETS)) return PLUNGER_SOURCE_ASSETS;
#endif
    return std::filesystem::current_path() / "assets";
}

void SetUpLog(const std::filesystem::path& dataDir, bool verbose) {
    auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    console->set_level(verbose ? spdlog::level::debug : spdlog::level::warn);
    std::vector<spdlog::sink_ptr> sinks{console};
    try {
        auto file = std::make_shared<spdlog::sinks::basic_file_sink_mt>((dataDir / "plunger.log").string(), false);
        file->set_level(spdlog::level::debug);
        sinks.push_back(file);
    } catch (const spdlog::spdlog_ex& e) {
        std::cerr << "plunger: cannot write the log file in " << dataDir << ": " << e.what() << "\n";
    }
    auto logger = std::make_shared<spdlog::logger>("plunger", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(logger);
}

}  // namespace

GameApp::GameApp(Options options) : options_(std::move(options)) {}

GameApp::~GameApp() {
    runtime_.reset();
    Engine::PlayerPrefs::Close();
    spdlog::default_logger()->flush();
}

int GameApp::Run() {
    try {
        if (!Prepare()) return 2;
        return Loop();
    } catch (const Engine::ScriptError& e) {
        std::cerr << "plunger: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "plunger: " << e.what() << "\n";
        spdlog::error("Run stopped: {}", e.what());
        return 1;
    }
}

bool GameApp::Prepare() {
    const std::filesystem::path assets = FindAssets(options_.assetsDir);
    if (!std::filesystem::is_directory(assets)) {
        std::cerr << "plunger: assets folder not found: " << assets.string() << " (use --assets DIR)\n";
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (ec) {
        std::cerr << "plunger: cannot create the data directory " << options_.dataDir.string() << ": "
                  << ec.message() << "\n";
        return false;
    }
    SetUpLog(options_.dataDir, options_.verbose);

    Engine::Application::SetHeadless(options_.headless);
    Engine::Application::SetAssetsPath(std::filesystem::absolute(assets));
    Engine::Application::SetPersistentDataPath(std::filesystem::absolute(options_.dataDir));
    Engine::Application::ResetQuit();
    Engine::Random::InitState(options_.seed.value_or(static_cast<unsigned>(std::random_device{}())));
    Engine::PlayerPrefs::Open(options_.dataDir);

    runtime_ = std::make_unique<Engine::Runtime>();
    auto& script = runtime_->AddSubsystem<Engine::ScriptRunner>();
    if (!options_.script.empty()) script.LoadFile(options_.script);
    return true;
}

int GameApp::Loop() {
    auto& script = runtime_->GetSubsystem<Engine::ScriptRunner>();
    for (int frame = 0; options_.frames < 0 || frame < options_.frames; ++frame) {
        runtime_->Frame(kHeadlessFrame);
        if (Engine::Application::quitRequested()) break;
        if (options_.frames < 0 && options_.script.empty()) {
            // Headless without a frame limit or script would never end.
            if (options_.headless && frame > 60 * 60 * 10) break;
        }
    }
    if (!script.failure().empty()) {
        std::cerr << "plunger: " << script.failure() << "\n";
        return script.failureCode();
    }
    return Engine::Application::exitCode();
}

}  // namespace App
