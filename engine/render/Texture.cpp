/*
 * Turns image files and raw buffers into RGBA textures, four bytes a pixel, and keeps those loaded
 * by relative path in a process-wide cache. A cache miss in Load goes to LoadFile, which reads the
 * whole file and refuses oversized images from their header. A PNG then has its chunks checked and
 * its decoding put off, while other formats are decoded at once. Later pixel changes raise a
 * version number and widen a changed rectangle; hasAlpha compares that version to know when its
 * stored answer is stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <mutex>

#include <stb_image.h>

#include "engine/assets/AssetFiles.h"
#include "engine/core/Application.h"
#include "engine/core/Exceptions.h"
#include "engine/platform/GpuResources.h"

namespace Engine {

namespace {

// The map owns the textures through pointers, so references handed out by Load stay valid while
// other entries are added.
std::map<std::string, std::unique_ptr<Texture>>& Cache() {
    static std::map<std::string, std::unique_ptr<Texture>> cache;
    return cache;
}

// The whole file; MissingKeyError when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, const std::string& name) {
    // Opened at its end so that tellg gives the size; the seekg below goes back to the start for
    // reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw MissingKeyError(name + ": texture file unreadable (cannot be read)");
    const std::streamoff size = in.tellg();
    if (size < 0) throw MissingKeyError(name + ": texture file unreadable (cannot be read)");
    // No image worth decoding is larger, compressed, than the biggest one allowed decoded.
    constexpr std::streamoff kMaxBytes = std::streamoff(AssetFiles::kMaxImageSide) * AssetFiles::kMaxImageSide * 4;
    if (size > kMaxBytes)
        throw ContentError(name + ": texture too large (" + std::to_string(size) + " bytes)");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // Keeps just the bytes that arrived, so a short read leaves no zero padding at the end.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string Why() {
    const char* why = stbi_failure_reason();
    return why ? why : "unknown";
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool IsPng(const std::vector<uint8_t>& file) {
    return file.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), file.begin());
}

// The CRC-32 that PNG chunks carry, worked a byte at a time from a table built on the first call.
// The ASCII digits 123456789 give 0xCBF43926.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t BigEndian32(const uint8_t* p) {
    // Widening before the shift matters: a plain byte becomes a signed int, which a top byte of
    // 0x80 or more would overflow. Bytes 00 00 00 0D give 13.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// What is wrong with a PNG's chunk structure (empty when nothing is): the header first,
// image data, the end chunk, every chunk whole and matching its checksum. This finds a
// cut-short or damaged file without decoding it.
std::string PngProblem(const std::vector<uint8_t>& file) {
    size_t at = sizeof kPngSignature;
    bool first = true, sawData = false;
    while (true) {
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 besides its
        // data. The subtraction cannot wrap: IsPng has already ensured the 8 signature bytes, and
        // the length test below keeps the next position within the file. A 13-byte header chunk at
        // 8 puts the next one at 33.
        if (file.size() - at < 12) return "truncated: no end chunk";
        const uint32_t length = BigEndian32(&file[at]);
        if (length > file.size() - at - 12) return "truncated: a chunk runs past the end of the file";
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // The checksum covers the type and the data but not the length, hence length + 4 bytes
        // starting at the type.
        if (Crc32(&file[at + 4], length + 4) != BigEndian32(&file[at + 8 + length]))
            return "damaged: the " + type + " chunk does not match its checksum";
        if (first && (type != "IHDR" || length != 13)) return "no image header";
        first = false;
        if (type == "IDAT") sawData = true;
        at += 12 + length;
        if (type == "IEND") return sawData ? "" : "no image data";
    }
}

}  // namespace

Texture::~Texture() {
    // A name from another context generation is dropped, since the same number may now belong to
    // an unrelated texture.
    if (glName != 0 && glContext == GpuResources::Generation()) GpuResources::QueueTextureDelete(glName);
}

std::unique_ptr<Texture> Texture::LoadFile(const std::filesystem::path& path, const std::string& shownAs) {
    const std::string name = shownAs.empty() ? path.string() : shownAs;
    // With an error code passed in, a failing file query reads as not found instead of throwing a
    // filesystem error.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        throw MissingKeyError(name + ": texture file not found");
    // Shared because the deferred decoder below still needs the file's bytes after this function
    // has returned.
    auto encoded = std::make_shared<std::vector<uint8_t>>(ReadFileBytes(path, name));
    const auto unreadable = [&](const std::string& why) {
        return MissingKeyError(name + ": texture file unreadable (" + why + ")");
    };
    int w = 0, h = 0, channels = 0;
    // A small file may declare a huge image: refuse it before decoding allocates it.
    if (stbi_info_from_memory(encoded->data(), static_cast<int>(encoded->size()), &w, &h, &channels) &&
        (w > AssetFiles::kMaxImageSide || h > AssetFiles::kMaxImageSide)) {
        throw ContentError(name + ": texture too large (" + std::to_string(w) + "x" + std::to_string(h) + ", at most " +
                           std::to_string(AssetFiles::kMaxImageSide) + " on each side)");
    }
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    if (IsPng(*encoded)) {
        if (const std::string problem = PngProblem(*encoded); !problem.empty()) throw unreadable(problem);
        // PngProblem makes no stb call, so Why still reports what stopped the header from being
        // read.
        if (w <= 0 || h <= 0) throw unreadable(Why());
        tex->width = w;
        tex->height = h;
        const std::string file = name;
        // The header already gave the size, so the byte count is known before decoding: 256 x 256
        // takes 262144. The decoder captures by value because it outlives these locals.
        tex->pixels = TexturePixels::Deferred(
            [encoded, file, w, h] {
                int dw = 0, dh = 0, dc = 0;
                stbi_uc* data = stbi_load_from_memory(encoded->data(), static_cast<int>(encoded->size()), &dw, &dh, &dc, 4);
                // The decoded size must equal the header's, as the copy below and the byte count
                // promised above both rely on w and h.
                if (data == nullptr || dw != w || dh != h) {
                    if (data) stbi_image_free(data);
                    // A content fault found late (at first draw or by a content check).
                    throw ContentError(file + ": texture file unreadable (" + Why() + ")");
                }
                std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * h * 4);
                stbi_image_free(data);
                return rgba;
            },
            static_cast<size_t>(w) * h * 4);
        return tex;
    }
    // Without a structure check for these formats, decoding now is what brings damage to light at
    // load time. The final 4 makes stb expand the picture to RGBA whatever channels it holds.
    stbi_uc* data = stbi_load_from_memory(encoded->data(), static_cast<int>(encoded->size()), &w, &h, &channels, 4);
    if (data == nullptr) throw unreadable(Why());
    tex->width = w;
    tex->height = h;
    tex->pixels = std::vector<uint8_t>(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return tex;
}

// Brings out faults that deferred decoding would otherwise show at first use; the first bad
// picture ends the loop with its exception. Decoded bytes are released after each one, so the
// pictures do not pile up in memory.
void Texture::DecodeAllLoaded() {
    for (const auto& [path, texture] : Cache()) {
        if (texture->pixels.decoded()) continue;
        texture->pixels.bytes();
        texture->pixels.ReleaseDecoded();
    }
}

const Texture& Texture::Load(const std::string& relPath) {
    auto& cache = Cache();
    auto it = cache.find(relPath);
    if (it != cache.end()) return *it->second;
    auto tex = LoadFile(AssetFiles::Resolve(Application::assetsPath(), relPath), relPath);
    // The slot is made after loading has succeeded, so a failed load leaves no empty entry and the
    // next call tries again.
    auto& slot = cache[relPath];
    slot = std::move(tex);
    return *slot;
}

std::unique_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> pixels, std::string name) {
    // The product is taken in size_t so that large sides do not overflow int. A 2 x 3 picture
    // needs exactly 24 bytes.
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

// Held outside the cache, so ClearCache does not destroy it.
const Texture& Texture::White() {
    static std::unique_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255}, "white");
    return *white;
}

// Destroys the cached textures, so references obtained from Load must not be used afterwards.
void Texture::ClearCache() { Cache().clear(); }

void Texture::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4)
        throw InvalidArgumentError("Texture::SetPixels(" + name + "): size does not match " + std::to_string(w) +
                                   "x" + std::to_string(h));
    // The size has to be stored before MarkChanged runs, because the changed rectangle is limited
    // to width and height.
    width = w;
    height = h;
    pixels = std::move(rgba);
    coverage.reset();
    MarkChanged();
}

void Texture::MarkChanged(int x, int y, int w, int h) {
    // Raised even when the rectangle turns out empty, so hasAlpha scans again after any call.
    ++version;
    x = std::max(x, 0);
    y = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    if (x >= x1 || y >= y1) return;
    // An empty stored rectangle means nothing is pending. The new one replaces it, as merging
    // would pull in its meaningless corners.
    if (changedX0 >= changedX1 || changedY0 >= changedY1) {
        changedX0 = x;
        changedY0 = y;
        changedX1 = x1;
        changedY1 = y1;
        return;
    }
    // Grows to the box around both areas: (0,0)-(4,4) with (10,10)-(12,12) becomes (0,0)-(12,12),
    // which also takes in unchanged pixels.
    changedX0 = std::min(changedX0, x);
    changedY0 = std::min(changedY0, y);
    changedX1 = std::max(changedX1, x1);
    changedY1 = std::max(changedY1, y1);
}

uint32_t Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw OutOfRangeError("Texture::PixelAt(" + std::to_string(x) + ", " + std::to_string(y) + ") outside " +
                              name);
    // Rows follow one another without padding: pixel (3, 2) of a 10-wide picture starts at byte
    // 92. Red ends up in the top byte, so opaque red is 0xFF0000FF.
    const uint8_t* p = &pixels.bytes()[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Scans the alpha bytes once per version, stopping at the first that is not 255. Code that alters
// pixels must call MarkChanged or the old answer stays. The version is noted after the scan, so an
// exception while decoding leaves it to be retried.
bool Texture::hasAlpha() const {
    if (alphaScanVersion_ != version) {
        hasAlpha_ = false;
        const std::vector<uint8_t>& px = pixels.bytes();
        for (size_t i = 3; i < px.size(); i += 4) {
            if (px[i] != 255) {
                hasAlpha_ = true;
                break;
            }
        }
        alphaScanVersion_ = version;
    }
    return hasAlpha_;
}

}  // namespace Engine
