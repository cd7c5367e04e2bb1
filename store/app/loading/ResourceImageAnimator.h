#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Texture;
}
namespace Engine::UI {
class Image;
class RawImage;
class Sprite;
} // namespace Engine::UI

namespace BookStore {

// Steps a raw image through numbered packed textures, `path` + `imageName` + n for n from `fromIndex` to
// `toIndex`, loaded when it plays and let go when it stops.
class ResourceImageAnimator final : public Engine::Behaviour {
public:
    std::string path;
    std::string imageName;
    int fromIndex = 0;
    int toIndex = 0;
    Engine::Handle<Engine::UI::RawImage> image;
    // Seconds a picture.
    float animationSpeed = 0.1F;
    bool loop = true;
    bool pinpong = true;
    bool playOnEnable = false;
    std::vector<std::shared_ptr<Engine::Texture>> textures;

    void LoadImages();
    void Play();
    void Stop();

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::RoutineId stepping_{};
};

// Shows textures on raw images while its object is enabled: each loaded when enabled and let go when disabled, as
// the two switches say.
class ResourceLoader final : public Engine::Behaviour {
public:
    struct LoadImage {
        Engine::Handle<Engine::UI::RawImage> rawImage;
        std::string path;
        std::shared_ptr<Engine::Texture> texture;
    };

    std::vector<LoadImage> images;
    bool onEnableLoad = true;
    bool onDisableUnload = true;

    void OnEnable() override;
    void OnDisable() override;
};

// Steps an image through sprites that the scene holds; nothing is loaded or let go.
class Dragon final : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::Image> image;
    std::vector<std::shared_ptr<Engine::UI::Sprite>> sprites;
    // Seconds a sprite.
    float animationSpeed = 0.1F;
    bool loop = true;
    bool pinpong = true;
    bool playOnEnable = true;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::RoutineId stepping_{};
};

} // namespace BookStore
