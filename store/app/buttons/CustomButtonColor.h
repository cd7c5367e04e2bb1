#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/render/Color.h"
#include "foundation/tween/TweenBase.h"
#include "store/app/buttons/CustomButtonBase.h"

#include <memory>
#include <vector>

namespace Engine::UI {
class Graphic;
}

namespace BookStore::UI {

// Colours shared by the buttons of one kind, so that a screen changes them in one place.
class CustomButtonColorTemplate final : public Engine::Behaviour {
public:
    Engine::Color normal{1, 1, 1, 1};
    Engine::Color pressed{0.5F, 0.5F, 0.5F, 1};
};

// A store button that shows the press by colouring its pictures and labels: each of its images blends from its
// normal colour to its pressed one as the button goes down, and is back at normal from the first step of the
// release.
class CustomButtonColor final : public CustomButtonBase {
public:
    // One coloured part: a picture, a label or both, with its own colours or a template's.
    struct ButtonImage {
        Engine::Handle<CustomButtonColorTemplate> prefabColor;
        Engine::Color colorNormal{1, 1, 1, 1};
        Engine::Color colorPressed{0.5F, 0.5F, 0.5F, 1};
        Engine::Handle<Engine::UI::Graphic> image;
        Engine::Handle<Engine::UI::Graphic> text;

        // 0 shows the normal colour, 1 the pressed one.
        void SetColorLerp(float f) const;
    };

    std::vector<ButtonImage> images;

    void SetImagesLerp(float f) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    void ShowPress() override;
    void ShowRelease() override;

private:
    std::shared_ptr<Tween::Base> Blend(float to, float time);

    std::shared_ptr<Tween::Base> downTween;
    std::shared_ptr<Tween::Base> upTween;
};

} // namespace BookStore::UI
