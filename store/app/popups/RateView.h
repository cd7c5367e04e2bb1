#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <string>

namespace Engine::UI {
class Text;
}

namespace BookStore {

// One view of the rate popup: a question and its answers.
class RateView final : public Engine::Behaviour {
public:
    // The usage event recorded when the popup is closed from this view.
    std::string closeEvent;

    void Show();
    void Hide();
};

// The store-page question, named after the store of the platform the app runs on; written whenever it shows.
class RateUsText final : public Engine::Behaviour {
public:
    static constexpr const char* ANDROID_QUESTION = "Оцените в Google Play?";
    static constexpr const char* OTHER_QUESTION = "Оцените в App Store?";

    Engine::Handle<Engine::UI::Text> rateUsText;

    void OnEnable() override;
};

} // namespace BookStore
