/*
 * Streams whole frames into a 16-bit WAV file through libsndfile, with a null file_ meaning
 * closed, so that Close can be called at any time.
 */
#include "engine/audio/WavWriter.h"

#include "engine/core/Log.h"

#include <sndfile.h>

namespace Engine {

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::filesystem::path& path, int channels, int frequency) {
    // Finishes a file still open from an earlier call, even if the new one then fails to open.
    Close();
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = frequency;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        Log::Error("Audio: cannot write {}: {}", path.string(), sf_strerror(nullptr));
        return false;
    }
    // Without clipping, a sample beyond full scale would wrap round in the conversion to 16 bits
    // and be heard as a loud click.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file_ = file;
    channels_ = channels;
    frames_ = 0;
    path_ = path;
    return true;
}

bool WavWriter::Write(std::span<const float> interleaved) {
    if (file_ == nullptr) return false;
    auto* file = static_cast<SNDFILE*>(file_);
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels_));
    if (sf_writef_float(file, interleaved.data(), frames) != frames) {
        Log::Error("Audio: writing {} failed: {}", path_.string(), sf_strerror(file));
        Close();
        return false;
    }
    frames_ += frames;
    return true;
}

void WavWriter::Close() {
    if (file_ == nullptr) return;
    sf_close(static_cast<SNDFILE*>(file_));
    // frames_ is kept, so the length can still be read after closing; the next successful Open
    // resets it.
    file_ = nullptr;
}

} // namespace Engine
