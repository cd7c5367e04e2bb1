#pragma once

#include "engine/audio/AudioReader.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Decodes WAV, Ogg and MP3 files, from disk or from bytes in memory, with the sound-file library.
class SoundFileReader final : public AudioReader {
public:
    // Null, with one error line, when the file is missing or not audio that a clip can hold (mono or stereo).
    static std::unique_ptr<SoundFileReader> Open(const std::filesystem::path& path);
    static std::unique_ptr<SoundFileReader> Open(const std::string& name, std::vector<std::byte> bytes);

    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;
    ~SoundFileReader() override;

    [[nodiscard]] int Channels() const override;
    [[nodiscard]] int Frequency() const override;
    [[nodiscard]] std::int64_t Frames() const override;
    int Read(std::span<float> interleaved) override;
    bool Seek(std::int64_t frame) override;

private:
    struct State;
    explicit SoundFileReader(std::unique_ptr<State> state);
    static std::unique_ptr<SoundFileReader> Check(std::unique_ptr<State> state, const std::string& name);

    std::unique_ptr<State> state_;
};

} // namespace Engine
