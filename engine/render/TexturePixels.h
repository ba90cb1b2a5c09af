#pragma once
// The RGBA8 bytes of a Texture, used as the std::vector<uint8_t> they are. An image read
// from a file may hold only the file's encoded bytes until its pixels are first read (a
// run without a window never reads them), and may drop its decoded copy once the GPU
// holds its own (ReleaseDecoded); reading after that decodes again. Writing through a
// non-const accessor makes the bytes the caller's own: they are never dropped after that.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

class TexturePixels {
public:
    /// Makes the decoded bytes; throws when the encoded image cannot be decoded.
    using Decoder = std::function<std::vector<uint8_t>()>;

    TexturePixels() = default;
    TexturePixels(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}  // NOLINT: used as the vector it holds
    TexturePixels& operator=(std::vector<uint8_t> bytes);

    /// Bytes decoded by `decoder` on first read; `size` is what it will make (w*h*4).
    static TexturePixels Deferred(Decoder decoder, size_t size);

    // Reading: decodes first when needed.
    const std::vector<uint8_t>& bytes() const;
    operator const std::vector<uint8_t>&() const { return bytes(); }  // NOLINT: reads as the vector
    size_t size() const { return decoder_ ? size_ : bytes_.size(); }
    bool empty() const { return size() == 0; }
    const uint8_t* data() const { return bytes().data(); }
    const uint8_t& operator[](size_t i) const { return bytes()[i]; }
    std::vector<uint8_t>::const_iterator begin() const { return bytes().begin(); }
    std::vector<uint8_t>::const_iterator end() const { return bytes().end(); }
    bool operator==(const std::vector<uint8_t>& other) const { return bytes() == other; }

    // Writing: the bytes become the caller's own.
    std::vector<uint8_t>& edit();
    uint8_t* data() { return edit().data(); }
    uint8_t& operator[](size_t i) { return edit()[i]; }
    std::vector<uint8_t>::iterator begin() { return edit().begin(); }
    std::vector<uint8_t>::iterator end() { return edit().end(); }
    template <class It>
    void assign(It first, It last) {
        *this = std::vector<uint8_t>(first, last);
    }
    void resize(size_t n) { edit().resize(n); }
    void clear() { edit().clear(); }
    void push_back(uint8_t value) { edit().push_back(value); }

    /// Whether the decoded bytes are in memory now.
    bool decoded() const { return !decoder_ || decodedNow_; }
    /// Drops the decoded copy of bytes that can be decoded again; a no-op otherwise.
    void ReleaseDecoded() const;

private:
    Decoder decoder_;
    size_t size_ = 0;
    mutable bool decodedNow_ = false;
    mutable std::vector<uint8_t> bytes_;
};

}  // namespace Engine
