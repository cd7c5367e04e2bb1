#pragma once

#include <cstdint>
#include <span>

namespace Engine {

// A decoder that feeds a clip with interleaved float samples in -1..1. A clip made whole reads it to the end once,
// while it is made; a streamed clip keeps it and reads it in chunks from AudioSystem::Update, on the main thread.
class AudioReader {
public:
    AudioReader() = default;
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;
    virtual ~AudioReader() = default;

    [[nodiscard]] virtual int Channels() const = 0;
    // Frames per second.
    [[nodiscard]] virtual int Frequency() const = 0;
    // Length in frames (samples per channel).
    [[nodiscard]] virtual std::int64_t Frames() const = 0;

    // Fills the front of `interleaved` with whole frames and returns how many: fewer than asked only at the end,
    // 0 past it, negative on a decoding failure.
    virtual int Read(std::span<float> interleaved) = 0;
    // The next Read continues at this frame. False when the decoder cannot get there.
    virtual bool Seek(std::int64_t frame) = 0;
};

} // namespace Engine
