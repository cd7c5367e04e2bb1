#pragma once

#include "engine/core/Runtime.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Font;
class Texture;

// The GPU side of the font atlases: one alpha texture per font, kept in step with its atlas. A text asks for its
// font's texture after it generated, so that the glyphs it requested are uploaded before it is drawn; each layout
// phase also brings every texture up to date, for texts generated elsewhere. When an atlas grows, its font gets a
// new texture of the new size (texts rebuild their materials on the atlas's rebuild announcement); the old one
// lives while a material holds it. One per runtime, made on first use; its textures die with it.
class FontTextures {
public:
    static constexpr FramePhase SERVICE_PHASE = FramePhase::Layout;

    explicit FontTextures(Runtime& runtime);
    FontTextures(const FontTextures&) = delete;
    FontTextures& operator=(const FontTextures&) = delete;
    ~FontTextures();

    [[nodiscard]] static FontTextures& Current();

    // The texture of the font's atlas, with every texel the atlas holds now.
    [[nodiscard]] const std::shared_ptr<Texture>& Of(const std::shared_ptr<Font>& font);
    // Texture uploads since the service was made: for tests and the bench.
    [[nodiscard]] std::uint64_t Uploads() const { return uploads_; }

    void RunPhase();

private:
    struct Entry {
        std::weak_ptr<Font> font;
        const Font* key = nullptr;
        std::shared_ptr<Texture> texture;
        std::uint64_t version = 0;
    };

    void Sync(Entry& entry, const Font& font);

    std::vector<Entry> entries_;
    std::uint64_t uploads_ = 0;
};

} // namespace Engine
