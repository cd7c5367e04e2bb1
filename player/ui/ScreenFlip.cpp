/*
 * Runs a page turn in three steps that the caller must order: Prepare, then Flip from or after its
 * completion, then PostFlip. Prepare waits for the render phase, captures the screen and shows the
 * overlay; Flip animates the page's Time and drops the textures at the end; PostFlip hides the
 * overlay, which Flip leaves showing. The callbacks of the animation hold a handle to this object,
 * so they can outlive it, and they report completion even when it is gone.
 */
#include "player/ui/ScreenFlip.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "foundation/tween/Tweens.h"
#include "player/Player.h"
#include "player/audio/AudioManager.h"
#include "player/ui/PageFlip.h"

namespace BookPlayer::UI {

// The step runs in the next render phase. The connection is cut before the step is called, so the
// step runs once and may itself ask for another one.
void ScreenFlip::AfterThisFrame(std::function<void()> step) {
    const Engine::Handle<ScreenFlip> self(this);
    afterFrame_ = Engine::Connection(Engine::Runtime::Current().Phase(Engine::FramePhase::Render),
                                     [self, step = std::move(step)] {
                                         ScreenFlip* flip = self.Get();
                                         if (!flip) return;
                                         flip->afterFrame_.Disconnect();
                                         step();
                                     });
}

void ScreenFlip::MakeCurrentScreenshot() {
    texture = Engine::Texture::Capture();
}

void ScreenFlip::PlaySound(bool playSound) const {
    Engine::AudioSource* source = flipSound.Get();
    const Player* owner = player.Get();
    const AudioManager* audio = owner ? owner->audioManager.Get() : nullptr;
    // The effects switch and volume are read at each turn, so a change in the settings counts from
    // the next page.
    if (!playSound || !source || !audio || !audio->Get(AudioManager::SOUND_FX)) return;
    source->Voice().SetVolume(audio->SoundFXVolume());
    source->Play();
}

void ScreenFlip::Show(PageFlip* page, bool shown) {
    if (Engine::Camera* camera = renderCamera.Get()) camera->GetObject().SetActive(shown);
    // The page's parent is switched rather than the page, so whatever else lies under that parent
    // appears and disappears with it.
    if (page && page->GetObject().Parent()) page->GetObject().Parent()->SetActive(shown);
}

void ScreenFlip::PrepareForward(Completion onComplete) {
    AfterThisFrame([this, onComplete = std::move(onComplete)] {
        MakeCurrentScreenshot();
        if (PageFlip* page = forward.Get()) {
            page->SetTime(0.0f);
            page->SetTexture(texture);
            Show(page, true);
        }
        if (onComplete) onComplete();
    });
}

void ScreenFlip::FlipForward(Completion onComplete, bool playSound) {
    PlaySound(playSound);
    const Engine::Handle<ScreenFlip> self(this);
    // Time runs evenly from 0.1 to 0.81, so halfway through the 0.75 seconds it is 0.455.
    Tween::Value(FLIP_SECONDS, 0.0f)
        ->From(STARTED)
        ->To(CURLED)
        ->OnUpdate([self](float time) {
            ScreenFlip* flip = self.Get();
            if (PageFlip* page = flip ? flip->forward.Get() : nullptr) page->SetTime(time);
        })
        ->Ease(Tween::EaseType::linear)
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            if (ScreenFlip* flip = self.Get()) {
                flip->texture = nullptr;
                if (PageFlip* page = flip->forward.Get()) page->SetTexture(nullptr);
            }
            if (onComplete) onComplete();
        })
        ->Start(TweenTarget(this));
}

void ScreenFlip::PrepareBackward(Engine::Camera* camera, Completion onComplete) {
    backwardSceneCamera = camera;
    AfterThisFrame([this, onComplete = std::move(onComplete)] {
        const glm::ivec2 screen = Engine::Runtime::Current().GetPlatform().ScreenSize();
        // Created at screen size for the first preparation and kept until FlipBackward completes,
        // so preparing again before that reuses it.
        if (!renderTexture) renderTexture = Engine::RenderTexture::Create(screen.x, screen.y, false);
        // From here the incoming camera draws into the texture on the backward page instead of
        // onto the screen.
        if (Engine::Camera* incoming = backwardSceneCamera.Get()) incoming->SetTarget(renderTexture);
        MakeCurrentScreenshot();
        if (PageFlip* page = backward.Get()) {
            page->SetTexture(renderTexture);
            // Fully turned, so the page starts out of the way and the capture behind it fills the
            // view.
            page->SetTime(1.0f);
            Show(page, true);
        }
        if (Engine::UI::RawImage* image = backwardImage.Get()) image->SetTexture(texture);
        if (onComplete) onComplete();
    });
}

void ScreenFlip::FlipBackward(Completion onComplete, bool playSound) {
    PlaySound(playSound);
    flipStartFrame_ = Engine::Time::FrameCount();
    const Engine::Handle<ScreenFlip> self(this);
    // After its first frames the incoming scene draws to the screen again; the page keeps its last picture.
    const auto release = [self] {
        // May run many times in a turn: the first run clears the camera handle, and later ones
        // find nothing to do.
        ScreenFlip* flip = self.Get();
        if (!flip) return;
        if (Engine::Camera* incoming = flip->backwardSceneCamera.Get()) incoming->SetTarget(nullptr);
        flip->backwardSceneCamera = nullptr;
    };
    Tween::Value(FLIP_SECONDS, 0.0f)
        ->From(CURLED)
        ->To(STARTED)
        ->OnUpdate([self, release](float time) {
            ScreenFlip* flip = self.Get();
            if (!flip) return;
            if (PageFlip* page = flip->backward.Get()) page->SetTime(time);
            // With a start at frame 100 the camera is released in the first update from frame 104
            // on, as 104 - 100 is the first difference above 3.
            if (Engine::Time::FrameCount() - flip->flipStartFrame_ > LIVE_FRAMES) release();
        })
        ->Ease(Tween::EaseType::easeOutQuad)
        ->OnComplete([self, release, onComplete = std::move(onComplete)] {
            // Covers a turn that ended before enough frames had passed; the camera must let go of
            // the render texture before it is dropped below.
            release();
            if (ScreenFlip* flip = self.Get()) {
                flip->texture = nullptr;
                flip->renderTexture = nullptr;
                if (PageFlip* page = flip->backward.Get()) page->SetTexture(nullptr);
                if (Engine::UI::RawImage* image = flip->backwardImage.Get()) image->SetTexture(nullptr);
            }
            if (onComplete) onComplete();
        })
        ->Start(TweenTarget(this));
}

void ScreenFlip::PostFlip() {
    Show(forward.Get(), false);
    Show(backward.Get(), false);
}

void ScreenFlip::OnDestroy() {
    Tween::Stop(TweenTarget(this));
    // Destroyed in mid-turn, the tween can no longer release the incoming camera, which would go
    // on drawing into the texture.
    if (Engine::Camera* incoming = backwardSceneCamera.Get()) incoming->SetTarget(nullptr);
}

} // namespace BookPlayer::UI
