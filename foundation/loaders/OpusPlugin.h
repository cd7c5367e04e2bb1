#pragma once

#include <stdint.h> // NOLINT(modernize-deprecated-headers): the calls are C-callable

// The Opus decoder calls of the app: a thin C-callable layer over opusfile. Paths are NUL-terminated UTF-8.
// Samples are floats in -1..1 at 48 000 Hz, interleaved by channel; a stream of more than two channels is mixed
// down to stereo. Not thread-safe for one handle; distinct handles may be used on distinct threads.
#ifdef __cplusplus
extern "C" {
#endif

// Errors besides those of opusfile (all negative): the stream is too long for a 32-bit sample count.
#define OPUS_PLUGIN_TOO_LONG (-1000)

// Lets OpusOpenFile find relative paths inside the folder of the app's packed assets; null forgets it. Such paths
// never lead out of the folder.
void OpusSetAssetManager(const char* packedAssetsRoot);

// Opens a file, or a relative path in the packed assets. On success *error is 0 and the handle is to be closed;
// otherwise the handle is null and *error is negative. *pcmSize is the length in samples per channel and
// *seekable is 1 for files.
void* OpusOpenFile(const char* path, int32_t* channels, int32_t* pcmSize, int32_t* seekable, int32_t* error);

// Fills the buffer with the next `size` floats; what lies past the end of the stream, or after a decoding failure,
// is silence.
void OpusRead(void* handle, float* buffer, int32_t size);

// The next OpusRead continues at this sample (per channel); an offset outside the stream is ignored.
void OpusSeek(void* handle, int32_t pcmOffset);

// Releases the decoder and its file; the handle is not to be used again. Null is ignored.
void OpusClose(void* handle);

#ifdef __cplusplus
}
#endif
