/*
 * Holds RGBA8 bytes either owned outright or made on demand by a decoder: bytes() decodes and
 * keeps them, ReleaseDecoded drops them, and edit() or assignment of a vector discards the
 * decoder.
 */
#include "engine/render/TexturePixels.h"

namespace Engine {

TexturePixels& TexturePixels::operator=(std::vector<uint8_t> bytes) {
    bytes_ = std::move(bytes);
    decoder_ = nullptr;
    size_ = 0;
    decodedNow_ = false;
    return *this;
}

TexturePixels TexturePixels::Deferred(Decoder decoder, size_t size) {
    TexturePixels p;
    p.decoder_ = std::move(decoder);
    p.size_ = size;
    return p;
}

const std::vector<uint8_t>& TexturePixels::bytes() const {
    if (decoder_ && !decodedNow_) {
        bytes_ = decoder_();
        decodedNow_ = true;
    }
    return bytes_;
}

std::vector<uint8_t>& TexturePixels::edit() {
    bytes();
    decoder_ = nullptr;
    size_ = 0;
    decodedNow_ = false;
    return bytes_;
}

void TexturePixels::ReleaseDecoded() const {
    if (!decoder_ || !decodedNow_) return;
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(bytes_);
    decodedNow_ = false;
}

}  // namespace Engine
