#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace Engine {

// Writes interleaved float samples to a 16-bit PCM WAV file, such as a recording of AudioSystem::Rendered. The
// header is complete after Close, which the destructor calls.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // False, with one error line, when the file cannot be made.
    bool Open(const std::filesystem::path& path, int channels, int frequency);
    // Samples outside -1..1 are clipped. False, with one error line, when the disk refuses them; the writer is
    // closed then.
    bool Write(std::span<const float> interleaved);
    void Close();

    [[nodiscard]] bool IsOpen() const { return file_ != nullptr; }
    [[nodiscard]] std::int64_t Frames() const { return frames_; }

private:
    void* file_ = nullptr;
    int channels_ = 0;
    std::int64_t frames_ = 0;
    std::filesystem::path path_;
};

} // namespace Engine
