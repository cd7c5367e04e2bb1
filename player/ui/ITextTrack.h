#pragma once

#include <memory>

namespace Engine {
class Font;
}

namespace BookPlayer::UI {

// A text whose glyph texture coordinates depend on its font's atlas, and which must rebuild after that atlas was
// rebuilt.
class ITextTrack {
public:
    virtual ~ITextTrack() = default;
    // The font the text draws with; none when it has none.
    [[nodiscard]] virtual std::shared_ptr<Engine::Font> GetFont() const = 0;
    // The font's atlas was rebuilt: every earlier texture coordinate is stale.
    virtual void FontTextureChanged() = 0;
};

} // namespace BookPlayer::UI
