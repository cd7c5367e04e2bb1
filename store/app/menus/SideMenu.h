#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>

namespace Engine {
class Object;
class Texture;
} // namespace Engine
namespace Engine::UI {
class RawImage;
class RectTransform;
class Toggle;
} // namespace Engine::UI

namespace BookStore::Orv {

// The side panel: the user's avatar, the settings switch behind the parental gate, and two icons that bounce.
class SideMenu final : public Engine::Behaviour {
public:
    // Seconds of each of the four steps of a bounce, and before the shelf icon bounces.
    static constexpr float BOUNCE_STEP = 0.1F;
    static constexpr float SHELF_DELAY = 0.5F;

    Engine::Handle<Engine::UI::RawImage> avatar;
    Engine::Handle<Engine::UI::Toggle> toogleSettings;
    Engine::Handle<Engine::UI::RectTransform> rectLike;
    Engine::Handle<Engine::UI::RectTransform> rectShelf;

    void SetAvatar(const std::string& avatarName);
    void BtnSettingsClicked();
    void AnimateLiked();
    void AnimateShelf();
    static void Amimate(Engine::Object& object);

    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::Texture> shown;
};

} // namespace BookStore::Orv
