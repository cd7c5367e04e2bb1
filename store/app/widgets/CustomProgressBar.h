#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace Engine::UI {
class Image;
class RectTransform;
class Text;
} // namespace Engine::UI

namespace BookStore::UI {

// A bar that grows inside its background from `minWidth`, keeping its height, with an optional "N%" text.
class CustomProgressBar final : public Engine::Behaviour {
public:
    Engine::Handle<Engine::UI::RectTransform> bgTransform;
    Engine::Handle<Engine::UI::RectTransform> progressTransform;
    Engine::Handle<Engine::UI::Text> text;
    float minWidth = 0;

    [[nodiscard]] float Progress() const { return progress_; }
    // Clamped to 0..1.
    void SetProgress(float value);

private:
    float progress_ = 0;
};

// A round fill with an optional percentage; a full circle reads 99, since 100 is for a finished download.
class CustomProgressBarCircle final : public Engine::Behaviour {
public:
    static constexpr int MAX_SHOWN = 99;

    Engine::Handle<Engine::UI::Text> text;
    Engine::Handle<Engine::UI::Image> fill;

    [[nodiscard]] float Progress() const { return progress_; }
    // Clamped to 0..1.
    void SetProgress(float value);

private:
    float progress_ = 0;
};

} // namespace BookStore::UI
