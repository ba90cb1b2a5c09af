#pragma once
// Writes the mix to a WAV file as it is made: 16-bit PCM, 48 kHz, stereo. The sizes in
// the header are written again after every block, so a run that dies still leaves a
// readable file. Nothing in the file depends on the time or the machine, so the same
// samples always give the same bytes. Owned by AudioSystem.
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSink.h"

namespace Engine {

class WavWriter : public AudioSink {
public:
    /// Creates (or truncates) the file; InvalidArgumentError naming it when it cannot be written.
    explicit WavWriter(const std::filesystem::path& path);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    void Write(const std::int16_t* stereo, int frames) override;
    /// Frames written so far.
    std::uint64_t frames() const { return frames_; }
    /// The first write that failed, naming the file; empty while every write succeeds.
    std::string failure() const override { return failure_; }

private:
    void WriteHeader();
    /// Notes the first failed write (errno at the call) and stops writing.
    void NoteFailure();

    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    std::uint64_t frames_ = 0;
    std::string failure_;
};

}  // namespace Engine
