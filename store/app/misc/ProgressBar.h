#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>

namespace Engine::UI {
class Slider;
class Text;
} // namespace Engine::UI

namespace BookStore::Misc {

// A slider with a percentage beside it that glides to each new value. The slider never shows less than
// `showMinProgress`, so that a bar that has begun is seen to have begun; the text shows the true value.
class ProgressBar final : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::Slider> progressSlider;
    Engine::Handle<Engine::UI::Text> progressText;
    float showMinProgress = 0.1F;
    float progress = 0;

    // Glides linearly from `progress` to `to` over `time` seconds, then runs `onComplete`; a glide under way stops.
    void SetProgress(float to, std::function<void()> onComplete, float time);

    void OnDestroy() override;

private:
    void Show(float value);
};

} // namespace BookStore::Misc
