#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {
class AudioClip;
}

// An audio clip fed by the Opus decoder calls. Clips of up to MAX_WHOLE_SECONDS are decoded whole when made; longer
// ones stream while they play. The decoder is shared by this object and the clip's reader: Unload lets go of both,
// and the decoder closes once the last voice playing the clip has let go too, so no read ever follows the close.
// Main thread only.
class OpusAudioClip {
public:
    static constexpr int FREQUENCY = 48000;
    static constexpr double MAX_WHOLE_SECONDS = 5.0;
    static constexpr const char* CLIP_NAME = "test";

    // Opens the file (or a path inside the packed assets) and makes the clip; none when the file does not open.
    explicit OpusAudioClip(const std::string& path);
    ~OpusAudioClip();
    OpusAudioClip(const OpusAudioClip&) = delete;
    OpusAudioClip& operator=(const OpusAudioClip&) = delete;

    // The clip, or none when opening failed or after Unload.
    [[nodiscard]] const std::shared_ptr<Engine::AudioClip>& audioClip() const { return clip; }
    // What the decoder reported when the file was opened; 0 is success.
    [[nodiscard]] std::int32_t Error() const { return error; }
    [[nodiscard]] bool IsOpen() const { return opus != nullptr; }

    // Lets go of the clip and the decoder; harmless when done already.
    void Unload();

    // The decoder handle with its close; shared by this object and the clip's reader.
    class Decoder;

private:
    std::shared_ptr<Decoder> opus;
    std::int32_t error = 0;
    std::shared_ptr<Engine::AudioClip> clip;
};
