#pragma once

#include "engine/core/Runtime.h"
#include "engine/render/Image.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Texture;

// One picture on its way from the pool to a texture. Whoever asked holds it; letting go of it cancels the load: a
// decode not yet begun is skipped, a finished one is thrown away, and the delivery is never called.
class PictureRequest {
public:
    PictureRequest(const PictureRequest&) = delete;
    PictureRequest& operator=(const PictureRequest&) = delete;
    ~PictureRequest();

private:
    friend class PictureLoader;
    struct Shared;
    PictureRequest() = default;

    std::shared_ptr<Shared> shared_;
    std::function<void(std::shared_ptr<Texture>)> delivery_;
    std::string name_;
};

// Pictures decoded off the main thread: the engine's pool reads and decodes them (and converts them to RGBA), and
// the main thread makes their textures in the update phase, a few megabytes of uploads a frame at most, so that a
// screenful of pictures arriving together spreads over several frames instead of stalling one. Each texture is
// uploaded as its delivery returns (or by a draw within it) and keeps no CPU copy; a delivery that copies it onto a
// sheet (Texture::CopyFrom) and lets it go copies it from its pixels, and it is never uploaded on its own. Decoded
// pictures are delivered in the order asked, on the main thread; a delivery may make or drop requests. One per runtime,
// made on first use; requests still pending when it goes are never delivered.
class PictureLoader {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::Update;
    // Texel bytes uploaded in one frame; a picture larger than this goes up alone.
    static constexpr std::size_t UPLOAD_BYTES_PER_FRAME = std::size_t{8} << 20U;

    using Delivery = std::function<void(std::shared_ptr<Texture>)>;
    // Runs on a pool thread: it must touch nothing but what it owns. Nothing when the picture does not decode,
    // with the reason in `why`.
    using Decoder = std::function<std::optional<Image>(std::string& why)>;

    explicit PictureLoader(Runtime& runtime);
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;
    ~PictureLoader();

    [[nodiscard]] static PictureLoader& Current();

    // A PNG or JPEG file. A picture that does not load is delivered as null, with one error line.
    // With a size, a larger picture is reduced on the pool, keeping its shape, until it just covers that size (each
    // new pixel the average of those it covers), so that a picture drawn small costs only what it shows and can still
    // be cut to fill its frame; a side of 0 or less asks nothing of that side. A picture is never enlarged.
    [[nodiscard]] std::shared_ptr<PictureRequest> Load(std::filesystem::path file, Delivery delivery,
                                                       glm::ivec2 size = {});
    // A picture that `decoder` makes; `name` is what the error line calls it. `size` as for Load.
    [[nodiscard]] std::shared_ptr<PictureRequest> Decode(std::string name, Decoder decoder, Delivery delivery,
                                                         glm::ivec2 size = {});

    // Requests that are held and not yet delivered.
    [[nodiscard]] std::size_t Pending();
    // Textures made since the service was made: for tests and the bench.
    [[nodiscard]] std::uint64_t Uploads() const { return uploads_; }

    void RunPhase();

private:
    Runtime* runtime_;
    std::vector<std::weak_ptr<PictureRequest>> pending_;
    std::vector<std::weak_ptr<PictureRequest>> ready_;
    std::uint64_t uploads_ = 0;
};

} // namespace Engine
