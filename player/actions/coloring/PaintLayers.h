#pragma once

#include <memory>
#include <vector>

namespace Engine {
class Texture;
}

namespace BookPlayer::Actions {

// The child's paint on the colouring pictures of a book: one paint texture per picture texture, half its size,
// white until painted. Brush actions share one set, so that two pictures drawn from the same texture show the same
// paint; each brush action holds the set while it is awake, and the set with its textures goes with the last.
class PaintLayers {
public:
    // The set in use, or a new one when nobody holds one.
    [[nodiscard]] static std::shared_ptr<PaintLayers> Shared();

    // The paint of a picture, made on the first request; none without a picture.
    std::shared_ptr<Engine::Texture> For(const std::shared_ptr<Engine::Texture>& picture);
    // The paint of a picture, if it has one.
    [[nodiscard]] std::shared_ptr<Engine::Texture> Find(const Engine::Texture* picture) const;
    // Every paint texture white again.
    void Clear();

private:
    struct Layer {
        // Weak, so that a picture that goes is not kept; an address reused by a new picture is not taken for it.
        std::weak_ptr<Engine::Texture> picture;
        std::shared_ptr<Engine::Texture> paint;
    };

    static void Whiten(Engine::Texture& paint);

    std::vector<Layer> layers_;
};

} // namespace BookPlayer::Actions
