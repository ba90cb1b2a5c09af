// The desktop side of the small platform services: a plain loop, files that are lasting
// once written, the haptics recorder, desktop GLSL, and the C library's heap.
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/Heap.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PersistentFiles.h"
#include "engine/platform/PlatformDevices.h"
#include "engine/platform/ShaderSource.h"
#include "engine/platform/desktop/DesktopHaptics.h"

namespace Engine {

bool MainLoop::Blocks() { return true; }

void MainLoop::Run(std::function<bool()> frame, std::function<void()> finished) {
    while (frame()) {
    }
    if (finished) finished();
}

void PersistentFiles::Mount(const std::filesystem::path& dir, std::function<void()> ready) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ready) ready();
}

void PersistentFiles::Changed() {}

void PersistentFiles::NoteValue(const std::filesystem::path&, const std::string&, std::optional<int>) {}

void PersistentFiles::NoteCleared(const std::filesystem::path&) {}

PersistentFiles::Notes PersistentFiles::NotesOf(const std::filesystem::path&) { return {}; }

ShaderDialect NativeShaderDialect() { return ShaderDialect::Glsl330Core; }

std::unique_ptr<HapticsDevice> MakeHapticsDevice() { return std::make_unique<DesktopHaptics>(); }

void Heap::ReturnFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace Engine
