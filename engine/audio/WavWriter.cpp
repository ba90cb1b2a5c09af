/*
 * Streams 16-bit stereo samples into a WAV file behind a 44-byte header. The constructor opens the
 * file and writes a header for zero frames; each Write then appends its samples, rewrites the
 * header from the running frame count and flushes. The first failure is kept as text, after which
 * Write does nothing and the destructor just closes the file.
 */
#include "engine/audio/WavWriter.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/audio/AudioFormat.h"
#include "engine/core/Exceptions.h"

namespace Engine {

namespace {

constexpr int kBytesPerFrame = AudioFormat::kChannels * 2;

// Stores the low byte first whatever the machine's own order: 0x1234 becomes 34 12.
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path) : path_(path) {
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) {
        throw InvalidArgumentError("cannot write the audio file " + path.string() + ": " + std::strerror(errno));
    }
    WriteHeader();
}

WavWriter::~WavWriter() {
    if (file_) {
        if (failure_.empty()) WriteHeader();
        std::fclose(file_);
    }
}

// Write clears errno beforehand, so an old value from an unrelated call is not reported; if it is
// still zero, the message falls back to EIO.
void WavWriter::NoteFailure() {
    if (failure_.empty())
        failure_ = "cannot write the audio file " + path_.string() + ": " + std::strerror(errno ? errno : EIO);
}

void WavWriter::WriteHeader() {
    const std::uint64_t data = frames_ * kBytesPerFrame;
    // A WAV file's sizes are 32-bit; past 4 GiB the header stays at its largest value.
    const std::uint32_t dataSize = data > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : static_cast<std::uint32_t>(data);
    std::array<std::uint8_t, 44> h{};
    std::memcpy(&h[0], "RIFF", 4);
    // This size counts everything after the first 8 bytes: 36 of header plus the samples. With 480
    // frames of 4 bytes, dataSize is 1920 and this field 1956. The cap above keeps the sum from
    // wrapping past 32 bits.
    Put32(&h[4], 36 + dataSize);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    Put32(&h[16], 16);
    Put16(&h[20], 1);  // PCM
    Put16(&h[22], AudioFormat::kChannels);
    Put32(&h[24], AudioFormat::kSampleRate);
    Put32(&h[28], AudioFormat::kSampleRate * kBytesPerFrame);
    Put16(&h[32], kBytesPerFrame);
    Put16(&h[34], 16);
    std::memcpy(&h[36], "data", 4);
    Put32(&h[40], dataSize);
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite(h.data(), 1, h.size(), file_);
    // Returns to the end so that the next Write appends instead of overwriting the first samples.
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::Write(const std::int16_t* stereo, int frames) {
    // After a failed write the file is past saving; the run goes on without it.
    if (!file_ || frames <= 0 || !failure_.empty()) return;
    const size_t count = static_cast<size_t>(frames) * AudioFormat::kChannels;
    errno = 0;
    bool written;
    // Little-endian memory already has the file's byte order, so the samples go out without a
    // copy.
    if constexpr (std::endian::native == std::endian::little) {
        written = std::fwrite(stereo, sizeof(std::int16_t), count, file_) == count;
    } else {
        std::vector<std::uint8_t> bytes(count * 2);
        for (size_t i = 0; i < count; ++i) Put16(&bytes[2 * i], static_cast<std::uint16_t>(stereo[i]));
        written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    }
    frames_ += static_cast<std::uint64_t>(frames);
    WriteHeader();
    // The header's seeks flush the buffer, so a refused write may show only as the
    // stream's error flag.
    if (std::fflush(file_) != 0 || !written || std::ferror(file_)) NoteFailure();
}

}  // namespace Engine
