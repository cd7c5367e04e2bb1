#include "engine/render/PictureLoader.h"

#include "engine/core/Log.h"
#include "engine/core/RuntimeService.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace Engine {

// Between the pool job and the main thread: the job writes the picture and then raises `done`; the main thread
// reads the picture only after it sees `done`.
struct PictureRequest::Shared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::optional<Image> picture;
    std::string why;
};

PictureRequest::~PictureRequest() {
    if (shared_) shared_->cancelled.store(true, std::memory_order_relaxed);
}

PictureLoader::PictureLoader(Runtime& runtime) : runtime_(&runtime) {
}

PictureLoader::~PictureLoader() = default;

PictureLoader& PictureLoader::Current() {
    return RuntimeService<PictureLoader>::Get();
}

std::shared_ptr<PictureRequest> PictureLoader::Load(std::filesystem::path file, Delivery delivery, glm::ivec2 size) {
    std::string name = file.string();
    return Decode(
        std::move(name), [file = std::move(file)](std::string& why) { return Image::Load(file, &why); },
        std::move(delivery), size);
}

std::shared_ptr<PictureRequest> PictureLoader::Decode(std::string name, Decoder decoder, Delivery delivery,
                                                      glm::ivec2 size) {
    std::shared_ptr<PictureRequest> request(new PictureRequest());
    request->shared_ = std::make_shared<PictureRequest::Shared>();
    request->delivery_ = std::move(delivery);
    request->name_ = std::move(name);
    pending_.push_back(request);
    runtime_->Pool().Submit([shared = request->shared_, decoder = std::move(decoder), size] {
        if (!shared->cancelled.load(std::memory_order_relaxed)) {
            std::optional<Image> picture = decoder(shared->why);
            if (picture && !picture->Empty()) {
                // Keeping its shape, just large enough to cover the size asked on both sides.
                const double across = size.x > 0 ? static_cast<double>(size.x) / picture->Width() : 0.0;
                const double down = size.y > 0 ? static_cast<double>(size.y) / picture->Height() : 0.0;
                const double scale = std::max(across, down);
                if (scale > 0.0 && scale < 1.0) {
                    const int width = std::max(1, static_cast<int>(std::lround(picture->Width() * scale)));
                    const int height = std::max(1, static_cast<int>(std::lround(picture->Height() * scale)));
                    picture = picture->Reduced(width, height);
                }
            }
            // Textures take RGBA or one channel as they are; anything else is converted here rather than on the
            // main thread.
            if (picture && picture->Channels() != 4 && picture->Channels() != 1) picture = picture->ToRgba();
            shared->picture = std::move(picture);
        }
        shared->done.store(true, std::memory_order_release);
    });
    return request;
}

std::size_t PictureLoader::Pending() {
    std::erase_if(pending_, [](const std::weak_ptr<PictureRequest>& request) { return request.expired(); });
    return pending_.size();
}

void PictureLoader::RunPhase() {
    // Step 1: in the order asked, the decoded pictures that fit in this frame's uploads.
    std::size_t spent = 0;
    auto at = pending_.begin();
    while (at != pending_.end()) {
        auto request = at->lock();
        if (!request) {
            at = pending_.erase(at);
            continue;
        }
        PictureRequest::Shared& shared = *request->shared_;
        if (!shared.done.load(std::memory_order_acquire)) {
            ++at;
            continue;
        }
        const std::size_t bytes = shared.picture ? shared.picture->Pixels().size() : 0;
        if (spent > 0 && spent + bytes > UPLOAD_BYTES_PER_FRAME) break;
        spent += bytes;
        at = pending_.erase(at);
        ready_.push_back(request);
    }
    // Step 2: deliveries, after the walk, since they may make or drop requests, this one included.
    for (const auto& weak : ready_) {
        const auto request = weak.lock();
        if (!request) continue;
        PictureRequest::Shared& shared = *request->shared_;
        std::shared_ptr<Texture> texture;
        if (shared.picture) texture = Texture::FromImage(std::move(*shared.picture));
        shared.picture.reset();
        if (texture) {
            ++uploads_;
        } else {
            Log::Error("picture not loaded from {}: {}", request->name_,
                       shared.why.empty() ? "empty picture" : shared.why);
        }
        const Delivery delivery = std::move(request->delivery_);
        if (delivery) delivery(texture);
        // Uploaded as the delivery returns, if it kept the texture: one that it copied onto a sheet and let go was
        // copied from its pixels, and never goes up on its own.
        if (texture && texture.use_count() > 1) texture->Apply(texture->Readable());
    }
    ready_.clear();
}

} // namespace Engine
