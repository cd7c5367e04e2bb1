/*
 * Loads sprites, alone or packed into a shared texture, and builds the small interactive pieces
 * that the screens have in common. Packing reads the picture files itself and falls back to the
 * single load for what the atlas leaves out. The close cross is a picture button with a fixed
 * place and icon, and the popup dimmer hands its canvas group to the popup, which fades it.
 */
#include "store/app/scenes/ScreenParts.h"

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "store/app/popups/BasePopupZel.h"

#include <glm/common.hpp>
#include <string>
#include <utility>

namespace BookStore::Scenes {

namespace Build = Engine::UI::Build;

std::shared_ptr<Engine::UI::Sprite> LoadSprite(const char* file, glm::vec4 border) {
    return Engine::UI::Sprite::Create(Engine::Runtime::Current().Assets().Load<Engine::Texture>(file),
                                      {.border = border});
}

std::vector<std::shared_ptr<Engine::UI::Sprite>> LoadSprites(std::span<const SpriteFile> files) {
    const Engine::Resources& assets = Engine::Runtime::Current().Assets();
    std::vector<Engine::UI::SpriteAtlas::Entry> entries;
    for (const SpriteFile& file : files) {
        Engine::UI::SpriteAtlas::Entry& entry = entries.emplace_back();
        entry.settings.border = file.border;
        // The first extension that resolves to a file ends the search, even if that file cannot be
        // read; the entry's picture then stays empty and the single load below gets its turn.
        for (const std::string& extension : Engine::Texture::FileExtensions()) {
            const auto path = assets.Resolve(std::string(file.file) + extension);
            if (!path) continue;
            if (auto picture = Engine::Image::Load(*path)) entry.picture = std::move(*picture);
            break;
        }
        // The stretching is done here on the pixels, so the border is cleared afterwards; left in
        // place, the sprite would be sliced a second time when drawn.
        if (file.drawnSize.x > 0 && file.drawnSize.y > 0 && !entry.picture.Empty()) {
            const glm::ivec2 size(glm::round(file.drawnSize));
            entry.picture = entry.picture.Sliced(size.x, size.y, file.border);
            entry.settings.border = glm::vec4(0);
        }
    }
    std::vector<std::shared_ptr<Engine::UI::Sprite>> sprites = Engine::UI::SpriteAtlas::Pack(entries);
    // Relies on the atlas returning a sprite or null for an entry at that entry's own index.
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!sprites[i]) sprites[i] = LoadSprite(files[i].file, files[i].border);
    return sprites;
}

Engine::Object& MakePictureButton(Engine::Object& parent, const Engine::UI::Skin& skin, const Build::Picture& picture,
                                  std::function<void()> onClick) {
    Engine::Object& object = picture.Make(&parent, skin);
    auto* image = object.GetBehaviour<Engine::UI::Image>();
    // The image has to take raycasts, or the button added below would get no taps.
    image->SetRaycastTarget(true);
    auto& button = object.AddBehaviour<Engine::UI::Button>();
    button.SetTargetGraphic(image);
    button.OnClick().Add(std::move(onClick));
    return object;
}

Engine::Object& MakeCloseButton(Engine::Object& parent, const Engine::UI::Skin& skin, const std::string& name,
                                std::function<void()> onClick) {
    return MakePictureButton(parent, skin,
                             {.name = name,
                              .place = Build::Pin({1, 1}, {CLOSE_SIDE, CLOSE_SIDE}, {-40, -40}),
                              .custom = LoadSprite("ui/close-icon"),
                              .preserveAspect = true,
                              .hints = {.ignoreLayout = true}},
                             std::move(onClick));
}

void AddPopupDimmer(BasePopupZel& popup, const Engine::UI::Skin& skin) {
    Engine::Object& dimmer = Build::Panel{.name = "dimmer", .color = DIMMER}.Make(&popup.GetObject(), skin);
    // Alpha 0 hides the dimmer but leaves its image a raycast target, which is how it catches taps
    // aimed past the popup.
    dimmer.GetBehaviour<Engine::UI::Image>()->SetRaycastTarget(true);
    auto& dim = dimmer.AddBehaviour<Engine::UI::CanvasGroup>();
    dim.SetAlpha(0);
    popup.fadeScreen = Engine::Handle<Engine::UI::CanvasGroup>(&dim);
}

} // namespace BookStore::Scenes
