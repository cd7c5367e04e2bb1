#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Engine {
class AudioSource;
class Camera;
class RenderTexture;
class Texture;
namespace UI {
class RawImage;
}
} // namespace Engine

namespace BookPlayer {
class Player;
}

namespace BookPlayer::UI {

class PageFlip;

// The page curl over the whole screen: it captures the screen, lays the capture on a page that curls away (forward)
// or lays a page showing the incoming scene over the capture and uncurls it (backward), plays the page sound, and
// hides the pages again. The overlay's camera draws only while a turn runs.
class ScreenFlip : public Engine::Behaviour {
public:
    using Completion = std::function<void()>;

    static constexpr float FLIP_SECONDS = 0.75f;
    static constexpr float CURLED = 0.81f;
    static constexpr float STARTED = 0.1f;
    // Frames the incoming scene draws on the backward page before the page keeps its last picture.
    static constexpr std::uint64_t LIVE_FRAMES = 3;
    static constexpr std::string_view OBJECT_NAME = "ScreenFlip";

    Engine::Handle<Engine::Camera> renderCamera;
    Engine::Handle<PageFlip> forward;
    Engine::Handle<PageFlip> backward;
    Engine::Handle<Engine::UI::RawImage> backwardImage;
    Engine::Handle<Engine::AudioSource> flipSound;
    Engine::Handle<Player> player;
    // The last capture of the screen, and the picture of the incoming scene during a backward turn.
    std::shared_ptr<Engine::Texture> texture;
    std::shared_ptr<Engine::RenderTexture> renderTexture;
    Engine::Handle<Engine::Camera> backwardSceneCamera;

    // Once the current frame is drawn: the capture on the forward page, flat over the screen.
    void PrepareForward(Completion onComplete);
    void FlipForward(Completion onComplete, bool playSound);
    // Once the current frame is drawn: the capture under the backward page, which shows what the camera draws.
    void PrepareBackward(Engine::Camera* camera, Completion onComplete);
    void FlipBackward(Completion onComplete, bool playSound);
    void PostFlip();

    void OnDestroy() override;

private:
    // Runs once, right after the frame is drawn and before it is shown, so that a capture holds that frame.
    void AfterThisFrame(std::function<void()> step);
    void MakeCurrentScreenshot();
    void PlaySound(bool playSound) const;
    void Show(PageFlip* page, bool shown);

    Engine::Connection afterFrame_;
    std::uint64_t flipStartFrame_ = 0;
};

} // namespace BookPlayer::UI
