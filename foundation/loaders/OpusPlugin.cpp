/*
 * Wraps opusfile in C calls that pass an opaque Stream handle. OpusOpenFile tries the path as
 * given, then inside the packed assets, and settles once whether the stream is read as mono or
 * stereo. OpusRead and OpusSeek work on that handle until OpusClose frees it. The packed assets
 * root is shared by all opens, so it must be set before a packed path is opened.
 */
#include "foundation/loaders/OpusPlugin.h"

#include "engine/core/Resources.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <opus/opusfile.h>
#include <string>

namespace {

std::filesystem::path packedAssets;

struct Stream {
    OggOpusFile* file;
    bool stereo; // read as stereo (mixed down when the stream has more channels)
};

// Mono only when every link of the stream is mono.
bool IsMono(const OggOpusFile& file) {
    // A chained Ogg file has several links, each with its own channel count, so checking the first
    // would not be enough.
    for (int link = 0; link < op_link_count(&file); ++link) {
        if (op_channel_count(&file, link) != 1) return false;
    }
    return true;
}

OggOpusFile* OpenPath(const char* path, int* error) {
    OggOpusFile* file = op_open_file(path, error);
    // When both attempts fail, the error is that of the packed one.
    if (file || packedAssets.empty() || !Engine::IsContainedPath(path)) return file;
    return op_open_file((packedAssets / path).c_str(), error);
}

} // namespace

extern "C" {

void OpusSetAssetManager(const char* packedAssetsRoot) {
    packedAssets = packedAssetsRoot ? std::filesystem::path(packedAssetsRoot) : std::filesystem::path();
}

void* OpusOpenFile(const char* path, int32_t* channels, int32_t* pcmSize, int32_t* seekable, int32_t* error) {
    *channels = 0;
    *pcmSize = 0;
    *seekable = 0;
    int status = OP_EFAULT;
    OggOpusFile* file = path ? OpenPath(path, &status) : nullptr;
    if (!file) {
        *error = status < 0 ? status : OP_EFAULT;
        return nullptr;
    }
    // Link -1 asks for the total of the whole stream. opusfile gives a negative code when the
    // source is not seekable, so such streams are refused here.
    const ogg_int64_t total = op_pcm_total(file, -1);
    // At 48,000 samples a second the 32-bit limit is about 12.4 hours.
    if (total < 0 || total > std::numeric_limits<int32_t>::max()) {
        op_free(file);
        *error = total < 0 ? static_cast<int32_t>(total) : OPUS_PLUGIN_TOO_LONG;
        return nullptr;
    }
    const bool mono = IsMono(*file);
    *channels = mono ? 1 : 2;
    *pcmSize = static_cast<int32_t>(total);
    *seekable = op_seekable(file) ? 1 : 0;
    *error = 0;
    return new Stream{file, !mono};
}

void OpusRead(void* handle, float* buffer, int32_t size) {
    if (!handle || !buffer || size <= 0) return;
    auto* stream = static_cast<Stream*>(handle);
    int32_t filled = 0;
    while (filled < size) {
        const int left = size - filled;
        const int frames = stream->stereo ? op_read_float_stereo(stream->file, buffer + filled, left)
                                          : op_read_float(stream->file, buffer + filled, left, nullptr);
        if (frames <= 0) break; // the end, or a failure: both read as silence
        // opusfile counts samples per channel, while filled counts floats: 960 stereo samples
        // advance it by 1,920.
        filled += frames * (stream->stereo ? 2 : 1);
    }
    std::fill(buffer + filled, buffer + size, 0.0f);
}

void OpusSeek(void* handle, int32_t pcmOffset) {
    if (!handle || pcmOffset < 0) return;
    (void)op_pcm_seek(static_cast<Stream*>(handle)->file, pcmOffset);
}

void OpusClose(void* handle) {
    auto* stream = static_cast<Stream*>(handle);
    if (!stream) return;
    op_free(stream->file);
    delete stream;
}

} // extern "C"
