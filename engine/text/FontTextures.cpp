/*
 * Mirrors each font's CPU atlas in a GPU texture. Of() and RunPhase() both end in Sync(), which
 * compares the remembered version and the texture's size with the atlas and uploads only on a
 * difference, so repeated calls between atlas changes cost nothing. Entries hold their fonts
 * weakly and never keep one alive.
 */
#include "engine/text/FontTextures.h"

#include "engine/core/RuntimeService.h"
#include "engine/render/Texture.h"
#include "engine/text/Font.h"
#include "engine/text/FontAtlas.h"

#include <algorithm>

namespace Engine {

FontTextures::FontTextures(Runtime& /*runtime*/) {
}

FontTextures::~FontTextures() = default;

FontTextures& FontTextures::Current() {
    return RuntimeService<FontTextures>::Get();
}

// The reference points into entries_, which later calls may grow or shrink, so a caller that keeps
// the texture copies the pointer.
const std::shared_ptr<Texture>& FontTextures::Of(const std::shared_ptr<Font>& font) {
    static const std::shared_ptr<Texture> NONE;
    if (!font) return NONE;
    auto found = std::ranges::find_if(entries_, [&](const Entry& entry) { return entry.key == font.get(); });
    // An address may be reused by a later font once the earlier one is gone.
    if (found != entries_.end() && found->font.expired()) {
        entries_.erase(found);
        found = entries_.end();
    }
    if (found == entries_.end()) {
        entries_.push_back(Entry{font, font.get(), nullptr, 0});
        found = std::prev(entries_.end());
    }
    Sync(*found, *font);
    return found->texture;
}

void FontTextures::Sync(Entry& entry, const Font& font) {
    const FontAtlas& atlas = font.Atlas();
    if (entry.texture && entry.version == atlas.Version() && entry.texture->Width() == atlas.Width() &&
        entry.texture->Height() == atlas.Height())
        return;
    // Texels that change at the same size go into the existing texture, so materials that hold it
    // see them without being rebuilt.
    if (!entry.texture || entry.texture->Width() != atlas.Width() || entry.texture->Height() != atlas.Height())
        entry.texture = Texture::Create(atlas.Width(), atlas.Height(), TextureFormat::Alpha8);
    entry.texture->SetPixels(atlas.Pixels());
    entry.version = atlas.Version();
    ++uploads_;
}

void FontTextures::RunPhase() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.font.expired(); });
    for (Entry& entry : entries_) {
        if (const auto font = entry.font.lock()) Sync(entry, *font);
    }
}

} // namespace Engine
