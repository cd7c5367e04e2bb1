/*
 * Decodes audio through libsndfile, from a path or from bytes that the reader keeps. Both Open
 * functions fill a State and pass it to Check, which turns it into a reader or refuses it, so an
 * existing reader has one or two channels and a rate within the limits. Reading and seeking count
 * in frames, not samples, and share the library's one file position.
 */
#include "engine/audio/SoundFileReader.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cstring>
#include <sndfile.h>

namespace Engine {
namespace {

constexpr int MIN_FREQUENCY = 1000;
constexpr int MAX_FREQUENCY = 384000;
constexpr int MAX_CHANNELS = 2;

// Reads from bytes held by the reader, for the library's virtual file calls.
struct MemoryFile {
    std::vector<std::byte> bytes;
    sf_count_t position = 0;

    static sf_count_t Length(void* self) {
        return static_cast<sf_count_t>(static_cast<MemoryFile*>(self)->bytes.size());
    }

    // Moves only to 0..size, the end included; anything else returns -1 and leaves the position
    // alone. With 100 bytes, SEEK_END and -10 give 90, while SEEK_SET and 101 fail.
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        const auto size = static_cast<sf_count_t>(file.bytes.size());
        sf_count_t base = 0;
        if (whence == SEEK_CUR) base = file.position;
        if (whence == SEEK_END) base = size;
        const sf_count_t target = base + offset;
        if (target < 0 || target > size) return -1;
        file.position = target;
        return file.position;
    }

    static sf_count_t Read(void* to, sf_count_t count, void* self) {
        auto& file = *static_cast<MemoryFile*>(self);
        // Never negative, since Seek and Read keep the position within the bytes. With 10 bytes
        // left, a request for 64 copies 10, and the next one returns 0, which tells the library
        // that the data has ended.
        const sf_count_t left = static_cast<sf_count_t>(file.bytes.size()) - file.position;
        const sf_count_t taken = std::clamp<sf_count_t>(count, 0, left);
        if (taken > 0) std::memcpy(to, file.bytes.data() + file.position, static_cast<std::size_t>(taken));
        file.position += taken;
        return taken;
    }

    // Files are opened for reading only, but the library's table has a place for this call.
    static sf_count_t Write(const void* /*from*/, sf_count_t /*count*/, void* /*self*/) { return 0; }
    static sf_count_t Tell(void* self) { return static_cast<MemoryFile*>(self)->position; }
};

SF_VIRTUAL_IO MemoryCalls() {
    // The order must follow the fields of SF_VIRTUAL_IO: length, seek, read, write, tell.
    return SF_VIRTUAL_IO{&MemoryFile::Length, &MemoryFile::Seek, &MemoryFile::Read, &MemoryFile::Write,
                         &MemoryFile::Tell};
}

} // namespace

struct SoundFileReader::State {
    SNDFILE* file = nullptr;
    SF_INFO info{};
    std::unique_ptr<MemoryFile> memory; // the file's bytes, when it was opened from memory
    ~State() {
        // This runs before the members are destroyed, so the bytes in memory still exist while the
        // library closes the file.
        if (file != nullptr) sf_close(file);
    }
};

SoundFileReader::SoundFileReader(std::unique_ptr<State> state) : state_(std::move(state)) {
}

SoundFileReader::~SoundFileReader() = default;

std::unique_ptr<SoundFileReader> SoundFileReader::Open(const std::filesystem::path& path) {
    auto state = std::make_unique<State>();
    state->file = sf_open(path.c_str(), SFM_READ, &state->info);
    return Check(std::move(state), path.string());
}

std::unique_ptr<SoundFileReader> SoundFileReader::Open(const std::string& name, std::vector<std::byte> bytes) {
    auto state = std::make_unique<State>();
    // The library keeps a raw pointer to this object, so State must own it for as long as the file
    // is open. The table of calls may be local, because the library copies it.
    state->memory = std::make_unique<MemoryFile>(MemoryFile{std::move(bytes)});
    SF_VIRTUAL_IO calls = MemoryCalls();
    state->file = sf_open_virtual(&calls, SFM_READ, &state->info, state->memory.get());
    return Check(std::move(state), name);
}

std::unique_ptr<SoundFileReader> SoundFileReader::Check(std::unique_ptr<State> state, const std::string& name) {
    // Each refusal below returns while state is still owned here, so the file is closed on the way
    // out.
    if (state->file == nullptr) {
        // There is no handle after a failed open; a null one asks for the error of that last
        // attempt.
        Log::Error("Audio: cannot read {}: {}", name, sf_strerror(nullptr));
        return nullptr;
    }
    const SF_INFO& info = state->info;
    if (info.channels < 1 || info.channels > MAX_CHANNELS) {
        Log::Error("Audio: {} has {} channels; only mono and stereo play", name, info.channels);
        return nullptr;
    }
    if (info.samplerate < MIN_FREQUENCY || info.samplerate > MAX_FREQUENCY || info.frames < 0) {
        Log::Error("Audio: {} has an unusable rate of {} Hz", name, info.samplerate);
        return nullptr;
    }
    // Decoders hand out floats in -1..1 whatever the file holds.
    sf_command(state->file, SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<SoundFileReader>(new SoundFileReader(std::move(state)));
}

int SoundFileReader::Channels() const {
    return state_->info.channels;
}

int SoundFileReader::Frequency() const {
    return state_->info.samplerate;
}

std::int64_t SoundFileReader::Frames() const {
    return state_->info.frames;
}

int SoundFileReader::Read(std::span<float> interleaved) {
    // Rounds down to whole frames: 4097 stereo samples hold 2048 frames, and the last sample is
    // not written.
    const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(state_->info.channels));
    const sf_count_t got = sf_readf_float(state_->file, interleaved.data(), frames);
    // Zero frames can mean the end or a failure, and the error code tells them apart. A short read
    // still returns the frames it got.
    if (got == 0 && sf_error(state_->file) != SF_ERR_NO_ERROR) return -1;
    return static_cast<int>(got);
}

bool SoundFileReader::Seek(std::int64_t frame) {
    return sf_seek(state_->file, frame, SEEK_SET) == frame;
}

} // namespace Engine
