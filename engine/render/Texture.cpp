#include "engine/render/Texture.h"

#include <map>
#include <mutex>

#include <stb_image.h>

#include "engine/assets/AssetFiles.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/render/GpuResources.h"

namespace Engine {

namespace {

std::map<std::string, std::unique_ptr<Texture>>& Cache() {
    static std::map<std::string, std::unique_ptr<Texture>> cache;
    return cache;
}

}  // namespace

Texture::~Texture() {
    if (glName != 0 && glContext == GpuResources::Generation()) GpuResources::QueueTextureDelete(glName);
}

std::unique_ptr<Texture> Texture::LoadFile(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw MissingKeyError("Texture file not found: " + path.string());
    // A small file may declare a huge image: refuse it before decoding allocates it.
    if (stbi_info(path.string().c_str(), &w, &h, &channels) &&
        (w > AssetFiles::kMaxImageSide || h > AssetFiles::kMaxImageSide)) {
        throw ContentError("Texture too large: " + path.string() + " is " + std::to_string(w) + "x" +
                           std::to_string(h) + " (at most " + std::to_string(AssetFiles::kMaxImageSide) +
                           " on each side)");
    }
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* why = stbi_failure_reason();
        throw MissingKeyError("Texture file unreadable: " + path.string() + " (" + (why ? why : "unknown") + ")");
    }
    auto tex = std::make_unique<Texture>();
    tex->width = w;
    tex->height = h;
    tex->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    tex->name = path.string();
    stbi_image_free(data);
    return tex;
}

const Texture& Texture::Load(const std::string& relPath) {
    auto& cache = Cache();
    auto it = cache.find(relPath);
    if (it != cache.end()) return *it->second;
    auto tex = LoadFile(AssetFiles::Resolve(Application::assetsPath(), relPath));
    tex->name = relPath;
    auto& slot = cache[relPath];
    slot = std::move(tex);
    return *slot;
}

std::unique_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> pixels, std::string name) {
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4)
        throw InvalidArgumentError("Texture::FromPixels(" + name + "): " + std::to_string(width) + "x" +
                                   std::to_string(height) + " needs " +
                                   std::to_string(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4) +
                                   " bytes, got " + std::to_string(pixels.size()));
    auto tex = std::make_unique<Texture>();
    tex->width = width;
    tex->height = height;
    tex->pixels = std::move(pixels);
    tex->name = std::move(name);
    return tex;
}

const Texture& Texture::White() {
    static std::unique_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255}, "white");
    return *white;
}

void Texture::ClearCache() { Cache().clear(); }

void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
        throw InvalidArgumentError("Texture::SetPixels(" + name + "): size does not match " + std::to_string(w) +
                                   "x" + std::to_string(h));
    width = w;
    height = h;
    pixels = std::move(rgba);
    MarkChanged();
}

uint32_t Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw OutOfRangeError("Texture::PixelAt(" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                              name);
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool Texture::hasAlpha() const {
    if (alphaScanVersion_ != version) {
        hasAlpha_ = false;
        for (size_t i = 3; i < pixels.size(); i += 4) {
            if (pixels[i] != 255) {
                hasAlpha_ = true;
                break;
            }
        }
        alphaScanVersion_ = version;
    }
    return hasAlpha_;
}

}  // namespace Engine
